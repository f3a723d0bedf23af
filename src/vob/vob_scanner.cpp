// SPDX-License-Identifier: GPL-2.0-or-later
#include "vob/vob_scanner.h"

#include <algorithm>
#include <string>

#include "platform/file_names.h"
#include "platform/source_files.h"
#include "vob/vob_set.h"

namespace tarvella {

namespace {

// A menu VOB (VTS_nn_0.VOB) is the whole VOB set of its domain: the title
// VOBs that follow it by name belong to the titles.
bool IsMenuVob(const std::filesystem::path& file) {
  const std::string stem = file.stem().string();
  return stem.size() >= 2 && stem.ends_with("_0");
}

}  // namespace

std::string ScanFileSizeText(std::uint64_t bytes) {
  const std::uint64_t kib = bytes / 1024;
  if (kib < 1025) {
    return "File size: " + std::to_string(kib) + " Kb";
  }
  return "File size: " + std::to_string(bytes / (1024 * 1024)) + " Mb";
}

TVobScaut::TVobScaut(std::filesystem::path firstVobFile) : firstFile_(std::move(firstVobFile)) {}

void TVobScaut::Scan(const VobScanOptions& options, LogSink& log, ProgressPort& progress) {
  files_.clear();
  map_.Clear();
  scanFailed_ = false;
  mapPrepared_ = false;
  aborted_ = false;
  fallbacks_ = 0;
  const auto aborted = [&options] { return options.aborted && options.aborted(); };

  log.LogMessage(LogCategory::Info, "Starting VOB files scanning...", options.scannerColour);
  for (std::filesystem::path file = firstFile_; !file.empty() && !aborted();) {
    const std::optional<std::uint64_t> size = SourceFileSize(file);
    if (!size) {
      // The set is not whole: the records gathered so far stay raw.
      return;
    }
    const std::string scanning = "Scanning VOB file: " + UpperCase(file.filename().string());
    log.LogMessage(LogCategory::Info, scanning, options.scannerColour);
    progress.SetStatus(StatusField::Activity, scanning);
    progress.SetStatus(StatusField::VobId, "");
    progress.SetStatus(StatusField::CellId, "");
    progress.SetStatus(StatusField::FileSize, ScanFileSizeText(*size));

    if (ScanFile(file, options, log, progress) == FileEnd::Aborted) {
      aborted_ = true;
      break;
    }
    file = IsMenuVob(file) ? std::filesystem::path() : NextVobName(file);
  }
  aborted_ = aborted_ || aborted();
  PrepareMap(options, log);
}

TVobScaut::FileEnd TVobScaut::ScanFile(const std::filesystem::path& file,
                                       const VobScanOptions& options, LogSink& log,
                                       ProgressPort& progress) {
  VobInputFile input(file, options.onReadError,
                     options.fullScan ? kFullScanPacksPerBlock : kQuickScanPacksPerBlock);
  const std::uint64_t sectors = input.SectorCount();
  const auto maximum = static_cast<std::int64_t>(sectors);
  files_.push_back(file);
  map_.BeginFile(sectors);
  progress.SetPosition(0, maximum);

  const bool quick = !options.fullScan;
  std::uint64_t s = 0;  // the sector the next pack holds
  // The VOBU end address the quick scan last jumped by; 0 while it reads
  // sector by sector.
  std::uint64_t lastJump = 0;
  bool navSeen = false;
  // The sectors reported to bytesRead: a fallback of the quick scan goes
  // back, the report never does.
  std::uint64_t covered = 0;
  for (;;) {
    if (options.aborted && options.aborted()) {
      return FileEnd::Aborted;
    }
    const std::span<const std::uint8_t> pack = input.NextPack();
    if (pack.size() < kPackSize) {
      if (input.ReadFailed()) {
        scanFailed_ = true;
        log.LogMessage(LogCategory::Warning,
                       "Read error while scanning VOB file: " + file.filename().string() + ". " +
                           "File was not scanned successfully.",
                       options.scannerColour);
        return FileEnd::ReadFailed;
      }
      if (quick && lastJump != 0 && s > sectors) {
        // The end address led past the end of the file (a cut-off VOB):
        // read what lies behind the last navigation pack one by one.
        s -= lastJump;
        input.SeekSector(s);
        lastJump = 0;
        ++fallbacks_;
        continue;
      }
      // A pack cut off by the end of the file is not a sector of it.
      map_.CloseLastCell(std::min(s, sectors));
      return FileEnd::Finished;
    }

    const std::optional<ScannerNavPack> nav = ReadScannerNavPack(pack);
    if (nav && nav->vobuEndAddress > 0) {
      navSeen = true;
      map_.NoteNavPack(*nav, s);
      if (quick) {
        lastJump = nav->vobuEndAddress;
        s += lastJump;
        input.SeekSector(s + 1);
      }
    } else if (quick && navSeen && lastJump != 0) {
      // The jump landed inside a VOBU (damaged navigation data): go back to
      // the sector after the last navigation pack and read on one by one.
      s -= lastJump + 1;
      input.SeekSector(s + 1);
      lastJump = 0;
      ++fallbacks_;
    }
    ++s;
    if (options.bytesRead && std::min(s, sectors) > covered) {
      options.bytesRead((std::min(s, sectors) - covered) * kPackSize);
      covered = std::min(s, sectors);
    }
    progress.SetPosition(static_cast<std::int64_t>(std::min(s, sectors)), maximum);
    progress.Pump();
  }
}

void TVobScaut::PrepareMap(const VobScanOptions& options, LogSink& log) {
  log.LogMessage(LogCategory::Info, "Prepare VOB Map...", options.scannerColour);
  map_.Prepare();
  for (const CellLine& line : map_.CellLines()) {
    log.LogMessage(LogCategory::Info, line.text,
                   line.interleavedOrAngle ? options.interleavingColour : options.scannerColour);
  }
  // The lines above show the flags as found; the option rules from here on.
  map_.ApplyAngleType(options.angleType);
  log.LogMessage(LogCategory::Info, "Finish VOB files scanning.", options.scannerColour);
  mapPrepared_ = true;
}

bool TVobScaut::NeedsVobIdFile(std::uint32_t vobId, std::size_t ifoCellCount,
                               bool preDemuxSeamless) const {
  if (ifoCellCount < map_.CellCountOf(vobId) || map_.AngleOf(vobId) > 0) {
    return true;
  }
  return preDemuxSeamless;
}

}  // namespace tarvella

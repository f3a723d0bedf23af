// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <vector>

#include "report/colours.h"
#include "report/log_sink.h"
#include "report/progress_port.h"
#include "vob/vob_input_file.h"
#include "vob/vob_map.h"

namespace tarvella {

// How a scan runs and reports.
// The quick scan reads one sector of each VOBU and jumps over the rest: it
// takes about this fraction of the time of reading every pack (measured on a
// cold cache, where its seeks cost most).
inline constexpr std::uint64_t kQuickScanCostDivisor = 8;

struct VobScanOptions {
  // `FullScan`: read every sector instead of jumping from one navigation
  // pack to the next.
  bool fullScan = false;
  // `AngleType`: 0 keeps the seamless flags found, 1 and 2 override them.
  int angleType = VobMap::kAngleTypeOriginal;
  Colour scannerColour = colours::kTeal;        // LogColorVOBScannerInfo
  Colour interleavingColour = colours::kGreen;  // LogColorInterleaving
  // Polled between sectors; true stops the scan.
  std::function<bool()> aborted;
  // Asked when the system fails to read a VOB file.
  ReadErrorHandler onReadError;
  // Told the bytes of the file the scan has got past: every pack it reads,
  // and in the quick scan the VOBUs it jumps over too; none by default.
  std::function<void(std::uint64_t bytes)> bytesRead;
};

// The VOB scanner: walks the VOB set of one domain of one IFO entry once,
// looking only at navigation packs, and maps which cells occur in which
// sectors, which VobIDs are interleaved and which form angle blocks.
class TVobScaut {
 public:
  // Sectors read per system call. The quick scan reads about one sector
  // per VOBU, so a large block would mostly read what it jumps over.
  static constexpr std::size_t kQuickScanPacksPerBlock = 1;
  static constexpr std::size_t kFullScanPacksPerBlock = VobInputFile::kPacksPerBlock;

  // `firstVobFile` starts the set; the title VOBs that follow it are found
  // by name. A menu VOB (number 0) is a set of its own.
  explicit TVobScaut(std::filesystem::path firstVobFile);

  // Scans the whole set, reporting through `log` and `progress`. Throws
  // EVOBException when a VOB file that exists cannot be opened.
  void Scan(const VobScanOptions& options, LogSink& log, ProgressPort& progress);

  // The VOB files the scan met, in order; the map's file indices point here.
  const std::vector<std::filesystem::path>& Files() const { return files_; }
  // A read error ended the scan of a file.
  bool ScanFailed() const { return scanFailed_; }
  // The map was prepared; a missing VOB file ends the scan before, and
  // leaves the raw records.
  bool MapPrepared() const { return mapPrepared_; }
  // The run was aborted during the scan: the map covers only what was read
  // until then.
  bool WasAborted() const { return aborted_; }
  // Times the quick scan left the chain of VOBU end addresses and read
  // sector by sector because a jump led off a navigation pack.
  int QuickScanFallbacks() const { return fallbacks_; }

  const VobMap& Map() const { return map_; }
  const std::vector<TCellDistances>& Cells() const { return map_.Cells(); }

  std::uint32_t AngleOf(std::uint32_t vobId) const { return map_.AngleOf(vobId); }
  bool AngleSeamlessOf(std::uint32_t vobId) const { return map_.AngleSeamlessOf(vobId); }
  std::vector<std::uint32_t> CellsOf(std::uint32_t vobId) const { return map_.CellsOf(vobId); }
  std::size_t CellCountOf(std::uint32_t vobId) const { return map_.CellCountOf(vobId); }
  std::uint32_t InterleaveCountOf(std::uint32_t vobId) const {
    return map_.InterleaveCountOf(vobId);
  }
  TTimeCode CellStartTime(std::uint32_t vobId, std::uint32_t cellId) const {
    return map_.CellStartTime(vobId, cellId);
  }
  double CellStartMs(std::uint32_t vobId, std::uint32_t cellId) const {
    return map_.CellStartMs(vobId, cellId);
  }
  TTimeCode CellDuration(std::uint32_t vobId, std::uint32_t cellId) const {
    return map_.CellDuration(vobId, cellId);
  }

  // Whether the demultiplexer writes the VobID to files of its own: when the
  // IFO gives it fewer cells (`ifoCellCount`) than the scan found, or it is
  // an angle; otherwise its Seamless flag from the demultiplexer's table of
  // the domain's program chains (`preDemuxSeamless`).
  bool NeedsVobIdFile(std::uint32_t vobId, std::size_t ifoCellCount, bool preDemuxSeamless) const;

 private:
  enum class FileEnd { Finished, ReadFailed, Aborted };

  FileEnd ScanFile(const std::filesystem::path& file, const VobScanOptions& options, LogSink& log,
                   ProgressPort& progress);
  void PrepareMap(const VobScanOptions& options, LogSink& log);

  std::filesystem::path firstFile_;
  std::vector<std::filesystem::path> files_;
  VobMap map_;
  bool scanFailed_ = false;
  bool mapPrepared_ = false;
  bool aborted_ = false;
  int fallbacks_ = 0;
};

// "File size: " + KiB + " Kb" below 1025 KiB, else MiB + " Mb".
std::string ScanFileSizeText(std::uint64_t bytes);

}  // namespace tarvella

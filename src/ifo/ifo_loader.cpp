#include "ifo/ifo_loader.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <system_error>

#include "app/colours.h"
#include "ifo/ifo_entry_reader.h"
#include "ifo/ifo_file.h"
#include "ifo/menu_attribute_offsets.h"
#include "media/frame_rate.h"
#include "platform/file_names.h"

namespace tarvella {

namespace {

// The file `name` of the folder in any case; its exact name when there is
// no such file, so that the messages name the file that was looked for.
std::filesystem::path FindInFolder(const std::filesystem::path& folder, const std::string& name) {
  return FindEntryIgnoringCase(folder, name, EntryKind::File).value_or(folder / name);
}

void ReportLoading(const IfoEntry& entry, LogSink& log, const StatusTextSink& showStatus) {
  const std::string text = "Load IFO File: " + UpperCase(entry.fileName.string());
  log.LogMessage(LogCategory::Info, text, colours::kDarkBlue);
  if (showStatus) {
    showStatus(text);
  }
}

// The IFO of title set m, or its backup when the IFO is not a DVD file.
std::filesystem::path ChooseTitleSetFile(const std::filesystem::path& folder, int m, LogSink& log) {
  const std::string stem = fmt::format("VTS_{:02}_0", m);
  const std::filesystem::path ifo = FindInFolder(folder, stem + ".IFO");
  if (LooksLikeDvdFile(ifo)) {
    return ifo;
  }
  const std::filesystem::path bup = FindInFolder(folder, stem + ".BUP");
  log.LogMessage(LogCategory::Warning,
                 "File " + ifo.string() + " is not correct. Loading " + bup.string(),
                 colours::kRed);
  if (!LooksLikeDvdFile(bup)) {
    log.LogMessage(LogCategory::Warning,
                   "File " + bup.string() + " is not correct too. Information corrupted.",
                   colours::kRed);
  }
  return bup;
}

// How many of the announced title sets are loaded. The VTS list and the
// per-title-set options stop at 99 title sets (numbers beyond would not fit
// the two-digit file names either).
int TitleSetsToLoad(const IfoEntry& vmg, LogSink& log) {
  const int announced = vmg.vmgiMat.numberOfTitleSets;
  if (announced <= IfoSet::kMaxTitleSets) {
    return announced;
  }
  log.LogMessage(LogCategory::Warning,
                 fmt::format("File {} announces {} title sets; only the first {} are loaded.",
                             vmg.fileName.string(), announced, IfoSet::kMaxTitleSets),
                 colours::kRed);
  return IfoSet::kMaxTitleSets;
}

void LoadTitleSets(IfoSet& set, LogSink& log, const StatusTextSink& showStatus) {
  const std::filesystem::path folder = set.entries[0].fileName.parent_path();
  const int count = TitleSetsToLoad(set.entries[0], log);
  for (int m = 1; m <= count; ++m) {
    IfoEntry entry;
    entry.fileName = ChooseTitleSetFile(folder, m, log);
    entry.ordinal = m + 1;
    entry.kind = IfoKind::Vts;
    entry.titleSetNumber = m;
    ReadVtsEntry(entry, log);
    ReportLoading(entry, log, showStatus);
    set.entries.push_back(std::move(entry));
  }
}

// The first title set whose file exists gives the disc's frame rate; with
// none, title set 1 (whose empty header reads as NTSC).
double DiscFrameRate(const IfoSet& set) {
  for (std::size_t k = 1; k < set.entries.size(); ++k) {
    std::error_code error;
    if (std::filesystem::exists(set.entries[k].fileName, error)) {
      return FrameRateOf(set.entries[k]);
    }
  }
  return set.entries.size() > 1 ? FrameRateOf(set.entries[1]) : kNtscFrameRate;
}

}  // namespace

double FrameRateOf(const IfoEntry& titleSet) {
  const std::uint8_t first = titleSet.vtsiMat.image[ifo_layout::kTitleVideo];
  return (first & 0x30) != 0 ? kPalFrameRate : kNtscFrameRate;
}

IfoLoadResult LoadIfoSet(const std::filesystem::path& file, LogSink& log,
                         const StatusTextSink& showStatus) {
  IfoLoadResult result;
  IfoEntry first;
  first.fileName = file;
  first.ordinal = 1;
  first.kind = IfoFileKind(file);
  ReportLoading(first, log, showStatus);
  if (first.kind == IfoKind::Unrecognised) {
    return result;
  }
  result.recognised = true;
  if (first.kind == IfoKind::Vmg) {
    ReadVmgEntry(first, log);
  } else {
    ReadVtsEntry(first, log);
  }
  result.set.entries.push_back(std::move(first));

  if (result.set.entries[0].kind != IfoKind::Vmg) {
    return result;
  }
  LoadTitleSets(result.set, log, showStatus);
  const double rate = DiscFrameRate(result.set);
  result.frameRate = rate;
  result.pictureSize = PictureSize{720, rate == kPalFrameRate ? 576 : 480};
  result.palette = CurrentPaletteOf(result.set);
  return result;
}

}  // namespace tarvella

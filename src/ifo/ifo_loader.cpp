// SPDX-License-Identifier: GPL-2.0-or-later
#include "ifo/ifo_loader.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <system_error>

#include "ifo/ifo_entry_reader.h"
#include "ifo/ifo_file.h"
#include "ifo/menu_attribute_offsets.h"
#include "media/frame_rate.h"
#include "platform/file_names.h"
#include "platform/source_files.h"
#include "report/colours.h"

namespace tarvella {

namespace {

// The file `name` of the folder in any case; its exact name when there is
// no such file, so that the messages name the file that was looked for.
std::filesystem::path FindInFolder(const std::filesystem::path& folder, const std::string& name) {
  return FindEntryIgnoringCase(folder, name, EntryKind::File).value_or(folder / name);
}

void ReportLoading(const IfoEntry& entry, LogSink& log, const StatusTextSink& showStatus) {
  const std::string text = "Load IFO File: " + PathAsShown(entry.fileName);
  log.LogMessage(LogCategory::Info, text, colours::kDarkBlue);
  if (showStatus) {
    showStatus(text);
  }
}

bool Exists(const std::filesystem::path& file) {
  return SourceEntryKindOf(file) != SourceEntryKind::None;
}

// The file a title set is read from, and how much of it can be trusted.
struct TitleSetFile {
  std::filesystem::path file;
  IfoEntryState state = IfoEntryState::Intact;
};

// The IFO of title set m, or its backup when the IFO is not a DVD file.
TitleSetFile ChooseTitleSetFile(const std::filesystem::path& folder, int m, LogSink& log) {
  const std::string stem = fmt::format("VTS_{:02}_0", m);
  const std::filesystem::path ifo = FindInFolder(folder, stem + ".IFO");
  if (LooksLikeDvdFile(ifo)) {
    return {ifo, IfoEntryState::Intact};
  }
  const std::filesystem::path bup = FindInFolder(folder, stem + ".BUP");
  if (!Exists(ifo) && !Exists(bup)) {
    // Nothing of the title set is there: it is not loaded, rather than
    // loaded with a header made of zeros.
    log.LogMessage(LogCategory::Warning,
                   fmt::format("Title set {} is not loaded: neither {} nor {} exists.", m,
                               ifo.string(), bup.string()),
                   colours::kRed);
    return {ifo, IfoEntryState::Missing};
  }
  log.LogMessage(LogCategory::Warning,
                 "File " + ifo.string() + " is not correct. Loading " + bup.string(),
                 colours::kRed);
  if (!LooksLikeDvdFile(bup)) {
    log.LogMessage(LogCategory::Warning,
                   "File " + bup.string() + " is not correct too. Information corrupted.",
                   colours::kRed);
    return {bup, IfoEntryState::Damaged};
  }
  return {bup, IfoEntryState::FromBackup};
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

// Reads a title set's header and tables; a header that turns out not to be
// a title set's leaves the entry damaged.
void ReadTitleSet(IfoEntry& entry, LogSink& log) {
  ReadVtsEntry(entry, log);
  if (entry.state != IfoEntryState::Damaged && entry.vtsiMat.Identifier() != "DVDVIDEO-VTS") {
    entry.state = IfoEntryState::Damaged;
  }
}

void LoadTitleSets(IfoSet& set, LogSink& log, const StatusTextSink& showStatus) {
  const std::filesystem::path folder = set.entries[0].fileName.parent_path();
  const int count = TitleSetsToLoad(set.entries[0], log);
  for (int m = 1; m <= count; ++m) {
    // Entry m stays title set m, also when the title set is missing.
    IfoEntry entry;
    const TitleSetFile chosen = ChooseTitleSetFile(folder, m, log);
    entry.fileName = chosen.file;
    entry.state = chosen.state;
    entry.ordinal = m + 1;
    entry.kind = IfoKind::Vts;
    entry.titleSetNumber = m;
    if (entry.Loaded()) {
      ReadTitleSet(entry, log);
      ReportLoading(entry, log, showStatus);
    }
    set.entries.push_back(std::move(entry));
  }
}

// The frame rate of the first title set whose header could be read. With
// none, the VMG's menu video attributes tell the video standard; a title
// set whose header is lost must not turn a PAL disc into an NTSC one.
std::optional<double> FrameRateOfSet(const IfoSet& set) {
  for (std::size_t k = 1; k < set.entries.size(); ++k) {
    if (set.entries[k].HeaderKnown()) {
      return FrameRateOf(set.entries[k]);
    }
  }
  const IfoEntry& vmg = set.entries.front();
  if (vmg.IsVmg() && vmg.vmgiMat.MenuAttributes().VideoAttributeWord() != 0) {
    return DiscFrameRate(vmg.vmgiMat.image[ifo_layout::kMenuVideo]);
  }
  return std::nullopt;
}

PictureSize PictureSizeAt(double frameRate) {
  return PictureSize{720, frameRate == kPalFrameRate ? 576 : 480};
}

}  // namespace

double FrameRateOf(const IfoEntry& titleSet) {
  return DiscFrameRate(titleSet.vtsiMat.image[ifo_layout::kTitleVideo]);
}

int IfoLoadResult::TitleSetsLoaded() const {
  if (set.Empty()) {
    return 0;
  }
  int loaded = 0;
  for (std::size_t k = 1; k < set.Count(); ++k) {
    loaded += set.entries[k].Loaded() ? 1 : 0;
  }
  return loaded;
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
    // A title set opened on its own tells its own frame rate: processing it
    // at another rate would put every time code off.
    const IfoEntry& titleSet = result.set.entries[0];
    if (titleSet.vtsiMat.Identifier() == "DVDVIDEO-VTS") {
      result.frameRate = FrameRateOf(titleSet);
      result.pictureSize = PictureSizeAt(*result.frameRate);
    }
    return result;
  }
  LoadTitleSets(result.set, log, showStatus);
  const double rate = FrameRateOfSet(result.set).value_or(kNtscFrameRate);
  result.frameRate = rate;
  result.pictureSize = PictureSizeAt(rate);
  result.palette = CurrentPaletteOf(result.set);
  return result;
}

}  // namespace tarvella

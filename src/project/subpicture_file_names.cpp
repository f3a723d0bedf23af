// SPDX-License-Identifier: GPL-2.0-or-later
#include "project/subpicture_file_names.h"

#include <fmt/format.h>

#include <algorithm>
#include <system_error>
#include <utility>

namespace tarvella {

namespace {

// Display modes in the order the folder names write them.
std::string DisplayModeLetters(const SubpictureStreamEntry& entry) {
  // Wide plus pan-scan gives "WP", and a stream with no mode set gives "N".
  std::string letters;
  if (entry.wide) {
    letters += 'W';
  }
  if (entry.letterbox) {
    letters += 'L';
  }
  if (entry.panScan) {
    letters += 'P';
  }
  return letters.empty() ? "N" : letters;
}

// Titles always get four digits, so 3 gives "_0003". Menus get nothing for counter 1 or below and
// two digits from 2 on, so 2 gives "_02". Larger counters are written in full.
std::string UnitCounterText(VobDomain domain, int unitCounter) {
  if (domain == VobDomain::Titles) {
    return fmt::format("_{:04}", unitCounter);
  }
  return unitCounter >= 2 ? fmt::format("_{:02}", unitCounter) : std::string();
}

}  // namespace

std::string PerVobIdFolderName(const DomainLayout& layout, int vobId, int cellId, int cellCount,
                               DemuxMode titleMode, bool mainMode) {
  // In Main mode the folders follow the cells even where the stream files
  // of the VobID share one name.
  const DemuxMode namingMode = mainMode ? DemuxMode::CellId : titleMode;
  // The layout's prefix comes first, giving for example "t01_" + "v002c001".
  return layout.Prefix() + VobIdPart(vobId, cellId, cellCount, namingMode);
}

std::string PerStreamFolderName(const SubpictureStreamList& streams, int subStream) {
  // The first entry with the sub-stream is used.
  const auto entry = std::find_if(streams.begin(), streams.end(), [subStream](const auto& stream) {
    return stream.subStream == subStream;
  });
  if (entry == streams.end()) {
    // The fallback writes upper-case hex, unlike the lower-case hex in file names.
    return fmt::format("SubStream_{:02X}", subStream);
  }
  // The position is padded to two digits, so position 1, label English and mode W give
  // "01_English_W".
  return fmt::format("{:02}_{}_{}", entry->position, entry->label, DisplayModeLetters(*entry));
}

std::string SubpictureUnitFileName(const DomainLayout& layout, int vobId, int cellId, int subStream,
                                   int unitCounter) {
  const bool titles = !layout.IsVmg() && layout.Domain() == VobDomain::Titles;
  // A cell count of 1 with CellId mode always yields the "c" form, so unit files are named per
  // cell even where the VobID's stream files share an "x" name. The VMG takes the menu counter
  // form.
  return fmt::format("{}{}_{:02x}{}.sup", layout.Prefix(),
                     VobIdPart(vobId, cellId, 1, DemuxMode::CellId), subStream,
                     UnitCounterText(titles ? VobDomain::Titles : VobDomain::Menus, unitCounter));
}

std::string SubfolderListName(const std::filesystem::path& unitOutputFolder) {
  // A title unit's folder is the per-stream one, whose parent is the
  // per-VobID folder.
  return unitOutputFolder.parent_path().filename().string() + "s";
}

// names_ and subfolders_ are kept as references, so both must outlive this object.
SubpictureFileNames::SubpictureFileNames(const OutputNames& names,
                                         std::filesystem::path projectFolder,
                                         SubpictureStreamList titleSetStreams, bool mainModeFlag,
                                         TitleSubfolderLists& subfolders)
    : names_(names),
      projectFolder_(std::move(projectFolder)),
      titleSetStreams_(std::move(titleSetStreams)),
      mainModeFlag_(mainModeFlag),
      subfolders_(subfolders) {}

std::filesystem::path SubpictureFileNames::Folder(int vobId, int cellId, int subStream) const {
  const DomainLayout& layout = names_.Layout();
  if (layout.IsVmg() || layout.Domain() == VobDomain::Menus) {
    // Menu units all lie flat in the Menu folder, with no per-VobID or per-stream levels.
    return layout.Folder();
  }
  return layout.Folder() /
         PerVobIdFolderName(layout, vobId, cellId, names_.CellCountOf(vobId), names_.Mode(),
                            mainModeFlag_) /
         PerStreamFolderName(titleSetStreams_, subStream);
}

std::filesystem::path SubpictureFileNames::UnitOutputFolder(int vobId, int cellId, int subStream) {
  const DomainLayout& layout = names_.Layout();
  const std::filesystem::path folder = Folder(vobId, cellId, subStream);
  if (!layout.IsVmg() && layout.Domain() == VobDomain::Titles) {
    // The list name is taken from the relative folder before the project folder is prefixed.
    // Repeated calls for the same folder are harmless because Add skips names already held.
    subfolders_.Add(layout.TitleSetNumber(), SubfolderListName(folder));
  }
  return projectFolder_ / folder;
}

std::filesystem::path SubpictureFileNames::MakeSubpictureFileName(int vobId, int cellId,
                                                                  int subStream, int unitCounter,
                                                                  bool createFolders) {
  const std::filesystem::path folder = UnitOutputFolder(vobId, cellId, subStream);
  if (createFolders) {
    std::error_code ignored;
    // Failure is ignored here and only shows when the file is opened.
    std::filesystem::create_directories(folder, ignored);
  }
  return folder / SubpictureUnitFileName(names_.Layout(), vobId, cellId, subStream, unitCounter);
}

}  // namespace tarvella

// SPDX-License-Identifier: GPL-2.0-or-later
#include "batch/dvd_folder_walk.h"

#include <algorithm>
#include <system_error>

#include "platform/file_names.h"

namespace tarvella {
namespace {

constexpr std::string_view kDiscIfoName = "VIDEO_TS.IFO";

// Compares only the last path component, in any case, so "video_ts.ifo" matches as well as
// "VIDEO_TS.IFO".
bool IsDiscIfoName(const std::filesystem::path& entry) {
  return SameNameIgnoringCase(entry.filename().string(), kDiscIfoName);
}

// The folder's entries sorted by name; none when it cannot be read.
std::vector<std::filesystem::directory_entry> SortedEntries(const std::filesystem::path& folder) {
  std::vector<std::filesystem::directory_entry> entries;
  std::error_code error;
  std::filesystem::directory_iterator it(folder, error);
  // An error ends the listing: a folder that cannot be opened gives no entries, and one that fails
  // midway keeps the entries read so far.
  for (; !error && it != std::filesystem::directory_iterator(); it.increment(error)) {
    entries.push_back(*it);
  }
  // Ordered by the file name alone, so the walk order follows names rather than the order the file
  // system lists them in.
  std::sort(entries.begin(), entries.end(),
            [](const auto& a, const auto& b) { return a.path().filename() < b.path().filename(); });
  return entries;
}

// A linked file is still the disc's file.
bool IsDiscIfo(const std::filesystem::directory_entry& entry) {
  std::error_code error;
  // is_regular_file follows links and gives false on an error, so an entry that cannot be examined
  // is not taken.
  return IsDiscIfoName(entry.path()) && entry.is_regular_file(error);
}

// A linked folder may lead back up the tree, and is not entered.
bool IsFolderToEnter(const std::filesystem::directory_entry& entry) {
  std::error_code error;
  // The link test comes first and does not follow the link; only a real folder is entered.
  return !entry.is_symlink(error) && entry.is_directory(error);
}

void Walk(const std::filesystem::path& folder, std::vector<std::filesystem::path>& found) {
  // ifoTaken keeps one VIDEO_TS.IFO per folder: with "VIDEO_TS.IFO" and "video_ts.ifo" side by
  // side, only the first in sorted order is taken.
  bool ifoTaken = false;
  for (const auto& entry : SortedEntries(folder)) {
    if (IsFolderToEnter(entry)) {
      // Sub-folders are walked when they come up in sorted order, so their finds sit between the
      // current folder's own entries.
      Walk(entry.path(), found);
    } else if (!ifoTaken && IsDiscIfo(entry)) {
      found.push_back(entry.path());
      ifoTaken = true;
    }
  }
}

}  // namespace

std::vector<std::filesystem::path> FindDiscIfos(const std::filesystem::path& dropped) {
  std::vector<std::filesystem::path> found;
  std::error_code error;
  // A path that is neither a folder nor a regular file, or that cannot be examined, gives an empty
  // list.
  if (std::filesystem::is_directory(dropped, error)) {
    Walk(dropped, found);
  } else if (std::filesystem::is_regular_file(dropped, error)) {
    // A dropped file of any name stands for the VIDEO_TS.IFO in its own folder.
    if (auto ifo = FindEntryIgnoringCase(dropped.parent_path(), kDiscIfoName, EntryKind::File)) {
      found.push_back(std::move(*ifo));
    }
  }
  return found;
}

}  // namespace tarvella

// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "tracks/subpicture_item.h"
#include "tracks/track_list.h"

namespace tarvella {

// The saving mode of the subpicture conversion: instead of growing the
// track list and the item list while thousands of units are converted, the
// items and track entries of a stream go to two files beside the track's
// video file, read back once the conversion is over. The files are private
// to the run that writes them.

// "<folder of the track's video>/<track name>_<stream index>.data" (the
// project folder for a track without a video file); the ".track" file has
// the same name.
std::filesystem::path SavedItemsFile(const std::filesystem::path& projectFolder, const Track& track,
                                     int streamIndex);
std::filesystem::path SavedEntriesFile(const std::filesystem::path& projectFolder,
                                       const Track& track, int streamIndex);

// The records appended to the saved files of a conversion. A file is
// created when missing and stays open until Close, so that thousands of
// units cost one opening of each file.
class SavedStreamFiles {
 public:
  SavedStreamFiles() = default;
  SavedStreamFiles(const SavedStreamFiles&) = delete;
  SavedStreamFiles& operator=(const SavedStreamFiles&) = delete;

  void AppendItem(const std::filesystem::path& file, const TSubPictureItem& item);
  void AppendEntry(const std::filesystem::path& file, const SubpictureTrackEntry& entry);

  // Writes out and closes every file; the files that could not be written
  // whole.
  std::vector<std::filesystem::path> Close();

 private:
  void Append(const std::filesystem::path& file, const std::string& record);

  std::map<std::filesystem::path, std::ofstream> open_;
  std::set<std::filesystem::path> failed_;
};

// The records of a file in the order they were appended; a record cut short
// ends the list.
std::vector<TSubPictureItem> ReadSavedItems(const std::filesystem::path& file);
std::vector<SubpictureTrackEntry> ReadSavedEntries(const std::filesystem::path& file);

}  // namespace tarvella

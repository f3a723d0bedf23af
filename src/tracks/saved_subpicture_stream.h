#pragma once

#include <filesystem>
#include <system_error>
#include <vector>

#include "tracks/subpicture_item.h"
#include "tracks/track_list.h"

namespace tarvella {

// The saving mode of the subpicture conversion: instead of growing the
// track list and the item list while thousands of units are converted, the
// items and track entries of a stream go to two files beside the title
// set's folders, read back once the conversion is over. The files are
// private to the run that writes them.

// "<project>/VTS_nn/<track name>_<stream index>.data" (VMG for title set 0);
// the ".track" file has the same name.
std::filesystem::path SavedItemsFile(const std::filesystem::path& projectFolder, const Track& track,
                                     int streamIndex);
std::filesystem::path SavedEntriesFile(const std::filesystem::path& projectFolder,
                                       const Track& track, int streamIndex);

// Appends one record to the file, creating it when missing.
std::error_code AppendSavedItem(const std::filesystem::path& file, const TSubPictureItem& item);
std::error_code AppendSavedEntry(const std::filesystem::path& file,
                                 const SubpictureTrackEntry& entry);

// The records of a file in the order they were appended; a record cut short
// ends the list.
std::vector<TSubPictureItem> ReadSavedItems(const std::filesystem::path& file);
std::vector<SubpictureTrackEntry> ReadSavedEntries(const std::filesystem::path& file);

}  // namespace tarvella

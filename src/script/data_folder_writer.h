// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstdint>
#include <filesystem>
#include <set>
#include <vector>

#include "report/colours.h"
#include "report/log_sink.h"
#include "report/progress_port.h"
#include "script/data_items.h"
#include "script/file_strings.h"
#include "script/item_lines.h"
#include "tracks/blank_stubs.h"
#include "tracks/track_list.h"

namespace tarvella {

// What the data folder section lists, and how.
struct DataFolderInput {
  const DataItemStore& items;
  // The subpicture items of the run; their fades and scrolls are released
  // once written.
  SubpictureItemList& subpictures;
  // The stand-ins of the title tracks; emptied once written.
  std::vector<BlankEntry>& blanks;
  // The numbers of the IFO files loaded, 0 the video manager.
  std::vector<int> titleSets;
  ItemStyle style;
  // The title sets demultiplexed in Main mode, and whether Main mode keeps
  // a folder per title.
  std::set<int> mainModeTitleSets;
  bool mainByTitle = false;
  Colour blankColour = colours::kYellow;
  LogSink& log;
  // Moved on item by item from `progressFrom`, out of `progressMaximum`;
  // none: no progress is shown.
  ProgressPort* progress = nullptr;
  std::int64_t progressFrom = 0;
  std::int64_t progressMaximum = 0;
};

// Files the section names that could not be written.
struct DataFolderResult {
  std::vector<std::filesystem::path> unwrittenFiles;
};

// The folders and items inside the data folder section's list, at `depth`:
// a folder per title set ("VMG", "VTS01" ...) holding its menu folder when
// it has menu video and, for a title set, its titles folder; in each, the
// videos, the stills, the subpictures (below the titles in a folder per
// titles subfolder) and the audio files; then the items of no title set,
// and the "Blank" folder of the stand-ins.
DataFolderResult WriteDataFolderContents(TFileStrings& writer, int depth, DataFolderInput& input);

}  // namespace tarvella

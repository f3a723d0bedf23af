// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "demux/pgc_lists.h"
#include "demux/subpicture_index_record.h"
#include "project/title_subfolder_lists.h"
#include "report/log_sink.h"
#include "script/data_items.h"
#include "tracks/blank_stubs.h"
#include "tracks/track_list.h"
#include "vob/vob_scanner_registry.h"

namespace tarvella {

// What one processing run builds up across its demultiplexing passes and
// hands to the later steps; a new run starts with all of it empty.
struct RunData {
  RunData(LogSink& log, DataItemContext itemContext) : items(log, itemContext) {}

  VobScannerRegistry scanners;
  TrackList tracks;
  DataItemStore items;
  PgcPaletteList palettes;
  TitleSubfolderLists subfolders;
  SubpictureIndexFiles subpictureIndex;
  // The stand-in subpictures of the title tracks, for the script.
  std::vector<BlankEntry> blanks;
};

}  // namespace tarvella

// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>

#include "demux/demux_messages.h"
#include "demux/demux_options.h"
#include "demux/item_registrar.h"
#include "demux/pgc_lists.h"
#include "demux/subpicture_index_record.h"
#include "demux/vob_file_stream.h"
#include "ifo/ifo_entry.h"
#include "project/output_failures.h"
#include "project/title_subfolder_lists.h"
#include "report/log_sink.h"
#include "report/progress_port.h"
#include "tracks/demux_sinks.h"
#include "vob/source_damage.h"
#include "vob/vob_input_file.h"
#include "vob/vob_scanner_registry.h"

namespace tarvella {

// What a demultiplexing engine works with; everything but the options
// lives longer than the engine.
struct DemuxContext {
  const IfoSet& ifo;
  DemuxOptions options;
  LogSink& log;
  ProgressPort& progress;
  DemuxMessages messages;
  std::filesystem::path projectFolder;
  std::function<bool()> aborted;
  VobScannerRegistry& scanners;
  TrackListSink& trackList;
  ItemRegistrar& items;
  PgcPaletteList& palettes;
  TitleSubfolderLists& subfolders;
  SubpictureIndexFiles& subpictureIndex;
  OutputFailures& failures;
  StreamCloseHooks closeHooks;
  // Titles: the title set's Main mode box of the VTS list.
  bool mainModeFlag = false;
  // Called once per stream file that a segment met again after another one
  // continues (`continued`), or that it leaves alone by writing to a new,
  // numbered file instead (`file` is then the new file). None by default.
  std::function<void(std::uint16_t vobId, std::uint8_t cellId, const std::filesystem::path& file,
                     bool continued)>
      segmentMetAgain;
  // Where the pass records what it found damaged; none keeps no record.
  SourceDamage* damage = nullptr;
  // Told the bytes of every pack the pass reads (the scanner's too when it
  // reads every sector): the run's total bar follows them. None by default.
  std::function<void(std::uint64_t bytes)> bytesRead = nullptr;
  // Asked whether to try again when a VOB file cannot be read; none gives
  // up at once.
  ReadErrorHandler onReadError = nullptr;
};

}  // namespace tarvella

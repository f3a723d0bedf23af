// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "demux/audio_cut.h"
#include "project/demux_mode.h"
#include "vob/vob_scanner.h"

namespace tarvella {

// The options a demultiplexing pass works by, as the engine reads them from
// the settings.
struct DemuxOptions {
  // `MenuMode` and `TitleMode`.
  DemuxMode menuMode = DemuxMode::VobId;
  DemuxMode titleMode = DemuxMode::VobId;
  // How the pass first scans its VOB set.
  VobScanOptions scan;
  // `MemoryManager`: 2 (complex discs) keeps no title subpicture file open.
  int memoryManager = 1;
  // `MenuPTSMode` and `TitlePTSMode`: which audio frame opens a segment
  // in the PTS and Main modes.
  PtsAlign menuPtsAlign = PtsAlign::Left;
  PtsAlign titlePtsAlign = PtsAlign::Left;
  // `AudioTimeNavigation`: until the first video time stamp, audio start
  // times count from the navigation pack's cell start.
  bool audioTimeNavigation = true;
  // `ShowErrorMsg`: a missing IFO file is shown in a message box too.
  bool showErrorMessages = true;
  // `TitleMakeSup`: title subpicture streams stay in .sup files.
  bool titleMakeSup = true;
  // `InsertAngle`: 0 keeps every angle of an angle block, n only angle n.
  int keptAngle = 0;
  // `SUPMode`: 0 writes no highlight files.
  int supMode = 2;
  // The run analyses its video files afterwards (`AutoGenerate` with
  // `VideoProcess`): each new video file is analysed while it is written.
  bool analyseVideoWhileWriting = false;
};

}  // namespace tarvella

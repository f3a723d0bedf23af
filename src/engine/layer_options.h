// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "demux/demux_options.h"
#include "project/demux_mode.h"
#include "script/data_preparation_ports.h"
#include "script/script_options.h"
#include "settings/settings_record.h"
#include "subpic/unit_bitmap.h"
#include "vob/vob_scanner.h"

namespace tarvella {

// The options each layer below the engine works by, read from the settings.

// A `TitleMode` or `MenuMode` value: 0 CellID, 1 VobID, 2 Main, 3 Auto Main,
// 4 PTS. A value the options dialog never stores splits by VobID, as any
// value but 0 always did.
DemuxMode DemuxModeOf(int modeOption);

// `FullScan`, `AngleType` and the scanner's log colours; no callbacks.
VobScanOptions VobScanOptionsOf(const SettingsRecord& settings);

DemuxOptions DemuxOptionsOf(const SettingsRecord& settings);

// The contrasts, effect parsing and `RLECompression` at the disc's default
// frame rate.
UnitBitmapOptions UnitBitmapOptionsOf(const SettingsRecord& settings);

// `VideoProcess`, `AddSE`, `CorrectAC3Header` and the slide show colour at
// the disc's default frame rate.
DataPreparationOptions DataPreparationOptionsOf(const SettingsRecord& settings);

// `ScenaristVersion`, `ScriptNameAsFolder`, `Data` and
// `ScenaristProjectFolder`.
ScriptOptions ScriptOptionsOf(const SettingsRecord& settings);

}  // namespace tarvella

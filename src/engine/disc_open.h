// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <filesystem>
#include <functional>
#include <string_view>

#include "ifo/ifo_loader.h"
#include "platform/drive_roots.h"
#include "report/log_sink.h"
#include "settings/settings_record.h"

namespace tarvella {

// What opening a disc asks of the engine around it.
struct DiscOpenHooks {
  // Writes the settings (and, the first time, the window positions).
  std::function<void()> saveSettings;
  // Reads the settings back before the automatic destination is chosen.
  std::function<void()> reloadSettings;
  // Status panel 0 of the main window.
  StatusTextSink showStatus;
  // The destination label of the main window, already shortened.
  std::function<void(std::string_view)> showDestination;
};

// Opens a disc from its VIDEO_TS.IFO (or one title set from its IFO): loads
// the IFO set, sets the disc's default frame rate, makes the file's folder
// the source path, chooses the destination automatically when `SetFolder`
// is 1, and reports the format and the number of title sets loaded. An
// unrecognised file leaves the settings alone; the caller then shows
// kUnrecognisedIfoMessage.
IfoLoadResult OpenDisc(const std::filesystem::path& file, SettingsRecord& settings,
                       const DriveRoots& roots, LogSink& log, const DiscOpenHooks& hooks);

// "DVD Opened Ok. 2 VTS loaded."
std::string DiscOpenedText(int titleSetsLoaded);

}  // namespace tarvella

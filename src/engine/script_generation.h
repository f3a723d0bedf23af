// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <filesystem>
#include <functional>

#include "platform/private_temp_folder.h"
#include "script/script_sections.h"

namespace tarvella {

class Engine;

// The parts of script generation that other units carry out.
struct ScriptSteps {
  // Prepares the video, still and audio items for the script, with its own
  // log lines, once per run (it knows whether it ran already). Empty: the
  // items are written as they are.
  std::function<void()> prepareData;
  // The folders and items inside the data folder section.
  DataFolderContents writeDataFolder;
  // Where other programs of the user leave fp.txt, vm.txt and se.txt for
  // the end of the script.
  std::filesystem::path userFilesFolder = PrivateTempFolder();
};

// GenerateScript: writes the Scenarist project script into the project
// folder: the version block and, with `Data`, the data folder section, then
// the user's appended files. Returns the script file, which the run keeps
// for the Scenarist launch; empty when the script could not be written (the
// file is then one of the run's output failures).
std::filesystem::path GenerateScript(Engine& engine, const ScriptSteps& steps);

}  // namespace tarvella

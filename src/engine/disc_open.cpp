// SPDX-License-Identifier: GPL-2.0-or-later
#include "engine/disc_open.h"

#include <cmath>
#include <string>

#include "media/frame_rate.h"
#include "platform/native_path.h"
#include "project/automatic_destination.h"
#include "report/colours.h"
#include "settings/path_shortening.h"

namespace tarvella {

namespace {

void Call(const std::function<void()>& hook) {
  if (hook) {
    hook();
  }
}

// Order matters: the reload comes first, the source path is then put back, and the destination is
// computed, shown, stored, added to the folder history and saved last.
void ChooseDestinationAutomatically(const std::filesystem::path& sourceFolder,
                                    SettingsRecord& settings, const DriveRoots& roots,
                                    const DiscOpenHooks& hooks) {
  Call(hooks.reloadSettings);
  // A reload that fell back to the defaults would also have dropped the
  // source path; the disc just opened stays the source.
  settings.LastOpenPath = WithTrailingSeparator(sourceFolder.string());
  const std::string destination = AutomaticDestination(sourceFolder, roots);
  if (hooks.showDestination) {
    // The label receives the destination cut to kPathLabelLength.
    hooks.showDestination(ShortenPathForLabel(destination, kPathLabelLength));
  }
  settings.LastOpenProjectPath = destination;
  AddToFolderHistory(settings, destination);
  Call(hooks.saveSettings);
}

}  // namespace

std::string DiscOpenedText(int titleSetsLoaded) {
  return "DVD Opened Ok. " + std::to_string(titleSetsLoaded) + " VTS loaded.";
}

IfoLoadResult OpenDisc(const std::filesystem::path& file, SettingsRecord& settings,
                       const DriveRoots& roots, LogSink& log, const DiscOpenHooks& hooks) {
  // The settings are written twice: once before the load, and again after the source path changes.
  Call(hooks.saveSettings);
  IfoLoadResult result = LoadIfoSet(file, log, hooks.showStatus);
  if (!result.recognised) {
    return result;
  }
  // A load that found no frame rate keeps the default set before, and the PAL test below reads
  // that default.
  if (result.frameRate) {
    SetDefaultFrameRate(*result.frameRate);
  }

  const std::filesystem::path sourceFolder = file.parent_path();
  settings.LastOpenPath = WithTrailingSeparator(sourceFolder.string());
  Call(hooks.saveSettings);

  if (settings.SetFolder == 1) {
    ChooseDestinationAutomatically(sourceFolder, settings, roots, hooks);
  }

  // Rounding decides the format: 25 gives PAL; 29.97 rounds to 30, and any rate not rounding to 25
  // counts as NTSC.
  const bool pal = std::lround(DefaultFrameRate()) == 25;
  log.LogMessage(LogCategory::Info, std::string("DVD-Video Format: ") + (pal ? "PAL" : "NTSC"),
                 colours::kDarkBlue);
  const std::string opened = DiscOpenedText(result.TitleSetsLoaded());
  if (hooks.showStatus) {
    hooks.showStatus(opened);
  }
  log.LogMessage(LogCategory::Info, opened, colours::kDarkBlue);
  return result;
}

}  // namespace tarvella

// SPDX-License-Identifier: GPL-2.0-or-later
#include "engine/engine.h"

#include "engine/disc_open.h"
#include "ifo/ifo_loader.h"
#include "media/frame_rate.h"
#include "platform/drive_roots.h"
#include "platform/native_path.h"
#include "project/automatic_destination.h"
#include "settings/path_shortening.h"
#include "settings/settings_persistence.h"
#include "settings/settings_warnings.h"

namespace tarvella {

namespace {

// The status panel that disc messages go to.
constexpr int kStatusPanelDisc = 0;
// The caption of plain messages.
constexpr std::string_view kApplicationTitle = "Tarvella";
// With this SetFolder value the project folder gains a subfolder named after the source; SetFolder
// 1 instead chooses the destination when a disc opens.
constexpr int kSetFolderBySourceName = 2;

}  // namespace

// The log's callbacks read settings_, the project folder and aborted_ through this at each call,
// so they follow later changes.
Engine::Engine(Host& host, SettingsStore& store, const DriveRoots& roots, Options options)
    : host_(host),
      store_(store),
      roots_(roots),
      options_(options),
      log_(host, LogContext{
                     .auto_save_log = [this] { return settings_.AutoSaveLog; },
                     .project_folder = [this] { return ProjectFolder(); },
                     .aborted = [this] { return aborted_.load(); },
                 }) {}

// A load failure is kept in unread_settings_, and SaveSettings then writes nothing outside batch
// mode.
void Engine::LoadSettings() {
  const SettingsLoadResult loaded =
      LoadSettingsWithOverrides(store_, settings_, options_.batchMode, options_.overrides);
  unread_settings_ = loaded.failure;
  batchSourceFile_ = loaded.batchSourceFile;
  if (const auto warning = SettingsLoadWarning(loaded)) {
    log_.LogMessage(LogCategory::Warning, *warning, colours::kRed);
  }
}

// Both refusals log a warning and return false; the refused case still shows the destination
// label.
bool Engine::SaveSettings() {
  if (unread_settings_ && !options_.batchMode) {
    ShowSavedDestination(settings_, options_.batchMode, DestinationLabel());
    WarnSettingsNotSaved(unread_settings_);
    return false;
  }
  if (!tarvella::SaveSettings(store_, settings_, options_.batchMode, DestinationLabel())) {
    WarnSettingsNotSaved(store_.LastFailure());
    return false;
  }
  return true;
}

DestinationDisplay Engine::DestinationLabel() {
  return [this](std::string_view label) { host_.ShowDestination(label); };
}

void Engine::WarnSettingsNotSaved(const std::optional<SettingsStoreFailure>& failure) {
  log_.LogMessage(LogCategory::Warning, UnsavedSettingsWarning(failure), colours::kRed);
}

// The previous disc and palette are reset before loading, so an unrecognised file leaves no disc
// loaded.
bool Engine::OpenDisc(const std::filesystem::path& ifoFile) {
  // The disc loaded before goes first, whatever this file turns out to be.
  ifo_ = IfoSet{};
  palette_ = DefaultSubpicturePalette();

  const DiscOpenHooks hooks{
      .saveSettings = [this] { SaveSettings(); },
      .reloadSettings = [this] { LoadSettings(); },
      .showStatus = [this](std::string_view text) { host_.SetStatus(kStatusPanelDisc, text); },
      .showDestination = [this](std::string_view text) { host_.ShowDestination(text); },
  };
  IfoLoadResult loaded = tarvella::OpenDisc(ifoFile, settings_, roots_, log_, hooks);
  if (!loaded.recognised) {
    host_.ShowMessage(kUnrecognisedIfoMessage, kApplicationTitle, MessageIcon::None);
    return false;
  }
  ifo_ = std::move(loaded.set);
  ifoFile_ = ifoFile;
  // A disc without a picture size keeps the one set before.
  if (loaded.pictureSize) {
    pictureSize_ = *loaded.pictureSize;
  }
  palette_ = loaded.palette;
  // The VTS list is built with the title mode and the default frame rate that OpenDisc may just
  // have changed.
  RefreshVtsList();
  host_.ShowSource(ShortenPathForLabel(settings_.LastOpenPath, kPathLabelLength));
  return true;
}

void Engine::RefreshVtsList() {
  vts_.Refresh(settings_.TitleMode, ifo_, DefaultFrameRate());
}

// The result always ends in a separator; with SetFolder 2 a destination "out" becomes "out/" plus
// the name taken from the source path, then a separator.
std::filesystem::path Engine::ProjectFolder() const {
  std::filesystem::path folder(settings_.LastOpenProjectPath);
  if (settings_.SetFolder == kSetFolderBySourceName) {
    folder /= ProjectNameFromSource(std::filesystem::path(settings_.LastOpenPath), roots_);
  }
  return WithTrailingSeparator(folder.string());
}

}  // namespace tarvella

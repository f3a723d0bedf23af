// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <atomic>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/host.h"
#include "engine/log_model.h"
#include "engine/run_progress.h"
#include "engine/vts_list.h"
#include "ifo/ifo_entry.h"
#include "ifo/subpicture_palette.h"
#include "ifo/video_attributes.h"
#include "platform/settings_store.h"
#include "project/output_failures.h"
#include "settings/setting_overrides.h"
#include "settings/settings_persistence.h"
#include "settings/settings_record.h"
#include "vob/source_damage.h"

namespace tarvella {

class DriveRoots;

// The process-wide owner of the loaded disc, the settings, the log and the
// run state. Everything it shows goes through its Host.
class Engine {
 public:
  struct Options {
    // Started by the batch runner: the settings come from the batch key and
    // are never written, closing message boxes are not shown.
    bool batchMode = false;
    // Options set for this session only (`--set`): they stay over every
    // load of the settings, and a save stores them like any change.
    std::vector<SettingOverride> overrides;
  };

  Engine(Host& host, SettingsStore& store, const DriveRoots& roots, Options options);

  // What the main window's first show does: reads the settings, with the
  // session's overrides on top (as every later reload does). Settings
  // that exist but cannot be read leave every option at its default, with a
  // warning in the log.
  void LoadSettings();

  // Writes the stored options. Refused while the options are defaults that
  // stand in for settings the last load could not read, since they would
  // replace every stored value. False, with a warning in the log, when the
  // settings were not saved; true in batch mode, which writes nothing.
  bool SaveSettings();

  // Loads VIDEO_TS.IFO and every title set it names, or one title set from
  // its IFO, in place of the disc loaded before. False when the file is
  // not an IFO file; the host has then shown why and the earlier disc is
  // gone.
  bool OpenDisc(const std::filesystem::path& ifoFile);

  const IfoSet& Ifo() const { return ifo_; }
  // The disc's picture size and current subpicture palette (from its
  // title-set menus).
  PictureSize DiscPictureSize() const { return pictureSize_; }
  const RgbPalette& Palette() const { return palette_; }

  // The file the disc was opened from; empty before the first disc.
  const std::filesystem::path& IfoFile() const { return ifoFile_; }

  Host& host() { return host_; }
  bool BatchMode() const { return options_.batchMode; }
  // The batch runner has taken over this process: from now on the settings
  // come from the batch key and are never written. There is no way back.
  void EnterBatchMode() { options_.batchMode = true; }
  // The project's VIDEO_TS.IFO ("OpenPath" of the batch key), as the last
  // load in batch mode read it.
  const std::optional<std::string>& BatchSourceFile() const { return batchSourceFile_; }

  // The output files of the current run that could not be written.
  OutputFailures& Failures() { return failures_; }
  const OutputFailures& Failures() const { return failures_; }
  // What the current run found damaged in the source's VOB files.
  SourceDamage& Damage() { return damage_; }
  const SourceDamage& Damage() const { return damage_; }

  // The total progress bar of the current run.
  RunProgress& Progress() { return progress_; }

  // The rows of the loaded disc's IFO entries.
  const VtsList& Vts() const { return vts_; }
  // Recomputes the Main mode flags from `TitleMode` and the loaded disc, at
  // the current frame rate: a disc load and a confirmed options dialog do.
  void RefreshVtsList();

  SettingsRecord& Settings() { return settings_; }
  const SettingsRecord& Settings() const { return settings_; }
  LogModel& Log() { return log_; }

  // Where the project is written: the destination, with the project name
  // appended when `SetFolder` is 2, always ending in a separator.
  std::filesystem::path ProjectFolder() const;

  bool Aborted() const { return aborted_; }
  // Cancel: the remaining steps of a run are skipped; only red lines still
  // reach the log list.
  void Abort() { aborted_ = true; }
  // Start clears Cancel.
  void ClearAbort() { aborted_ = false; }

 private:
  void WarnSettingsNotSaved(const std::optional<SettingsStoreFailure>& failure);
  // The destination label of the window, where a save shows the destination.
  DestinationDisplay DestinationLabel();

  Host& host_;
  SettingsStore& store_;
  const DriveRoots& roots_;
  Options options_;
  SettingsRecord settings_;
  // Why the last load could not read the settings; saves wait for a load
  // that reads them.
  std::optional<SettingsStoreFailure> unread_settings_;
  LogModel log_;
  RunProgress progress_{host_};
  std::filesystem::path ifoFile_;
  IfoSet ifo_;
  VtsList vts_;
  OutputFailures failures_{log_};
  SourceDamage damage_;
  PictureSize pictureSize_{720, 576};
  RgbPalette palette_ = DefaultSubpicturePalette();
  // Set by the window's thread while the run's thread reads it.
  std::atomic<bool> aborted_ = false;
  std::optional<std::string> batchSourceFile_;
};

}  // namespace tarvella

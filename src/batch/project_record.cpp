// SPDX-License-Identifier: GPL-2.0-or-later
#include "batch/project_record.h"

#include <optional>

#include "platform/default_paths.h"
#include "platform/native_path.h"
#include "project/automatic_destination.h"
#include "settings/settings_persistence.h"

namespace tarvella {

// Starts from a fresh record: fields not set here keep SettingsRecord's own initial values, and
// only AutoSaveLog is taken from `previous`.
SettingsRecord ProjectDefaults(const SettingsRecord& previous) {
  SettingsRecord defaults;
  defaults.ExtractMenus = true;
  defaults.ExtractTitles = true;
  defaults.MenuMode = 4;
  defaults.MenuPTSMode = 1;
  defaults.TitleMode = 4;
  defaults.TitlePTSMode = 1;
  defaults.LastOpenProjectPath = DefaultFolderNamed(kFallbackProjectName);
  defaults.DeletePCM = true;
  defaults.ShowErrorMsg = false;
  defaults.TitleMakeSup = true;
  defaults.RLECompression = true;
  defaults.AddSE = false;
  defaults.SUPMode = 2;
  defaults.Scenarist.clear();
  defaults.RunScenarist = false;
  defaults.ScenaristVersion = 3;
  defaults.CorrectAC3Header = true;
  defaults.ScriptNameAsFolder = true;
  defaults.ActivePage = 0;
  defaults.FolderHistory.clear();
  defaults.SetFolder = 1;
  defaults.FullScan = false;
  defaults.CellSeamlessFlag = 0;
  defaults.MemoryManager = 1;
  defaults.AutoSaveLog = previous.AutoSaveLog;
  return defaults;
}

ProjectRecordRead ReadProjectRecord(SettingsStore& store, std::string_view keyPath,
                                    ProjectRecord& record, bool withOpenPath) {
  ProjectRecordRead read;
  // A copy of the incoming options, so AutoSaveLog survives when a failure replaces the record
  // with defaults.
  const SettingsRecord before = record.options;
  const auto key = store.OpenKey(keyPath, /*create=*/false);
  if (key == nullptr) {
    record.options = ProjectDefaults(before);
    // The init-statement fetches the failure before the condition is tested; `failure` is used
    // only in the branch where LastReadFailed holds.
    if (const auto failure = store.LastFailure(); store.LastReadFailed()) {
      // Settings that cannot be read are no first start: nothing may take
      // them for missing and save defaults over them.
      read.status = ProjectRecordRead::Status::Damaged;
      read.problem = "The options key " + std::string(keyPath) + " cannot be read from " +
                     failure->location + ": " + failure->reason + ".";
      return read;
    }
    // An absent key that is no read failure counts as NoKey, which callers can tell apart from
    // Damaged.
    read.status = ProjectRecordRead::Status::NoKey;
    read.problem = "The options key " + std::string(keyPath) + " is missing.";
    return read;
  }
  std::optional<std::string> openPath;
  std::string failedValue;
  // "OpenPath" is requested only with withOpenPath; failedValue receives the name of the value
  // that failed.
  if (!ReadStoredOptions(*key, record.options, withOpenPath ? &openPath : nullptr, &failedValue)) {
    read.status = ProjectRecordRead::Status::Damaged;
    read.problem = "The value " + failedValue + " of the options key " + std::string(keyPath) +
                   " is missing or of the wrong type.";
    // Defaults replace whatever ReadStoredOptions had filled in, so the record never mixes read
    // and default values.
    record.options = ProjectDefaults(before);
    return read;
  }
  // Without withOpenPath, openPath stays empty and record.openPath keeps its earlier value.
  if (openPath) {
    record.openPath = std::move(*openPath);
  }
  read.status = ProjectRecordRead::Status::Read;
  return read;
}

bool WriteProjectRecord(SettingsStore& store, std::string_view keyPath,
                        const ProjectRecord& record) {
  const auto key = store.OpenKey(keyPath, /*create=*/true);
  if (key == nullptr) {
    return false;
  }
  // Works on a copy, so the adjustments below leave the caller's record unchanged.
  SettingsRecord options = record.options;
  options.LastOpenProjectPath = WithTrailingSeparator(std::move(options.LastOpenProjectPath));
  // Always stored as shown, whatever the record held.
  options.LogVisible = true;
  key->WriteString("Version", "3.0");
  WriteStoredOptions(*key, options, &record.openPath);
  return key->Flush();
}

}  // namespace tarvella

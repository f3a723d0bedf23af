// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/settings_store.h"
#include "settings/settings_record.h"

namespace tarvella {

// Shows the destination, shortened for its label, where the user sees it;
// empty shows nothing.
using DestinationDisplay = std::function<void(std::string_view label)>;

enum class SettingsLoadStatus {
  Loaded,
  NoKey,  // first start: every option at its default
  Reset,  // a value was missing or of the wrong type: every option at its default
  // The settings exist but could not be read: every option at its default,
  // and saving them would replace what could not be read.
  Unreadable,
  // The settings file was damaged: every option at its default; the store
  // kept the damaged file aside (see `damaged`) and a save replaces it.
  Damaged,
};

struct SettingsLoadResult {
  SettingsLoadStatus status = SettingsLoadStatus::NoKey;
  // Why, when the status is Unreadable.
  std::optional<SettingsStoreFailure> failure;
  // Where the damaged file was kept, when the status is Damaged.
  std::optional<DamagedSettingsFile> damaged;
  // "OpenPath" of the batch key, the project's VIDEO_TS.IFO; set only when
  // a batch-mode load got that far.
  std::optional<std::string> batchSourceFile;
};

// Fills the record from the settings key, or from the batch key in batch
// mode. Options that are not stored return to their defaults; the source
// path survives a successful load only. The reading is all or nothing: a
// missing or mistyped value puts every option back to its default. Only a
// missing string is no error; it reads as empty.
SettingsLoadResult LoadSettings(SettingsStore& store, SettingsRecord& record, bool batchMode);

// Writes the stored options and shows the destination (when there is a
// display). The destination gets its final separator first. In batch
// mode the settings belong to the batch runner: the destination is shown and
// nothing is written. False when the store could not take every value.
bool SaveSettings(SettingsStore& store, SettingsRecord& record, bool batchMode,
                  const DestinationDisplay& showDestination);

// What a save does before it writes: outside batch mode the destination
// gets its final separator; it is shown (when there is a display). For
// a caller that may not write but must show what a save shows.
void ShowSavedDestination(SettingsRecord& record, bool batchMode,
                          const DestinationDisplay& showDestination);

// Whether saving writes the option of that name: the stored subset, with
// "LastFolder" standing for the folder history.
bool IsStoredOption(std::string_view name);

// The stored options in their reading order, shared with the batch runner's
// project records. "OpenPath" is read only when openPath is given and set
// only when reached. False at the first missing or mistyped value, whose
// name goes to `failedValue` when given; the record then holds what was
// read before it.
bool ReadStoredOptions(const SettingsKey& key, SettingsRecord& record,
                       std::optional<std::string>* openPath, std::string* failedValue = nullptr);

// The stored options in their writing order; "OpenPath" between
// `TitleMakeSup` and `MenuMode` when given. Writes neither "Version" nor the
// destination's separator: the callers differ there.
void WriteStoredOptions(SettingsKey& key, const SettingsRecord& record,
                        const std::string* openPath);

}  // namespace tarvella

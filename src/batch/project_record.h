// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <string>
#include <string_view>

#include "platform/settings_store.h"
#include "settings/settings_record.h"

namespace tarvella {

// A project's options as the main program reads them from the hand-over
// key: its stored options plus "OpenPath", the real path of the project's
// VIDEO_TS.IFO (in whatever case the disc's copy has it).
struct ProjectRecord {
  SettingsRecord options;
  std::string openPath;
};

// The options a project starts from when no template was ever saved.
// `AutoSaveLog` keeps the value `previous` has.
SettingsRecord ProjectDefaults(const SettingsRecord& previous = {});

// How a read went. Anything but Read leaves the project defaults in the
// record; `problem` then says which key and value failed, in words the log
// and a failed project can show.
struct ProjectRecordRead {
  enum class Status { Read, NoKey, Damaged };
  Status status = Status::NoKey;
  std::string problem;

  bool whole() const { return status == Status::Read; }
};

// Reads the record under `keyPath`. With `withOpenPath`, "OpenPath" is
// read as well, between `TitleMakeSup` and `MenuMode`, and counts like
// every other value.
ProjectRecordRead ReadProjectRecord(SettingsStore& store, std::string_view keyPath,
                                    ProjectRecord& record, bool withOpenPath);

// Writes the record under `keyPath`, creating the key: "Version" "3.0",
// the stored options with the destination ending in a separator, the log
// window shown, and "OpenPath". False when the store did not take it.
bool WriteProjectRecord(SettingsStore& store, std::string_view keyPath,
                        const ProjectRecord& record);

}  // namespace tarvella

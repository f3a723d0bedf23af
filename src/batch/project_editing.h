// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "batch/project_list.h"
#include "batch/project_record.h"
#include "platform/drive_roots.h"
#include "platform/settings_store.h"

namespace tarvella {

// What adding a project, editing its options and changing its source have
// in common: the options are read, made to fit the project's source, shown
// to the user (by the window, when it wants to), settled and written. A
// destination another line already has is refused before anything is
// written, since each run empties its destination first.

// The folder of an IFO file, with a final separator.
std::string SourceFolderOf(const std::filesystem::path& ifo);

// Before the options are shown: they belong to the project's source, and
// with `SetFolder` 1 the destination is chosen automatically and joins the
// folder history.
void PrepareProjectOptions(SettingsRecord& options, std::string_view sourceFolder,
                           const DriveRoots& roots);

// After the options were shown: the destination ends in a separator; with
// `SetFolder` 1 it is chosen automatically once more, whatever the dialog
// left there.
void SettleProjectOptions(SettingsRecord& options, std::string_view sourceFolder,
                          const DriveRoots& roots);

// Adds a line for the record's project (source: the folder of its
// "OpenPath") and writes the record under the line's new number. The index
// of the line, or why it was refused.
std::variant<std::size_t, std::string> AddProject(ProjectList& list, SettingsStore& store,
                                                  const ProjectRecord& record);

// Writes the line's record and shows its destination in the line. Why not,
// when another line has that destination.
std::optional<std::string> StoreProjectOptions(ProjectList& list, std::size_t index,
                                               SettingsStore& store, const ProjectRecord& record);

// Gives the line the source of that IFO. The record takes the IFO's path
// and, with `SetFolder` 1, the destination chosen for the new source; a
// record that cannot be read keeps its damage and only takes the path.
// Why not, when the new destination is another line's.
std::optional<std::string> ChangeProjectSource(ProjectList& list, std::size_t index,
                                               SettingsStore& store,
                                               const std::filesystem::path& ifo,
                                               const DriveRoots& roots);

}  // namespace tarvella

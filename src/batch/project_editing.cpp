// SPDX-License-Identifier: GPL-2.0-or-later
#include "batch/project_editing.h"

#include "batch/batch_keys.h"
#include "platform/native_path.h"
#include "project/automatic_destination.h"

namespace tarvella {
namespace {

// Creates, re-points and stores batch projects, each a ProjectList entry plus a record kept under
// a key built from its number. Prepare and Settle derive the source and destination folders.
// AddProject and StoreProjectOptions check for a destination conflict before writing anything.
// ChangeProjectSource chains them for a new IFO. A SetFolder value of 1 selects the automatic
// destination.
constexpr int kAutomaticDestination = 1;

void SetAutomaticDestination(SettingsRecord& options, std::string_view sourceFolder,
                             const DriveRoots& roots) {
  std::string destination = AutomaticDestination(std::filesystem::path(sourceFolder), roots);
  if (destination.empty()) {
    return;  // no fixed volume: the destination stays as it was
  }
  options.LastOpenProjectPath = destination;
  AddToFolderHistory(options, destination);
}

}  // namespace

std::string SourceFolderOf(const std::filesystem::path& ifo) {
  // The project's source is the IFO's parent folder, passed through WithTrailingSeparator.
  return WithTrailingSeparator(ifo.parent_path().string());
}

void PrepareProjectOptions(SettingsRecord& options, std::string_view sourceFolder,
                           const DriveRoots& roots) {
  options.LastOpenPath = std::string(sourceFolder);
  if (options.SetFolder == kAutomaticDestination) {
    SetAutomaticDestination(options, sourceFolder, roots);
  }
}

void SettleProjectOptions(SettingsRecord& options, std::string_view sourceFolder,
                          const DriveRoots& roots) {
  // The typed destination is normalised first; with automatic destination on, a derived non-empty
  // destination then replaces it.
  options.LastOpenProjectPath = WithTrailingSeparator(std::move(options.LastOpenProjectPath));
  if (options.SetFolder == kAutomaticDestination) {
    SetAutomaticDestination(options, sourceFolder, roots);
  }
}

std::variant<std::size_t, std::string> AddProject(ProjectList& list, SettingsStore& store,
                                                  const ProjectRecord& record) {
  const std::string& destination = record.options.LastOpenProjectPath;
  // The conflict check comes before Add and the write, so a refused project changes neither the
  // list nor the store.
  if (auto conflict = list.DestinationConflict(destination)) {
    return std::move(*conflict);
  }
  const std::size_t index =
      list.Add(SourceFolderOf(std::filesystem::path(record.openPath)), destination);
  WriteProjectRecord(store, ProjectRecordKey(list.at(index).number), record);
  return index;
}

std::optional<std::string> StoreProjectOptions(ProjectList& list, std::size_t index,
                                               SettingsStore& store, const ProjectRecord& record) {
  const std::string& destination = record.options.LastOpenProjectPath;
  if (auto conflict = list.DestinationConflict(destination, index)) {
    return conflict;
  }
  // The record is written before the list's destination changes; on a conflict neither happens.
  WriteProjectRecord(store, ProjectRecordKey(list.at(index).number), record);
  list.SetDestination(index, destination);
  return std::nullopt;
}

std::optional<std::string> ChangeProjectSource(ProjectList& list, std::size_t index,
                                               SettingsStore& store,
                                               const std::filesystem::path& ifo,
                                               const DriveRoots& roots) {
  const std::string source = SourceFolderOf(ifo);
  const std::string key = ProjectRecordKey(list.at(index).number);
  ProjectRecord record;
  // If the record can't be read whole, only OpenPath is written (the key is created if needed) and
  // the source is changed, without any destination check.
  if (!ReadProjectRecord(store, key, record, /*withOpenPath=*/true).whole()) {
    if (auto open = store.OpenKey(key, /*create=*/true)) {
      open->WriteString("OpenPath", ifo.string());
      open->Flush();
    }
    list.SetSource(index, source);
    return std::nullopt;
  }
  // A readable record is derived again for the new source, as a new project's would be, and stored
  // under the same conflict check; a refusal keeps the old source.
  record.openPath = ifo.string();
  PrepareProjectOptions(record.options, source, roots);
  SettleProjectOptions(record.options, source, roots);
  if (auto refused = StoreProjectOptions(list, index, store, record)) {
    return refused;
  }
  list.SetSource(index, source);
  return std::nullopt;
}

}  // namespace tarvella

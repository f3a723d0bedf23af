// SPDX-License-Identifier: GPL-2.0-or-later
#include "batch/project_list_storage.h"

#include <optional>
#include <string>
#include <vector>

#include "batch/batch_keys.h"
#include "batch/project_label.h"

namespace tarvella {
namespace {

// Value name prefixes, indexed by value number minus one: 1 source, 2 destination, 3 number, 4
// state.
constexpr std::string_view kItemValues[] = {"Item1_", "Item2_", "Item3_", "Item4_"};

std::string ItemValue(int value, int line) {
  return std::string(kItemValues[value - 1]) + std::to_string(line);
}

// Stored state numbers, in the enumeration's order.
constexpr int kHighestStateNumber = static_cast<int>(ProjectState::Failed);

ProjectState StateFromNumber(const ReadResult<std::int32_t>& stored) {
  if (!stored.ok() || stored.value < 0 || stored.value > kHighestStateNumber) {
    return ProjectState::ToDo;
  }
  const auto state = static_cast<ProjectState>(stored.value);
  // Nothing runs while the list is being loaded: the runner that stored
  // this died during the run.
  return state == ProjectState::Running ? ProjectState::Aborted : state;
}

// None when the value cannot be read, so a missing flag can be told apart from a stored 0; any
// nonzero number reads as true.
std::optional<bool> ReadFlag(const SettingsKey& key, std::string_view name) {
  const auto read = key.ReadInteger(name);
  if (!read.ok()) {
    return std::nullopt;
  }
  return read.value != 0;
}

// Source, destination and number must all read; the state is read afterwards and cannot drop the
// line.
std::optional<BatchProject> ReadLine(const SettingsKey& key, int line) {
  auto source = key.ReadString(ItemValue(1, line));
  auto destination = key.ReadString(ItemValue(2, line));
  const auto number = key.ReadInteger(ItemValue(3, line));
  if (!source.ok() || !destination.ok() || !number.ok()) {
    return std::nullopt;
  }
  BatchProject project;
  project.number = number.value;
  // The label is taken before source.value is moved into the project.
  project.label = ProjectLabel(source.value);
  project.sourceFolder = std::move(source.value);
  project.destinationFolder = std::move(destination.value);
  project.state = StateFromNumber(key.ReadInteger(ItemValue(4, line)));
  return project;
}

// The lines as far as they can be read; false when one could not.
bool ReadLines(const SettingsKey& key, std::vector<BatchProject>& projects) {
  // A count of 0 or below reads no lines and still succeeds.
  const auto count = key.ReadInteger("ItemsCount");
  if (!count.ok()) {
    return false;
  }
  for (int line = 1; line <= count.value; ++line) {
    auto project = ReadLine(key, line);
    if (!project) {
      // Reading stops at the first unreadable line; lines already pushed stay in `projects`.
      return false;
    }
    projects.push_back(std::move(*project));
  }
  return true;
}

// How many lines the stored list had before this save.
int StoredLineCount(const SettingsKey& key) {
  // A missing count counts as 0, so that save deletes no old line values.
  const auto count = key.ReadInteger("ItemsCount");
  return count.ok() ? count.value : 0;
}

}  // namespace

StoredProjectList LoadProjectList(SettingsStore& store) {
  StoredProjectList list;
  // Opened without creating, so loading never makes the key; a missing key gives an empty list
  // with every box off.
  const auto key = store.OpenKey(kBatchListKey, /*create=*/false);
  if (key == nullptr) {
    return list;
  }
  const auto showOptions = ReadFlag(*key, "ShowOptions");
  std::vector<BatchProject> projects;
  // The && short-circuits: when "ShowOptions" is missing, no line is read at all.
  const bool linesRead = showOptions && ReadLines(*key, projects);
  // The list is built from whatever lines were read, even after a failure, so new numbers continue
  // above theirs.
  list.projects = ProjectList(std::move(projects));
  if (!linesRead) {
    return list;
  }
  const auto shutDownPC = ReadFlag(*key, "ShutDownPC");
  const auto showLog = ReadFlag(*key, "ShowLog");
  // The three boxes are set together only when all three flags read; otherwise all stay off.
  if (shutDownPC && showLog) {
    list.showOptions = *showOptions;
    list.shutDownPC = *shutDownPC;
    list.showLog = *showLog;
  }
  return list;
}

bool SaveProjectList(SettingsStore& store, const StoredProjectList& list) {
  const auto key = store.OpenKey(kBatchListKey, /*create=*/true);
  if (key == nullptr) {
    return false;
  }
  // Read before "ItemsCount" is overwritten below, so the old line count is still known.
  const int previousCount = StoredLineCount(*key);
  const auto& projects = list.projects.Projects();
  const int count = static_cast<int>(projects.size());
  key->WriteString("Version", "1.0");
  key->WriteInteger("ShowOptions", list.showOptions ? 1 : 0);
  key->WriteInteger("ItemsCount", count);
  for (int line = 1; line <= count; ++line) {
    const BatchProject& project = projects[static_cast<std::size_t>(line - 1)];
    key->WriteString(ItemValue(1, line), project.sourceFolder);
    key->WriteString(ItemValue(2, line), project.destinationFolder);
    key->WriteInteger(ItemValue(3, line), project.number);
    key->WriteInteger(ItemValue(4, line), static_cast<std::int32_t>(project.state));
  }
  for (int line = count + 1; line <= previousCount; ++line) {
    for (int value = 1; value <= 4; ++value) {
      key->DeleteValue(ItemValue(value, line));
    }
  }
  key->WriteInteger("ShutDownPC", list.shutDownPC ? 1 : 0);
  key->WriteInteger("ShowLog", list.showLog ? 1 : 0);
  // The result is whatever Flush reports.
  return key->Flush();
}

}  // namespace tarvella

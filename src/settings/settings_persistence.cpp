// SPDX-License-Identifier: GPL-2.0-or-later
#include "settings/settings_persistence.h"

#include <algorithm>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "platform/native_path.h"
#include "settings/option_table.h"
#include "settings/path_shortening.h"
#include "settings/settings_keys.h"

namespace tarvella {
namespace {

// The stored options by name: what they hold and where the record keeps
// them comes from the option table. Booleans and integers are stored as
// 32-bit integers, texts as strings.

// Read and written in this order, before the folder history.
constexpr std::string_view kOptionsBeforeHistory[] = {
    "ExtractMenus",       "ExtractTitles",       "CorrectAC3Header",
    "DeletePCM",          "LastOpenProjectPath", "SetFolder",
    "ScriptNameAsFolder", "ShowErrorMsg",        "AddSE",
    "FullScan",           "CellSeamlessFlag",    "SUPMode",
    "RLECompression",     "Scenarist",           "RunScenarist",
    "ScenaristVersion",   "ActivePage",
};

// After the folder history, before "OpenPath".
constexpr std::string_view kOptionsAfterHistory[] = {
    "LogVisible",
    "TitleMakeSup",
};

// Reading and writing take the last ones in different orders.
constexpr std::string_view kLastOptionsRead[] = {
    "TitleMode",     "TitlePTSMode",          "MenuMode", "MenuPTSMode", "AutoSaveLog",
    "MemoryManager", "ScenaristProjectFolder"};

// These are the same names as kLastOptionsRead, with the Menu and Title pairs swapped.
// IsStoredOption therefore checks only the reading list.
constexpr std::string_view kLastOptionsWritten[] = {
    "MenuMode",      "MenuPTSMode",           "TitleMode", "TitlePTSMode", "AutoSaveLog",
    "MemoryManager", "ScenaristProjectFolder"};

constexpr std::string_view kFolderCountName = "FolderCount";
// The folder history's entries are this name and their position.
constexpr std::string_view kFolderHistoryName = "LastFolder";
constexpr std::string_view kOpenPathName = "OpenPath";

// No save writes a history this long; a count beyond it is damage, and
// following it would fill memory with empty entries.
constexpr int kFolderHistoryLimit = 10000;

// Positions start at 1, so position 3 gives "LastFolder3".
std::string FolderValueName(int position) {
  return std::string(kFolderHistoryName) + std::to_string(position);
}

// A missing string is the one read that is no error.
bool ReadText(const SettingsKey& key, std::string_view name, std::string& text) {
  // Only WrongType fails. Any other status, missing included, takes read.value, which is how a
  // missing string reads as empty.
  auto read = key.ReadString(name);
  if (read.status == ReadStatus::WrongType) {
    return false;
  }
  text = std::move(read.value);
  return true;
}

// Every stored name is one of the table's.
const OptionField& FieldOf(std::string_view name) {
  // The names come from the constant lists above, so a name not found in the table is a
  // programming error, not bad stored data.
  const OptionEntry* option = FindOption(name);
  if (option == nullptr) {
    throw std::logic_error("no option table entry for the stored option " + std::string(name));
  }
  return option->field;
}

bool ReadOption(const SettingsKey& key, std::string_view name, SettingsRecord& record) {
  return std::visit(
      [&](auto field) {
        auto& value = record.*field;
        using Value = std::decay_t<decltype(value)>;
        if constexpr (std::is_same_v<Value, std::string>) {
          return ReadText(key, name, value);
        } else if constexpr (std::is_same_v<Value, std::vector<std::string>>) {
          // The lists never name "LastFolder". If they did, this false would fail the read.
          return false;  // the folder history has a form of its own
        } else {
          // Unlike texts, a number must read ok. A missing integer fails the whole load.
          const auto read = key.ReadInteger(name);
          if (!read.ok()) {
            return false;
          }
          if constexpr (std::is_same_v<Value, bool>) {
            // Any non-zero stored integer reads as true. Integers and colours take the value
            // through a cast.
            value = read.value != 0;
          } else {
            value = static_cast<Value>(read.value);
          }
          return true;
        }
      },
      FieldOf(name));
}

// False after naming the value that failed, when there is a place for it.
bool Failed(std::string_view name, std::string* failedValue) {
  if (failedValue != nullptr) {
    *failedValue = name;
  }
  return false;
}

bool ReadOptions(const SettingsKey& key, std::span<const std::string_view> names,
                 SettingsRecord& record, std::string* failedValue) {
  for (const std::string_view name : names) {
    if (!ReadOption(key, name, record)) {
      // The read stops at the first failure, and the fields read before it keep their new values.
      return Failed(name, failedValue);
    }
  }
  return true;
}

bool ReadFolderHistory(const SettingsKey& key, SettingsRecord& record, std::string* failedValue) {
  const auto count = key.ReadInteger(kFolderCountName);
  // The count is checked before the history is cleared, so a bad count leaves the old history in
  // the record. A negative count passes and gives an empty history.
  if (!count.ok() || count.value > kFolderHistoryLimit) {
    return Failed(kFolderCountName, failedValue);
  }
  record.FolderHistory.clear();
  for (int position = 1; position <= count.value; ++position) {
    std::string folder;
    // An entry that is missing is kept as an empty folder. Only a non-string entry fails.
    if (!ReadText(key, FolderValueName(position), folder)) {
      return Failed(FolderValueName(position), failedValue);
    }
    record.FolderHistory.push_back(std::move(folder));
  }
  return true;
}

void WriteOptions(SettingsKey& key, std::span<const std::string_view> names,
                  const SettingsRecord& record) {
  for (const std::string_view name : names) {
    std::visit(
        [&](auto field) {
          const auto& value = record.*field;
          using Value = std::decay_t<decltype(value)>;
          if constexpr (std::is_same_v<Value, std::string>) {
            key.WriteString(name, value);
          } else if constexpr (!std::is_same_v<Value, std::vector<std::string>>) {
            // Booleans are written as 1 or 0 through the cast. The folder history's vector is
            // skipped here and written by WriteFolderHistory.
            key.WriteInteger(name, static_cast<std::int32_t>(value));
          }
        },
        FieldOf(name));
  }
}

// Empty entries are left out, so the numbering has no gaps.
void WriteFolderHistory(SettingsKey& key, const SettingsRecord& record) {
  // For example, {"A", "", "B"} writes LastFolder1 = "A", LastFolder2 = "B" and FolderCount = 2.
  int position = 0;
  for (const auto& folder : record.FolderHistory) {
    if (!folder.empty()) {
      key.WriteString(FolderValueName(++position), folder);
    }
  }
  key.WriteInteger(kFolderCountName, position);
}

bool Names(std::span<const std::string_view> names, std::string_view name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

}  // namespace

bool IsStoredOption(std::string_view name) {
  // The folder history is matched by its base name alone, not by the numbered value names.
  return name == kFolderHistoryName || Names(kOptionsBeforeHistory, name) ||
         Names(kOptionsAfterHistory, name) || Names(kLastOptionsRead, name);
}

bool ReadStoredOptions(const SettingsKey& key, SettingsRecord& record,
                       std::optional<std::string>* openPath, std::string* failedValue) {
  // The stored order is followed, and || stops at the first list that fails. Because of that, a
  // failure before "OpenPath" leaves *openPath untouched.
  if (!ReadOptions(key, kOptionsBeforeHistory, record, failedValue) ||
      !ReadFolderHistory(key, record, failedValue) ||
      !ReadOptions(key, kOptionsAfterHistory, record, failedValue)) {
    return false;
  }
  if (openPath != nullptr) {
    std::string file;
    if (!ReadText(key, kOpenPathName, file)) {
      return Failed(kOpenPathName, failedValue);
    }
    *openPath = std::move(file);
  }
  // The last options come after "OpenPath" whether or not it was asked for.
  return ReadOptions(key, kLastOptionsRead, record, failedValue);
}

void WriteStoredOptions(SettingsKey& key, const SettingsRecord& record,
                        const std::string* openPath) {
  WriteOptions(key, kOptionsBeforeHistory, record);
  WriteFolderHistory(key, record);
  WriteOptions(key, kOptionsAfterHistory, record);
  if (openPath != nullptr) {
    key.WriteString(kOpenPathName, *openPath);
  }
  WriteOptions(key, kLastOptionsWritten, record);
}

SettingsLoadResult LoadSettings(SettingsStore& store, SettingsRecord& record, bool batchMode) {
  // The source path is kept across the defaults here. The failure branches below call
  // ApplyDefaults again without keeping it, so it survives only a full load.
  std::string source = std::move(record.LastOpenPath);
  record.ApplyDefaults();
  record.LastOpenPath = std::move(source);

  SettingsLoadResult result;
  // Because create is false, a load never creates a key. The batch key is only ever read here.
  const auto key = store.OpenKey(batchMode ? kBatchActiveKey : kSettingsKey, /*create=*/false);
  if (key == nullptr) {
    // The failure causes are tried in order: an unreadable store, then a damaged file (whose
    // record goes into result.damaged), and otherwise no key.
    record.ApplyDefaults();
    if (store.LastReadFailed()) {
      result.status = SettingsLoadStatus::Unreadable;
      result.failure = store.LastFailure();
    } else if ((result.damaged = store.TakeDamagedFile())) {
      result.status = SettingsLoadStatus::Damaged;
    } else {
      result.status = SettingsLoadStatus::NoKey;
    }
    return result;
  }
  // Only in batch mode is "OpenPath" read, into result.batchSourceFile.
  if (!ReadStoredOptions(*key, record, batchMode ? &result.batchSourceFile : nullptr)) {
    // Values read before the failure are replaced, so the record is never left half loaded.
    record.ApplyDefaults();
    result.status = SettingsLoadStatus::Reset;
    return result;
  }
  result.status = SettingsLoadStatus::Loaded;
  return result;
}

void ShowSavedDestination(SettingsRecord& record, bool batchMode,
                          const DestinationDisplay& showDestination) {
  if (!batchMode) {
    // Only outside batch mode is the stored path changed. The label drops its final character when
    // shortening, and that character is the separator added here.
    record.LastOpenProjectPath = WithTrailingSeparator(std::move(record.LastOpenProjectPath));
  }
  if (showDestination) {
    showDestination(ShortenPathForLabel(record.LastOpenProjectPath, kSavedDestinationLabelLength));
  }
}

bool SaveSettings(SettingsStore& store, SettingsRecord& record, bool batchMode,
                  const DestinationDisplay& showDestination) {
  ShowSavedDestination(record, batchMode, showDestination);
  // The destination was already shown, so a batch-mode save reports success without opening any
  // key.
  if (batchMode) {
    return true;
  }
  const auto key = store.OpenKey(kSettingsKey, /*create=*/true);
  if (key == nullptr) {
    return false;
  }
  // "Version" is written ahead of the options. Passing null keeps "OpenPath" out of the main
  // program's save.
  key->WriteString("Version", "2.0");
  WriteStoredOptions(*key, record, nullptr);
  // Success rests on Flush alone, since the individual writes report nothing here.
  return key->Flush();
}

}  // namespace tarvella

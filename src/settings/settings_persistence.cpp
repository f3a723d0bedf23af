#include "settings/settings_persistence.h"

#include <algorithm>
#include <span>
#include <string_view>
#include <variant>

#include "platform/native_path.h"
#include "settings/path_shortening.h"
#include "settings/settings_keys.h"

namespace tarvella {
namespace {

// Booleans and integers are stored as 32-bit integers, texts as strings.
using OptionField =
    std::variant<bool SettingsRecord::*, int SettingsRecord::*, std::string SettingsRecord::*>;

struct StoredOption {
  std::string_view name;
  OptionField field;
};

// Read and written in this order, before the folder history.
const StoredOption kOptionsBeforeHistory[] = {
    {"ExtractMenus", &SettingsRecord::ExtractMenus},
    {"ExtractTitles", &SettingsRecord::ExtractTitles},
    {"CorrectAC3Header", &SettingsRecord::CorrectAC3Header},
    {"DeletePCM", &SettingsRecord::DeletePCM},
    {"LastOpenProjectPath", &SettingsRecord::LastOpenProjectPath},
    {"SetFolder", &SettingsRecord::SetFolder},
    {"ScriptNameAsFolder", &SettingsRecord::ScriptNameAsFolder},
    {"ShowErrorMsg", &SettingsRecord::ShowErrorMsg},
    {"AddSE", &SettingsRecord::AddSE},
    {"FullScan", &SettingsRecord::FullScan},
    {"CellSeamlessFlag", &SettingsRecord::CellSeamlessFlag},
    {"SUPMode", &SettingsRecord::SUPMode},
    {"RLECompression", &SettingsRecord::RLECompression},
    {"Scenarist", &SettingsRecord::Scenarist},
    {"RunScenarist", &SettingsRecord::RunScenarist},
    {"ScenaristVersion", &SettingsRecord::ScenaristVersion},
    {"ActivePage", &SettingsRecord::ActivePage},
};

// After the folder history, before "OpenPath".
const StoredOption kOptionsAfterHistory[] = {
    {"LogVisible", &SettingsRecord::LogVisible},
    {"TitleMakeSup", &SettingsRecord::TitleMakeSup},
};

// Reading and writing take the last ones in different orders.
const StoredOption kLastOptionsRead[] = {
    {"TitleMode", &SettingsRecord::TitleMode},
    {"TitlePTSMode", &SettingsRecord::TitlePTSMode},
    {"MenuMode", &SettingsRecord::MenuMode},
    {"MenuPTSMode", &SettingsRecord::MenuPTSMode},
    {"AutoSaveLog", &SettingsRecord::AutoSaveLog},
    {"MemoryManager", &SettingsRecord::MemoryManager},
};

const StoredOption kLastOptionsWritten[] = {
    {"MenuMode", &SettingsRecord::MenuMode},
    {"MenuPTSMode", &SettingsRecord::MenuPTSMode},
    {"TitleMode", &SettingsRecord::TitleMode},
    {"TitlePTSMode", &SettingsRecord::TitlePTSMode},
    {"AutoSaveLog", &SettingsRecord::AutoSaveLog},
    {"MemoryManager", &SettingsRecord::MemoryManager},
};

constexpr std::string_view kFolderCountName = "FolderCount";
// The folder history's entries are this name and their position.
constexpr std::string_view kFolderHistoryName = "LastFolder";
constexpr std::string_view kOpenPathName = "OpenPath";

// No save writes a history this long; a count beyond it is damage, and
// following it would fill memory with empty entries.
constexpr int kFolderHistoryLimit = 10000;

std::string FolderValueName(int position) {
  return std::string(kFolderHistoryName) + std::to_string(position);
}

// A missing string is the one read that is no error.
bool ReadText(const SettingsKey& key, std::string_view name, std::string& text) {
  auto read = key.ReadString(name);
  if (read.status == ReadStatus::WrongType) {
    return false;
  }
  text = std::move(read.value);
  return true;
}

bool ReadOption(const SettingsKey& key, const StoredOption& option, SettingsRecord& record) {
  if (const auto* text = std::get_if<std::string SettingsRecord::*>(&option.field)) {
    return ReadText(key, option.name, record.**text);
  }
  const auto read = key.ReadInteger(option.name);
  if (!read.ok()) {
    return false;
  }
  if (const auto* flag = std::get_if<bool SettingsRecord::*>(&option.field)) {
    record.** flag = read.value != 0;
  } else {
    record.*std::get<int SettingsRecord::*>(option.field) = read.value;
  }
  return true;
}

bool ReadOptions(const SettingsKey& key, std::span<const StoredOption> options,
                 SettingsRecord& record) {
  for (const auto& option : options) {
    if (!ReadOption(key, option, record)) {
      return false;
    }
  }
  return true;
}

bool ReadFolderHistory(const SettingsKey& key, SettingsRecord& record) {
  const auto count = key.ReadInteger(kFolderCountName);
  if (!count.ok() || count.value > kFolderHistoryLimit) {
    return false;
  }
  record.FolderHistory.clear();
  for (int position = 1; position <= count.value; ++position) {
    std::string folder;
    if (!ReadText(key, FolderValueName(position), folder)) {
      return false;
    }
    record.FolderHistory.push_back(std::move(folder));
  }
  return true;
}

void WriteOptions(SettingsKey& key, std::span<const StoredOption> options,
                  const SettingsRecord& record) {
  for (const auto& option : options) {
    std::visit(
        [&](auto field) {
          const auto& value = record.*field;
          if constexpr (std::is_same_v<std::decay_t<decltype(value)>, std::string>) {
            key.WriteString(option.name, value);
          } else {
            key.WriteInteger(option.name, static_cast<std::int32_t>(value));
          }
        },
        option.field);
  }
}

// Empty entries are left out, so the numbering has no gaps.
void WriteFolderHistory(SettingsKey& key, const SettingsRecord& record) {
  int position = 0;
  for (const auto& folder : record.FolderHistory) {
    if (!folder.empty()) {
      key.WriteString(FolderValueName(++position), folder);
    }
  }
  key.WriteInteger(kFolderCountName, position);
}

bool Names(std::span<const StoredOption> options, std::string_view name) {
  return std::any_of(options.begin(), options.end(),
                     [name](const StoredOption& option) { return option.name == name; });
}

}  // namespace

bool IsStoredOption(std::string_view name) {
  return name == kFolderHistoryName || Names(kOptionsBeforeHistory, name) ||
         Names(kOptionsAfterHistory, name) || Names(kLastOptionsRead, name);
}

bool ReadStoredOptions(const SettingsKey& key, SettingsRecord& record,
                       std::optional<std::string>* openPath) {
  if (!ReadOptions(key, kOptionsBeforeHistory, record) || !ReadFolderHistory(key, record) ||
      !ReadOptions(key, kOptionsAfterHistory, record)) {
    return false;
  }
  if (openPath != nullptr) {
    std::string file;
    if (!ReadText(key, kOpenPathName, file)) {
      return false;
    }
    *openPath = std::move(file);
  }
  return ReadOptions(key, kLastOptionsRead, record);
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
  std::string source = std::move(record.LastOpenPath);
  record.ApplyDefaults();
  record.LastOpenPath = std::move(source);

  SettingsLoadResult result;
  const auto key = store.OpenKey(batchMode ? kBatchActiveKey : kSettingsKey, /*create=*/false);
  if (key == nullptr) {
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
  if (!ReadStoredOptions(*key, record, batchMode ? &result.batchSourceFile : nullptr)) {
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
    record.LastOpenProjectPath = WithTrailingSeparator(std::move(record.LastOpenProjectPath));
  }
  if (showDestination) {
    showDestination(ShortenPathForLabel(record.LastOpenProjectPath, kSavedDestinationLabelLength));
  }
}

bool SaveSettings(SettingsStore& store, SettingsRecord& record, bool batchMode,
                  const DestinationDisplay& showDestination) {
  ShowSavedDestination(record, batchMode, showDestination);
  if (batchMode) {
    return true;
  }
  const auto key = store.OpenKey(kSettingsKey, /*create=*/true);
  if (key == nullptr) {
    return false;
  }
  key->WriteString("Version", "2.0");
  WriteStoredOptions(*key, record, nullptr);
  return key->Flush();
}

}  // namespace tarvella

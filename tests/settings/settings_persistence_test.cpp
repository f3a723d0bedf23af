// SPDX-License-Identifier: GPL-2.0-or-later
#include "settings/settings_persistence.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/memory_settings_store.h"
#include "platform/native_path.h"
#include "settings/settings_keys.h"
#include "settings/settings_record.h"
#include "support/recording_host.h"

#ifndef _WIN32
#include "platform/json_settings_store.h"
#include "support/config_folder.h"
#endif

namespace tarvella {
namespace {

using testing::RecordingHost;

// The settings rules must hold whichever store keeps the values, so every
// case runs against the in-memory store and against the per-user JSON file.
struct StoreKind {
  std::string name;
  std::function<std::unique_ptr<TreeSettingsStore>()> make;
};

void PrintTo(const StoreKind& kind, std::ostream* out) {
  *out << kind.name;
}

std::string Separator() {
  return std::string(1, kNativeSeparator);
}

// Every stored option away from its default, so that a reset shows.
SettingsRecord ChangedStoredOptions() {
  SettingsRecord record;
  record.ExtractMenus = false;
  record.ExtractTitles = false;
  record.CorrectAC3Header = false;
  record.DeletePCM = false;
  // The value already ends with a separator because a save appends one when it is missing, so the
  // loaded record can compare equal to this one.
  record.LastOpenProjectPath = "/srv/out" + Separator();
  record.SetFolder = 2;
  record.ScriptNameAsFolder = false;
  record.ShowErrorMsg = false;
  record.AddSE = true;
  record.FullScan = true;
  record.CellSeamlessFlag = 1;
  record.SUPMode = 0;
  record.RLECompression = false;
  record.Scenarist = "/opt/scenarist/Scenarist.exe";
  record.RunScenarist = true;
  record.ScenaristVersion = 4;
  record.ActivePage = 3;
  // No entry is empty, because a save drops empty history entries and the round trip would then
  // differ.
  record.FolderHistory = {"/srv/a" + Separator(), "/srv/b" + Separator()};
  record.LogVisible = false;
  record.TitleMakeSup = false;
  record.TitleMode = 4;
  record.TitlePTSMode = 2;
  record.MenuMode = 0;
  record.MenuPTSMode = 1;
  record.AutoSaveLog = 2;
  record.MemoryManager = 2;
  // Backslashes are kept on every platform; the round-trip test expects this text back unchanged
  // even where the native separator is '/'.
  record.ScenaristProjectFolder = "D:\\Projects\\MyDisc\\";
  return record;
}

// Options that are never stored; a load must put each back to its default.
void ChangeUnstoredOptions(SettingsRecord& record) {
  // InUse applies these; tests then compare the loaded record with SettingsRecord{}, so any of
  // them left unreset fails the comparison.
  record.CorrectAudio = true;
  record.DeleteSUP = false;
  record.InsertAngle = 2;
  record.AngleType = 1;
  record.LogColorHLSame = colours::kBlack;
  record.LanguageFile = "German.lng";
  record.ContrastBg = 3;
  record.AutoExit = true;
}

// The stored values read as integers (booleans among them).
const std::vector<std::string> kIntegerValueNames = {
    "ExtractMenus", "ExtractTitles",      "CorrectAC3Header", "DeletePCM",
    "SetFolder",    "ScriptNameAsFolder", "ShowErrorMsg",     "AddSE",
    "FullScan",     "CellSeamlessFlag",   "SUPMode",          "RLECompression",
    "RunScenarist", "ScenaristVersion",   "ActivePage",       "FolderCount",
    "LogVisible",   "TitleMakeSup",       "TitleMode",        "TitlePTSMode",
    "MenuMode",     "MenuPTSMode",        "AutoSaveLog",      "MemoryManager"};

// LastFolder1 is the first history entry; it exists after ChangedStoredOptions because that record
// holds two history entries. The mistype test writes an integer under each of these names.
const std::vector<std::string> kStringValueNames = {"LastOpenProjectPath", "Scenarist",
                                                    "LastFolder1", "ScenaristProjectFolder"};

// Each test runs once per StoreKind, with a fresh store made in the constructor, so no state
// passes from one test to another.
class SettingsPersistenceTest : public ::testing::TestWithParam<StoreKind> {
 protected:
  SettingsPersistenceTest() : store_(GetParam().make()) {}

  // The record is taken by value, so changes SaveSettings makes to it, such as the appended
  // separator, stay out of the caller's record.
  void Save(SettingsRecord record) {
    ASSERT_TRUE(SaveSettings(*store_, record, /*batchMode=*/false, showDestination_));
  }

  // Changes values of a key behind the settings code's back, as damage or an
  // older program would.
  void EditKey(std::string_view path, const std::function<void(SettingsKey&)>& edit) {
    // With create set, EditKey can also make a key that does not exist yet, as the batch test does
    // for kBatchActiveKey.
    auto key = store_->OpenKey(path, /*create=*/true);
    ASSERT_NE(key, nullptr);
    edit(*key);
    // The edit must reach the store before the next LoadSettings reads the key again.
    ASSERT_TRUE(key->Flush());
  }

  ReadResult<std::string> StoredString(std::string_view name) {
    // The key is opened without create, so a probe never makes it; without a key the default
    // ReadResult is returned.
    auto key = store_->OpenKey(kSettingsKey, /*create=*/false);
    return key ? key->ReadString(name) : ReadResult<std::string>{};
  }

  ReadResult<std::int32_t> StoredInteger(std::string_view name) {
    auto key = store_->OpenKey(kSettingsKey, /*create=*/false);
    return key ? key->ReadInteger(name) : ReadResult<std::int32_t>{};
  }

  // A record as the engine holds it after a while: a disc loaded, a dialog
  // that changed options which are not stored.
  static SettingsRecord InUse(const std::string& source) {
    // LastOpenPath is set so a test can see which outcome keeps it (Loaded) and which clears it
    // with everything else (NoKey, Reset).
    SettingsRecord record;
    record.LastOpenPath = source;
    ChangeUnstoredOptions(record);
    return record;
  }

  // Held through the TreeSettingsStore interface, so the same tests run unchanged against either
  // kind of store.
  std::unique_ptr<TreeSettingsStore> store_;
  RecordingHost host_;
  // Forwards every label to host_, which records it; tests check destinations.back() for the label
  // shown by the latest save.
  const DestinationDisplay showDestination_ = [this](std::string_view label) {
    host_.ShowDestination(label);
  };
};

TEST_P(SettingsPersistenceTest, FirstStartGivesDefaultsAndFirstSaveCreatesTheKey) {
  SettingsRecord record = InUse("/media/disc/VIDEO_TS/");
  // With no key, the load gives NoKey, resets the whole record and does not create the key.
  const auto result = LoadSettings(*store_, record, /*batchMode=*/false);

  EXPECT_EQ(result.status, SettingsLoadStatus::NoKey);
  EXPECT_EQ(record, SettingsRecord{});  // the source path too
  EXPECT_FALSE(store_->KeyExists(kSettingsKey));

  Save(record);
  EXPECT_TRUE(store_->KeyExists(kSettingsKey));
  // The save also writes a "Version" value that has no field in the record.
  EXPECT_EQ(StoredString("Version").value, "2.0");
}

TEST_P(SettingsPersistenceTest, StoredOptionsSurviveAndUnstoredOnesReturnToDefaults) {
  const SettingsRecord saved = ChangedStoredOptions();
  Save(saved);

  SettingsRecord record = InUse("/media/disc/VIDEO_TS/");
  const auto result = LoadSettings(*store_, record, /*batchMode=*/false);

  EXPECT_EQ(result.status, SettingsLoadStatus::Loaded);
  // batchSourceFile is set only by a batch-mode load.
  EXPECT_FALSE(result.batchSourceFile.has_value());
  SettingsRecord expected = saved;
  expected.LastOpenPath = "/media/disc/VIDEO_TS/";  // a good load keeps the source
  EXPECT_EQ(record, expected);
}

// Booleans are stored as integers: ExtractMenus false reads as 0 and AddSE true as 1.
TEST_P(SettingsPersistenceTest, ValuesAreStoredWithTheirNamesAndTypes) {
  Save(ChangedStoredOptions());

  EXPECT_EQ(StoredInteger("ExtractMenus").value, 0);
  EXPECT_EQ(StoredInteger("AddSE").value, 1);
  EXPECT_EQ(StoredInteger("ScenaristVersion").value, 4);
  EXPECT_EQ(StoredString("Scenarist").value, "/opt/scenarist/Scenarist.exe");
  EXPECT_EQ(StoredString("LastOpenProjectPath").value, "/srv/out" + Separator());
  // Never stored, so never written.
  EXPECT_EQ(StoredInteger("CorrectAudio").status, ReadStatus::Missing);
  EXPECT_EQ(StoredString("LastOpenPath").status, ReadStatus::Missing);
}

TEST_P(SettingsPersistenceTest, OneMissingIntegerResetsEveryOption) {
  // Each pass saves the full record again first, so only one value is missing at a time,
  // FolderCount included.
  for (const auto& name : kIntegerValueNames) {
    SCOPED_TRACE(name);
    Save(ChangedStoredOptions());
    EditKey(kSettingsKey, [&](SettingsKey& key) { key.DeleteValue(name); });

    SettingsRecord record = InUse("/media/disc/VIDEO_TS/");
    EXPECT_EQ(LoadSettings(*store_, record, /*batchMode=*/false).status, SettingsLoadStatus::Reset);
    EXPECT_EQ(record, SettingsRecord{});  // the source path too
  }
}

TEST_P(SettingsPersistenceTest, OneMistypedValueResetsEveryOption) {
  // Each string name gets the integer 1 and each integer name the string "1", so a string whose
  // text would parse as a number is still refused by its type.
  const auto mistype = [](const std::string& name, bool isString) {
    return [name, isString](SettingsKey& key) {
      if (isString) {
        key.WriteInteger(name, 1);
      } else {
        key.WriteString(name, "1");
      }
    };
  };
  std::vector<std::pair<std::string, bool>> cases;
  for (const auto& name : kIntegerValueNames) {
    cases.emplace_back(name, false);
  }
  for (const auto& name : kStringValueNames) {
    cases.emplace_back(name, true);
  }
  for (const auto& [name, isString] : cases) {
    SCOPED_TRACE(name);
    Save(ChangedStoredOptions());
    EditKey(kSettingsKey, mistype(name, isString));

    SettingsRecord record = InUse("/media/disc/VIDEO_TS/");
    EXPECT_EQ(LoadSettings(*store_, record, /*batchMode=*/false).status, SettingsLoadStatus::Reset);
    EXPECT_EQ(record, SettingsRecord{});
  }
}

// Unlike an integer, a missing string still loads: only that field becomes empty. For LastFolder1,
// FolderCount still says 2, so the history {"/srv/a/", "/srv/b/"} loads as {"", "/srv/b/"}.
TEST_P(SettingsPersistenceTest, AMissingStringReadsAsEmpty) {
  struct Case {
    std::string name;
    std::function<void(SettingsRecord&)> expect;
  };
  const std::vector<Case> cases = {
      {"LastOpenProjectPath", [](SettingsRecord& r) { r.LastOpenProjectPath.clear(); }},
      {"Scenarist", [](SettingsRecord& r) { r.Scenarist.clear(); }},
      {"LastFolder1", [](SettingsRecord& r) { r.FolderHistory.front().clear(); }},
      // As in settings saved before the option existed.
      {"ScenaristProjectFolder", [](SettingsRecord& r) { r.ScenaristProjectFolder.clear(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Save(ChangedStoredOptions());
    EditKey(kSettingsKey, [&](SettingsKey& key) { key.DeleteValue(c.name); });

    // A default record leaves LastOpenPath empty, the same as in ChangedStoredOptions, so the
    // comparison below needs no source path.
    SettingsRecord record;
    EXPECT_EQ(LoadSettings(*store_, record, /*batchMode=*/false).status,
              SettingsLoadStatus::Loaded);
    SettingsRecord expected = ChangedStoredOptions();
    c.expect(expected);
    EXPECT_EQ(record, expected);
  }
}

TEST_P(SettingsPersistenceTest, FolderHistoryIsSavedWithoutGaps) {
  SettingsRecord record;
  // Only the two non-empty entries are written. They are numbered from 1 in their order, with
  // FolderCount 2 and nothing stored under LastFolder3.
  record.FolderHistory = {"", "/srv/a/", "", "", "/srv/b/", ""};
  Save(record);

  EXPECT_EQ(StoredInteger("FolderCount").value, 2);
  EXPECT_EQ(StoredString("LastFolder1").value, "/srv/a/");
  EXPECT_EQ(StoredString("LastFolder2").value, "/srv/b/");
  EXPECT_EQ(StoredString("LastFolder3").status, ReadStatus::Missing);

  SettingsRecord loaded;
  LoadSettings(*store_, loaded, /*batchMode=*/false);
  EXPECT_EQ(loaded.FolderHistory, (std::vector<std::string>{"/srv/a/", "/srv/b/"}));
}

// The second save writes FolderCount 1 and LastFolder1 "/srv/c/". The entries from the first save
// beyond that count are not read back.
TEST_P(SettingsPersistenceTest, ShorterHistoryHidesOlderEntriesBeyondTheCount) {
  SettingsRecord record;
  record.FolderHistory = {"/srv/a/", "/srv/b/", "/srv/c/"};
  Save(record);
  record.FolderHistory = {"/srv/c/"};
  Save(record);

  SettingsRecord loaded;
  LoadSettings(*store_, loaded, /*batchMode=*/false);
  EXPECT_EQ(loaded.FolderHistory, (std::vector<std::string>{"/srv/c/"}));
}

TEST_P(SettingsPersistenceTest, ADamagedFolderCountResetsInsteadOfFillingMemory) {
  Save(ChangedStoredOptions());
  // 0x7FFFFFFF is the largest int32. The load must reject it as Reset instead of making room for
  // that many entries.
  EditKey(kSettingsKey, [](SettingsKey& key) { key.WriteInteger("FolderCount", 0x7FFFFFFF); });

  SettingsRecord record;
  EXPECT_EQ(LoadSettings(*store_, record, /*batchMode=*/false).status, SettingsLoadStatus::Reset);
  EXPECT_EQ(record, SettingsRecord{});
}

TEST_P(SettingsPersistenceTest, DestinationIsSavedAndShownWithAFinalSeparator) {
  struct Case {
    std::string destination, saved;
  };
  // A path without a separator gets one appended, a path with one stays as it is, and an empty
  // destination stays empty.
  const std::vector<Case> cases = {
      {"/srv/Out", "/srv/Out" + Separator()},
      {"/srv/Out" + Separator(), "/srv/Out" + Separator()},
      // A separator alone would make the root the destination.
      {"", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.destination);
    SettingsRecord record;
    record.LastOpenProjectPath = c.destination;
    // SaveSettings is called directly because Save works on a copy, which would hide the change to
    // the record checked below.
    ASSERT_TRUE(SaveSettings(*store_, record, /*batchMode=*/false, showDestination_));

    EXPECT_EQ(record.LastOpenProjectPath, c.saved);
    EXPECT_EQ(StoredString("LastOpenProjectPath").value, c.saved);
    EXPECT_EQ(host_.destinations.back(), c.saved);
  }
}

TEST_P(SettingsPersistenceTest, ALongDestinationIsShownShortenedToThirtyCharacters) {
  SettingsRecord record;
  // The save appends a separator, giving 39 characters. The label cuts before that final separator
  // and keeps the last 30 characters behind "...": "hive/discs/2024/summer_holiday".
  record.LastOpenProjectPath = "/mnt/archive/discs/2024/summer_holiday";
  Save(record);

  EXPECT_EQ(host_.destinations.back(), "...hive/discs/2024/summer_holiday");
}

TEST_P(SettingsPersistenceTest, BatchModeReadsTheBatchKeyWithItsSourceFile) {
  // The main key holds only defaults, so a result equal to the project can only come from the
  // batch key.
  Save(SettingsRecord{});  // the main program's own settings differ
  const SettingsRecord project = ChangedStoredOptions();
  const std::string openPath = "/media/disc/VIDEO_TS/VIDEO_TS.IFO";
  // The project options are written in the layout LoadSettings reads, together with the source
  // file that comes back as batchSourceFile.
  EditKey(kBatchActiveKey, [&](SettingsKey& key) { WriteStoredOptions(key, project, &openPath); });

  SettingsRecord record = InUse("/media/other/VIDEO_TS/");
  const auto result = LoadSettings(*store_, record, /*batchMode=*/true);

  EXPECT_EQ(result.status, SettingsLoadStatus::Loaded);
  EXPECT_EQ(result.batchSourceFile, openPath);
  SettingsRecord expected = project;
  expected.LastOpenPath = "/media/other/VIDEO_TS/";
  EXPECT_EQ(record, expected);
}

TEST_P(SettingsPersistenceTest, BatchModeWithoutTheBatchKeyGivesDefaults) {
  // The main key is filled, yet a batch-mode load reads only the batch key and reports NoKey.
  Save(ChangedStoredOptions());

  SettingsRecord record;
  const auto result = LoadSettings(*store_, record, /*batchMode=*/true);

  EXPECT_EQ(result.status, SettingsLoadStatus::NoKey);
  EXPECT_FALSE(result.batchSourceFile.has_value());
  EXPECT_EQ(record, SettingsRecord{});
}

TEST_P(SettingsPersistenceTest, BatchModeSavesNothingButShowsTheDestination) {
  // The first pass runs with no key at all and writes none, so the second pass starts by saving
  // defaults.
  for (const bool keyExists : {false, true}) {
    SCOPED_TRACE(keyExists ? "key exists" : "first start");
    if (keyExists) {
      Save(SettingsRecord{});
    }
    // ReadTree gives the whole store, so a write under any key is caught, not only under
    // kSettingsKey.
    const nlohmann::json before = store_->ReadTree();

    SettingsRecord record = ChangedStoredOptions();
    record.LastOpenProjectPath = "/srv/batch";
    EXPECT_TRUE(SaveSettings(*store_, record, /*batchMode=*/true, showDestination_));

    EXPECT_EQ(store_->ReadTree(), before);
    // In batch mode the destination is shown as given, with no separator appended.
    EXPECT_EQ(host_.destinations.back(), "/srv/batch");
  }
}

std::vector<StoreKind> StoreKinds() {
  std::vector<StoreKind> kinds;
  kinds.push_back({"Memory", [] { return std::make_unique<MemorySettingsStore>(); }});
#ifndef _WIN32
  // A fresh configuration folder per store; the store outlives nothing but
  // the test, and the folder goes with the last reference to it.
  kinds.push_back({"JsonFile", [] {
                     // A local subclass whose only job is to hold a reference to the folder for as
                     // long as the store exists.
                     struct Store : JsonSettingsStore {
                       explicit Store(std::shared_ptr<testing::ConfigFolder> folder)
                           : JsonSettingsStore(), folder_(std::move(folder)) {}
                       std::shared_ptr<testing::ConfigFolder> folder_;
                     };
                     auto folder = std::make_shared<testing::ConfigFolder>();
                     return std::make_unique<Store>(folder);
                   }});
#endif
  return kinds;
}

// The names "Memory" and "JsonFile" become the test-name suffixes.
INSTANTIATE_TEST_SUITE_P(Stores, SettingsPersistenceTest, ::testing::ValuesIn(StoreKinds()),
                         [](const auto& param) { return param.param.name; });

TEST(FolderHistoryAddTest, MovesOrAppendsThePathAsTheNewest) {
  struct Case {
    std::string name;
    std::vector<std::string> before;
    std::string added;
    std::vector<std::string> after;
  };
  // The newest entry goes last. An entry with equal text moves to the end. Matching is by exact
  // text, so "/a" differs from "/a/" and "/A/". An empty path is ignored.
  const std::vector<Case> cases = {
      {"new path", {"/a/", "/b/"}, "/c/", {"/a/", "/b/", "/c/"}},
      {"equal entry moves", {"/a/", "/b/", "/c/"}, "/a/", {"/b/", "/c/", "/a/"}},
      {"newest stays", {"/a/", "/b/"}, "/b/", {"/a/", "/b/"}},
      {"exact text only", {"/a/", "/A/"}, "/a", {"/a/", "/A/", "/a"}},
      {"empty names no folder", {"/a/"}, "", {"/a/"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SettingsRecord record;
    record.FolderHistory = c.before;
    AddToFolderHistory(record, c.added);
    EXPECT_EQ(record.FolderHistory, c.after);
  }
}

}  // namespace
}  // namespace tarvella

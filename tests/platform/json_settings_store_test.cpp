// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/json_settings_store.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "settings/settings_keys.h"
#include "settings/settings_persistence.h"
#include "settings/settings_warnings.h"
#include "support/config_folder.h"

namespace tarvella {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using testing::ConfigFolder;

// Returns the whole file as bytes. A missing or unreadable file gives an empty string, which the
// concurrent test treats as a file not yet written.
std::string ReadFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces the file with the text byte for byte, truncating any longer earlier content.
void WriteFile(const fs::path& file, std::string_view text) {
  std::ofstream out(file, std::ios::binary);
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

// Sets or clears environment variables for one test and puts them back.
class EnvironmentOverride {
 public:
  // Records the variable's current value, or nullopt if it is unset, before changing it, so the
  // destructor can restore the state from before the test. getenv runs after emplace_back in the
  // if's init-statement, and a null value unsets the variable.
  void Set(const char* name, const char* value) {
    if (saved_.emplace_back(name, std::nullopt); const char* old = std::getenv(name)) {
      saved_.back().second = old;
    }
    if (value != nullptr) {
      ::setenv(name, value, 1);
    } else {
      ::unsetenv(name);
    }
  }

  // Restores in reverse order, so when one name was set twice, its first record, holding the value
  // from before the test, is applied last and wins.
  ~EnvironmentOverride() {
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
      if (it->second) {
        ::setenv(it->first.c_str(), it->second->c_str(), 1);
      } else {
        ::unsetenv(it->first.c_str());
      }
    }
  }

 private:
  // Each entry holds a name and its earlier value; nullopt means the variable was unset.
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// The cases show this order: a non-empty TARVELLA_CONFIG_DIR is used as it is; otherwise an
// absolute XDG_CONFIG_HOME with Kestrune appended; otherwise HOME/.config/Kestrune. HOME is fixed
// so that the last fallback is predictable.
TEST(JsonSettingsStoreFolderTest, ConfigFolderOverrideComesFirst) {
  struct Case {
    const char *name, *override_folder, *xdg;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"override", "/tmp/tarvella-config", "/home/u/.xdg", "/tmp/tarvella-config"},
      {"empty override", "", "/home/u/.xdg", "/home/u/.xdg/Kestrune"},
      {"xdg", nullptr, "/home/u/.xdg", "/home/u/.xdg/Kestrune"},
      {"relative xdg is ignored", nullptr, "relative/xdg", "/home/u/.config/Kestrune"},
      {"home", nullptr, nullptr, "/home/u/.config/Kestrune"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EnvironmentOverride environment;
    environment.Set("TARVELLA_CONFIG_DIR", c.override_folder);
    environment.Set("XDG_CONFIG_HOME", c.xdg);
    environment.Set("HOME", "/home/u");
    EXPECT_EQ(JsonSettingsStore::DefaultFolder(), fs::path(c.expected));
  }
}

// Each test starts with an empty folder from ConfigFolder and a store built on it; File() is the
// single JSON document that holds every key.
class JsonSettingsStoreTest : public ::testing::Test {
 protected:
  fs::path File() const { return config_.path() / "registry.json"; }

  json StoredDocument() const { return json::parse(ReadFile(File())); }

  // Members are built in declaration order, so config_ is ready before store_ is built on it.
  ConfigFolder config_;
  JsonSettingsStore store_;  // in config_ through TARVELLA_CONFIG_DIR
};

// Saving a default record creates Software / Kestrune / Tarvella 2.0 as nested JSON objects, with
// numeric settings as JSON integers and text settings as JSON strings.
TEST_F(JsonSettingsStoreTest, KeysAreNestedObjectsWithTypedValues) {
  SettingsRecord record;
  ASSERT_TRUE(SaveSettings(store_, record, /*batchMode=*/false, nullptr));

  EXPECT_EQ(store_.file(), File());
  const json document = StoredDocument();
  const json& key = document.at("Software").at("Kestrune").at("Tarvella 2.0");
  EXPECT_EQ(key.at("Version"), "2.0");
  EXPECT_TRUE(key.at("ExtractMenus").is_number_integer());
  EXPECT_EQ(key.at("ExtractMenus"), 1);
  EXPECT_EQ(key.at("SUPMode"), 2);
  EXPECT_TRUE(key.at("Scenarist").is_string());
}

// Only a JSON integer within signed 32-bit range reads as an integer, and only a JSON string reads
// as a string; every other JSON value is WrongType. Example: -2147483648 is the lowest int32 and
// reads, while 2147483648 is one past the highest and does not.
TEST_F(JsonSettingsStoreTest, ReadsTellMissingFromWrongType) {
  struct Case {
    std::string name, value;
    ReadStatus integer, string;
  };
  const std::vector<Case> cases = {
      {"integer", "5", ReadStatus::Ok, ReadStatus::WrongType},
      {"negative", "-2147483648", ReadStatus::Ok, ReadStatus::WrongType},
      {"too large", "2147483648", ReadStatus::WrongType, ReadStatus::WrongType},
      {"string", "\"5\"", ReadStatus::WrongType, ReadStatus::Ok},
      {"boolean", "true", ReadStatus::WrongType, ReadStatus::WrongType},
      {"real", "1.0", ReadStatus::WrongType, ReadStatus::WrongType},
      {"null", "null", ReadStatus::WrongType, ReadStatus::WrongType},
      {"array", "[1]", ReadStatus::WrongType, ReadStatus::WrongType},
      // A subkey of that name is no value.
      {"subkey", "{}", ReadStatus::Missing, ReadStatus::Missing},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFile(File(),
              R"({"Software": {"Kestrune": {"Tarvella 2.0": {"AddSE": )" + c.value + "}}}}");
    // create is false; the key exists because the document written just above contains it.
    const auto key = store_.OpenKey(kSettingsKey, /*create=*/false);
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(key->ReadInteger("AddSE").status, c.integer);
    EXPECT_EQ(key->ReadString("AddSE").status, c.string);
    EXPECT_EQ(key->ReadInteger("FullScan").status, ReadStatus::Missing);
  }
}

// After a valid save, one value is turned into a JSON boolean. Loading then reports Reset and
// leaves the defaults, so AddSE, saved as true, comes back false.
TEST_F(JsonSettingsStoreTest, AJsonTypeThatIsNoRegistryTypeResetsTheLoad) {
  SettingsRecord record;
  record.AddSE = true;
  ASSERT_TRUE(SaveSettings(store_, record, /*batchMode=*/false, nullptr));
  json document = StoredDocument();
  document["Software"]["Kestrune"]["Tarvella 2.0"]["ExtractMenus"] = false;
  WriteFile(File(), document.dump());

  SettingsRecord loaded;
  EXPECT_EQ(LoadSettings(store_, loaded, /*batchMode=*/false).status, SettingsLoadStatus::Reset);
  EXPECT_FALSE(loaded.AddSE);
}

// The .lock file stays between saves as a separate file, and no .tmp is left once it has been
// renamed over registry.json.
TEST_F(JsonSettingsStoreTest, UpdatesReplaceTheFileUnderALockAndLeaveNoTemporaryFile) {
  SettingsRecord record;
  ASSERT_TRUE(SaveSettings(store_, record, /*batchMode=*/false, nullptr));

  EXPECT_TRUE(fs::exists(config_.path() / "registry.json.lock"));
  EXPECT_FALSE(fs::exists(config_.path() / "registry.json.tmp"));
  struct stat status {};
  ASSERT_EQ(::stat(File().c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0600u);  // settings may name private folders
}

// A stale, half-written .tmp from an earlier run must neither block the save nor be read as
// settings.
TEST_F(JsonSettingsStoreTest, ATemporaryFileLeftByACrashDoesNoHarm) {
  WriteFile(config_.path() / "registry.json.tmp", "{\"half");
  SettingsRecord record;
  record.ActivePage = 2;
  ASSERT_TRUE(SaveSettings(store_, record, /*batchMode=*/false, nullptr));

  SettingsRecord loaded;
  EXPECT_EQ(LoadSettings(store_, loaded, /*batchMode=*/false).status, SettingsLoadStatus::Loaded);
  EXPECT_EQ(loaded.ActivePage, 2);
}

// The read that finds the damage keeps the copy, so that the warning can
// name it even in a run that never saves; later loads say nothing more.
TEST_F(JsonSettingsStoreTest, ADamagedFileIsKeptAsideByTheReadThatFindsItAndReportedOnce) {
  const fs::path copy = config_.path() / "registry.json.corrupt";
  // Two kinds of damage: text that is not valid JSON, and valid JSON whose top level is not an
  // object. Both use one .corrupt path, so the second round overwrites the first round's copy.
  for (const std::string damaged : {"{\"Software\": {\"Kestrune\": ", "[1, 2]"}) {
    SCOPED_TRACE(damaged);
    WriteFile(File(), damaged);

    SettingsRecord loaded;
    loaded.AddSE = true;
    const SettingsLoadResult result = LoadSettings(store_, loaded, /*batchMode=*/false);
    EXPECT_EQ(result.status, SettingsLoadStatus::Damaged);
    // The damaged load resets the record, dropping the AddSE set above.
    EXPECT_EQ(loaded, SettingsRecord{});
    ASSERT_TRUE(result.damaged);
    EXPECT_EQ(result.damaged->location, File().string());
    EXPECT_EQ(result.damaged->copy, copy.string());
    EXPECT_EQ(result.damaged->copy_error, "");
    EXPECT_EQ(ReadFile(copy), damaged);
    EXPECT_EQ(ReadFile(File()), damaged);

    // The same store reports the damage only once; a second load finds no settings key rather than
    // damage again.
    EXPECT_EQ(LoadSettings(store_, loaded, /*batchMode=*/false).status, SettingsLoadStatus::NoKey);

    // A save after the damage report replaces the damaged file with a fresh document, while the
    // copy stays.
    ASSERT_TRUE(SaveSettings(store_, loaded, /*batchMode=*/false, nullptr));
    EXPECT_EQ(ReadFile(copy), damaged);
    EXPECT_EQ(StoredDocument().at("Software").at("Kestrune").at("Tarvella 2.0").at("Version"),
              "2.0");
  }
}

// A folder sits at the .corrupt path, so the copy fails, and the system's reason appears both in
// copy_error and in the warning text.
TEST_F(JsonSettingsStoreTest, ADamagedFileThatCannotBeKeptSaysWhyAndIsNotReplaced) {
  const std::string damaged = "not json";
  WriteFile(File(), damaged);
  fs::create_directory(config_.path() / "registry.json.corrupt");

  SettingsRecord loaded;
  const SettingsLoadResult result = LoadSettings(store_, loaded, /*batchMode=*/false);
  EXPECT_EQ(result.status, SettingsLoadStatus::Damaged);
  ASSERT_TRUE(result.damaged);
  EXPECT_EQ(result.damaged->copy_error, "Is a directory");
  EXPECT_EQ(DamagedSettingsWarning(*result.damaged),
            "The settings file " + File().string() + " is damaged and could not be kept as " +
                File().string() + ".corrupt (Is a directory); the default settings are used.");

  // With no copy kept, the save refuses to overwrite the damaged file.
  EXPECT_FALSE(SaveSettings(store_, loaded, /*batchMode=*/false, nullptr));
  EXPECT_EQ(ReadFile(File()), damaged);
}

TEST_F(JsonSettingsStoreTest, ASaveThatCannotWriteReportsFailure) {
  // A folder below a plain file can never be created, whoever runs the test.
  WriteFile(config_.path() / "plain", "");
  // The store's folder would lie below a plain file, so the save fails and no key exists
  // afterwards.
  JsonSettingsStore blocked(config_.path() / "plain" / "Kestrune");

  SettingsRecord record;
  EXPECT_FALSE(SaveSettings(blocked, record, /*batchMode=*/false, nullptr));
  EXPECT_FALSE(blocked.KeyExists(kSettingsKey));
}

// Settings that exist but cannot be read look like no settings at all; a
// save must not take them for a first start and write a new file over them.
void ExpectUnreadableSettingsSurvive(JsonSettingsStore& store, const std::string& reason) {
  SettingsRecord loaded;
  loaded.AddSE = true;
  // The load reports Unreadable, resets the record and names the read, the file and the system's
  // reason.
  const SettingsLoadResult result = LoadSettings(store, loaded, /*batchMode=*/false);
  EXPECT_EQ(result.status, SettingsLoadStatus::Unreadable);
  EXPECT_EQ(loaded, SettingsRecord{});
  ASSERT_TRUE(result.failure);
  EXPECT_EQ(result.failure->action, SettingsStoreFailure::Action::Read);
  EXPECT_EQ(result.failure->location, store.file().string());
  EXPECT_EQ(result.failure->reason, reason);

  // Every writing operation must then refuse: the save, which sets LastFailure, and DeleteKey;
  // LastReadFailed is still true after them.
  EXPECT_FALSE(SaveSettings(store, loaded, /*batchMode=*/false, nullptr));
  EXPECT_TRUE(store.LastFailure());
  EXPECT_FALSE(store.DeleteKey(kSettingsKey));
  EXPECT_TRUE(store.LastReadFailed());
}

// Each case puts something other than a regular file at the settings path, then checks that the
// store reports it unreadable and leaves it in place with the same type.
TEST_F(JsonSettingsStoreTest, SettingsThatAreNoRegularFileAreNeverReplaced) {
  struct Case {
    std::string name;
    std::function<void(const fs::path&)> make;
    fs::file_type type;
    std::string reason;
  };
  const std::vector<Case> cases = {
      // Opening succeeds, reading fails.
      {"folder", [](const fs::path& file) { fs::create_directory(file); }, fs::file_type::directory,
       "Is a directory"},
      // Reading would wait for a writer that never comes.
      {"fifo", [](const fs::path& file) { ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); },
       fs::file_type::fifo, "not a regular file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    c.make(File());
    ExpectUnreadableSettingsSurvive(store_, c.reason);
    EXPECT_EQ(fs::symlink_status(File()).type(), c.type);
    // Clears the path so the next case can create its own kind of entry there.
    fs::remove(File());
  }
}

// Root reads and writes every file whatever its permissions, so these run
// only as another user; scripts/test.sh runs them so.
class JsonSettingsStorePermissionTest : public JsonSettingsStoreTest {
 protected:
  // A valid file with AddSE true is saved first and its text kept, so each case can show the file
  // was not rewritten.
  void SetUp() override {
    if (::geteuid() == 0) {
      GTEST_SKIP() << "permissions do not stop root";
    }
    SettingsRecord record;
    record.AddSE = true;
    ASSERT_TRUE(SaveSettings(store_, record, /*batchMode=*/false, nullptr));
    stored_ = ReadFile(File());
  }

  std::string stored_;
};

TEST_F(JsonSettingsStorePermissionTest, SettingsThatCannotBeReadAreNeverReplaced) {
  struct Case {
    std::string name;
    fs::path blocked;  // relative to the configuration folder; "" is the folder
    fs::perms perms;
  };
  const std::vector<Case> cases = {
      // Left behind by a run as another user.
      {"settings file", "registry.json", fs::perms::none},
      // The folder can be listed, but nothing in it opened.
      {"folder", "", fs::perms::owner_read | fs::perms::owner_write},
  };
  // Each case removes access and runs the checks. It then restores owner read and write, plus
  // execute for the folder, which opening entries in it needs, before comparing the file with the
  // saved text.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path blocked = config_.path() / c.blocked;
    fs::permissions(blocked, c.perms);
    ExpectUnreadableSettingsSurvive(store_, "Permission denied");
    fs::permissions(blocked,
                    fs::perms::owner_read | fs::perms::owner_write |
                        (fs::is_directory(blocked) ? fs::perms::owner_exec : fs::perms::none));
    EXPECT_EQ(ReadFile(File()), stored_);
  }
}

// The lock file exists from SetUp's save. Without permissions the save cannot open it, so it
// reports a write failure at the lock's path and leaves the settings file as it was.
TEST_F(JsonSettingsStorePermissionTest, ALockFileThatCannotBeOpenedStopsTheSave) {
  const fs::path lock = config_.path() / "registry.json.lock";
  fs::permissions(lock, fs::perms::none);

  SettingsRecord record;
  EXPECT_FALSE(SaveSettings(store_, record, /*batchMode=*/false, nullptr));
  ASSERT_TRUE(store_.LastFailure());
  EXPECT_EQ(store_.LastFailure()->action, SettingsStoreFailure::Action::Write);
  EXPECT_EQ(store_.LastFailure()->location, lock.string());
  EXPECT_EQ(store_.LastFailure()->reason, "Permission denied");
  EXPECT_EQ(ReadFile(File()), stored_);
}

// The write itself raises nothing; the refusal shows only at Flush, which returns false, and the
// subkey is still there afterwards.
TEST_F(JsonSettingsStoreTest, AValueNeverReplacesASubkey) {
  ASSERT_NE(store_.OpenKey(kWindowPositionsKey, /*create=*/true), nullptr);
  auto key = store_.OpenKey(kSettingsKey, /*create=*/false);
  ASSERT_NE(key, nullptr);
  key->WriteInteger("Position", 1);
  EXPECT_FALSE(key->Flush());
  EXPECT_TRUE(store_.KeyExists(kWindowPositionsKey));
}

// Before Flush a write is visible only through the key that made it; a second store reading the
// file sees it only after the flush.
TEST_F(JsonSettingsStoreTest, PendingWritesReachOtherReadersAtFlush) {
  auto writer = store_.OpenKey(kSettingsKey, /*create=*/true);
  ASSERT_NE(writer, nullptr);
  writer->WriteInteger("AddSE", 1);
  EXPECT_TRUE(writer->ReadInteger("AddSE").ok());

  JsonSettingsStore other;
  EXPECT_FALSE(other.OpenKey(kSettingsKey, false)->ReadInteger("AddSE").ok());
  ASSERT_TRUE(writer->Flush());
  EXPECT_EQ(other.OpenKey(kSettingsKey, false)->ReadInteger("AddSE").value, 1);
}

// The window positions key disappears with the settings key, so it lies below it, while the batch
// key is a neighbour and stays. Deleting a key that is already gone still returns true.
TEST_F(JsonSettingsStoreTest, DeletingAKeyTakesItsSubkeysAndKeepsItsNeighbours) {
  SettingsRecord record;
  ASSERT_TRUE(SaveSettings(store_, record, /*batchMode=*/false, nullptr));
  ASSERT_NE(store_.OpenKey(kWindowPositionsKey, /*create=*/true), nullptr);
  ASSERT_NE(store_.OpenKey(kBatchActiveKey, /*create=*/true), nullptr);

  EXPECT_TRUE(store_.DeleteKey(kSettingsKey));
  EXPECT_FALSE(store_.KeyExists(kSettingsKey));
  EXPECT_FALSE(store_.KeyExists(kWindowPositionsKey));
  EXPECT_TRUE(store_.KeyExists(kBatchActiveKey));
  EXPECT_TRUE(store_.DeleteKey(kSettingsKey));  // already gone
}

// Each writer adds values of its own names, one update each. Without the
// lock two writers would read the same document and the later rename would
// drop the other's value; without the atomic rename a reader would meet a
// half-written file.
constexpr int kUpdatesPerWriter = 40;

// Uses a store of its own and flushes after every value, so each of the 40 updates is a separate
// read-modify-write of the file that can interleave with other writers.
bool WriteOwnValues(int writer) {
  JsonSettingsStore store;  // a store object of its own, as another program has
  for (int update = 0; update < kUpdatesPerWriter; ++update) {
    auto key = store.OpenKey(kSettingsKey, /*create=*/true);
    if (key == nullptr) {
      return false;
    }
    key->WriteInteger("Writer" + std::to_string(writer) + "_" + std::to_string(update), update);
    if (!key->Flush()) {
      return false;
    }
  }
  return true;
}

// Counts values whose name and number both match; any value lost to an overlapping update brings
// the count below writers × 40.
void ExpectEveryWritersValues(const json& document, int writers) {
  const json& key = document.at("Software").at("Kestrune").at("Tarvella 2.0");
  int found = 0;
  for (int writer = 0; writer < writers; ++writer) {
    for (int update = 0; update < kUpdatesPerWriter; ++update) {
      const auto name = "Writer" + std::to_string(writer) + "_" + std::to_string(update);
      found += key.contains(name) && key.at(name) == update ? 1 : 0;
    }
  }
  EXPECT_EQ(found, writers * kUpdatesPerWriter);
}

// Forked children write while the parent reads the file in a loop and checks that each non-empty
// read is complete JSON.
TEST_F(JsonSettingsStoreTest, TwoProcessesSavingAtOnceLoseNothing) {
  constexpr int kWriters = 2;
  struct Child {
    pid_t pid;
    std::optional<int> status;  // set once it has ended
  };
  std::vector<Child> children;
  for (int writer = 0; writer < kWriters; ++writer) {
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    // The child leaves through _exit, which runs no atexit handlers or static destructors, so the
    // child's copy of the test framework does not do its end-of-program work.
    if (pid == 0) {
      ::_exit(WriteOwnValues(writer) ? 0 : 1);
    }
    children.push_back({pid, std::nullopt});
  }

  // Meanwhile every read of the file must find a whole document.
  int torn_reads = 0;
  const auto running = [&children] {
    return std::any_of(children.begin(), children.end(),
                       [](const Child& child) { return !child.status; });
  };
  while (running()) {
    const std::string text = ReadFile(File());
    // An empty read is allowed, because the file may not exist before the first save.
    if (!text.empty() && !json::accept(text)) {
      ++torn_reads;
    }
    for (auto& child : children) {
      int status = 0;
      // WNOHANG keeps the loop polling. A status is stored only when waitpid reports that child,
      // so each child is reaped once, and the loop ends when all have ended.
      if (!child.status && ::waitpid(child.pid, &status, WNOHANG) == child.pid) {
        child.status = status;
      }
    }
  }
  for (const auto& child : children) {
    // Reached only after every status is set, so the dereference has a value.
    EXPECT_TRUE(WIFEXITED(*child.status) && WEXITSTATUS(*child.status) == 0);
  }
  EXPECT_EQ(torn_reads, 0);
  ExpectEveryWritersValues(StoredDocument(), kWriters);
}

// The same check within one process: four threads, each with its own store object, must keep their
// updates apart without sharing one object.
TEST_F(JsonSettingsStoreTest, WritersInThreadsWithTheirOwnStoresLoseNothing) {
  constexpr int kWriters = 4;
  std::vector<std::thread> threads;
  // char rather than bool, because std::vector<bool> packs elements into shared bits, and threads
  // writing different elements would race.
  std::vector<char> succeeded(kWriters, 0);
  for (int writer = 0; writer < kWriters; ++writer) {
    threads.emplace_back([writer, &succeeded] { succeeded[writer] = WriteOwnValues(writer); });
  }
  for (auto& thread : threads) {
    thread.join();
  }
  EXPECT_EQ(std::count(succeeded.begin(), succeeded.end(), 1), kWriters);
  ExpectEveryWritersValues(StoredDocument(), kWriters);
}

}  // namespace
}  // namespace tarvella

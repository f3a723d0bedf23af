// SPDX-License-Identifier: GPL-2.0-or-later
// `tarvella settings` and `tarvella settings set` on the settings file of a
// scratch configuration folder.

#include "app/cli/settings_command.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "app/cli/exit_status.h"
#include "app/cli/settings_listing.h"
#include "platform/json_settings_store.h"
#include "settings/option_table.h"
#include "settings/setting_overrides.h"
#include "settings/settings_persistence.h"
#include "support/config_folder.h"
#include "support/other_option_value.h"

namespace tarvella::testing {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

struct CommandRun {
  int status = 0;
  std::string out;
  std::string err;
};

// Each test makes a ConfigFolder first, and the paths the tests expect are built from its path().
CommandRun Set(const std::vector<std::string>& assignments) {
  std::ostringstream out;
  std::ostringstream err;
  const int status = RunSettingsSet(assignments, out, err);
  return {status, out.str(), err.str()};
}

CommandRun List(bool asJson) {
  std::ostringstream out;
  std::ostringstream err;
  const int status = RunSettingsListing(asJson, out, err);
  return {status, out.str(), err.str()};
}

// Reads the whole file unchanged; a missing file gives an empty string.
std::string FileBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteFile(const fs::path& file, std::string_view text) {
  std::ofstream(file, std::ios::binary) << text;
}

// Loads with batchMode false; a status other than Loaded is recorded as a failure, but the record
// is still returned.
SettingsRecord LoadedSettings() {
  JsonSettingsStore store;
  SettingsRecord record;
  EXPECT_EQ(LoadSettings(store, record, /*batchMode=*/false).status, SettingsLoadStatus::Loaded);
  return record;
}

// The listing's entry of the option, from the JSON listing.
json ListedOption(const json& listing, std::string_view name) {
  for (const json& option : listing.at("options")) {
    if (option.at("name") == name) {
      return option;
    }
  }
  // A nonfatal failure, so the loop or test that called it goes on; the empty value returned can
  // match no expectation.
  ADD_FAILURE() << name << " is not listed";
  return {};
}

// Every option of the table either round-trips through the store, with the
// listing then naming the store as its source, or is refused before anything
// is stored: the options a save does not keep, and those the command line
// never sets.
TEST(SettingsSetTest, EveryOptionOfTheTableRoundTripsOrIsRefused) {
  // A fresh ConfigFolder per option keeps each store separate; OtherOptionValue gives a value that
  // differs from the default, which the final EXPECT_NE relies on.
  for (const OptionEntry& option : OptionTable()) {
    SCOPED_TRACE(option.name);
    ConfigFolder config;
    const std::string assignment = std::string(option.name) + "=" + OtherOptionValue(option);
    const CommandRun run = Set({assignment});

    // A refused option must leave the folder empty: no settings file and no other file is made.
    if (!Storable(option)) {
      EXPECT_EQ(run.status, kExitUsage);
      EXPECT_TRUE(run.err.starts_with("tarvella: settings set \"" + assignment +
                                      "\": " + std::string(option.name)))
          << run.err;
      EXPECT_TRUE(fs::is_empty(config.path()));
      continue;
    }
    EXPECT_EQ(run.status, kExitSuccess) << run.err;
    EXPECT_EQ(run.err, "");
    SettingsRecord expected;
    // The expected record is the default record with the same assignment applied, so the store
    // must hold exactly what one command-line override would give.
    const std::vector<SettingOverride> value = {ParseSettingOverride(assignment)};
    ApplySettingOverrides(value, expected);
    EXPECT_EQ(LoadedSettings(), expected);
    EXPECT_EQ(run.out, "Stored in " + (config.path() / "registry.json").string() + ": " +
                           std::string(option.name) + "=" + OptionValueText(option, expected) +
                           "\n");

    const json listed = ListedOption(json::parse(List(/*asJson=*/true).out), option.name);
    EXPECT_EQ(listed.at("source"), "stored");
    EXPECT_NE(listed.at("value"), listed.at("default"));
  }
}

// TitleMode=0 stored by the first run must survive the second, and of AddSE=1 and AddSE=false only
// the later one is kept and reported once.
TEST(SettingsSetTest, KeepsTheOtherStoredValuesAndTheLastOfTwoWins) {
  ConfigFolder config;
  ASSERT_EQ(Set({"TitleMode=0"}).status, kExitSuccess);

  const CommandRun run = Set({"AddSE=1", "Scenarist=/opt/Scenarist.exe", "AddSE=false"});
  EXPECT_EQ(run.status, kExitSuccess) << run.err;
  // Text values are printed in double quotes, boolean values as words.
  EXPECT_TRUE(run.out.ends_with(": AddSE=false Scenarist=\"/opt/Scenarist.exe\"\n")) << run.out;
  const SettingsRecord stored = LoadedSettings();
  EXPECT_EQ(stored.TitleMode, 0);
  EXPECT_FALSE(stored.AddSE);
  EXPECT_EQ(stored.Scenarist, "/opt/Scenarist.exe");
}

TEST(SettingsSetTest, OneBadArgumentStoresNothing) {
  struct Case {
    const char* bad;
    const char* message;
  };
  const std::vector<Case> cases = {
      {"TitleMode=9", "tarvella: settings set \"TitleMode=9\": TitleMode takes 0 to 4\n"},
      {"Nothing=1",
       "tarvella: settings set \"Nothing=1\": there is no option named \"Nothing\" (tarvella "
       "settings lists them)\n"},
      {"AddSE", "tarvella: settings set \"AddSE\": expected Name=Value\n"},
      {"DeleteSUP=0",
       "tarvella: settings set \"DeleteSUP=0\": DeleteSUP is not stored, every run starts from "
       "its default (convert --set DeleteSUP=0 changes it for one run)\n"},
      {"LogVisible=0",
       "tarvella: settings set \"LogVisible=0\": LogVisible cannot be set here: it belongs to "
       "the desktop program's log window\n"},
  };
  ConfigFolder config;
  ASSERT_EQ(Set({"AddSE=1"}).status, kExitSuccess);
  const fs::path file = config.path() / "registry.json";
  const std::string before = FileBytes(file);
  // Each bad argument comes after the valid ExtractMenus=0, so the whole call must be refused
  // before anything is stored; the file keeps the bytes the first AddSE=1 wrote.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bad);
    const CommandRun run = Set({"ExtractMenus=0", c.bad});
    EXPECT_EQ(run.status, kExitUsage);
    EXPECT_EQ(run.err, c.message);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(FileBytes(file), before);
  }
}

TEST(SettingsSetTest, SettingsThatCannotBeReadOrSavedFailAndStayAsTheyWere) {
  // A folder where a file should be stops the read or the save, whoever runs
  // the test.
  struct Case {
    const char* folderInstead;
    std::string message;  // after "The settings file <folder>/registry.json"
  };
  // "Is a directory" is the system's text for a directory met where a file was expected, once at
  // the read and once at the lock file.
  const std::vector<Case> cases = {
      {"registry.json", " cannot be read (Is a directory); the settings were not saved.\n"},
      {"registry.json.lock",
       ".lock cannot be written (Is a directory); the settings were not saved.\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.folderInstead);
    ConfigFolder config;
    const fs::path& folder = config.path();
    fs::create_directory(folder / c.folderInstead);

    const CommandRun run = Set({"AddSE=1"});
    EXPECT_EQ(run.status, kExitFailure);
    EXPECT_EQ(run.err,
              "tarvella: The settings file " + (folder / "registry.json").string() + c.message);
    EXPECT_EQ(run.out, "");
    // Neither replaced nor made.
    EXPECT_FALSE(fs::is_regular_file(folder / "registry.json"));
  }
}

TEST(SettingsListingTest, SourcesAreTheDefaultsUntilSettingsAreStored) {
  ConfigFolder config;
  // Listing must not create anything: the folder is still empty afterwards.
  const CommandRun fresh = List(/*asJson=*/true);
  EXPECT_EQ(fresh.status, kExitSuccess);
  EXPECT_EQ(fresh.err, "");
  const json first = json::parse(fresh.out);
  EXPECT_EQ(first.at("schemaVersion"), 1);
  EXPECT_EQ(first.at("location"), (config.path() / "registry.json").string());
  ASSERT_EQ(first.at("options").size(), OptionTable().size());
  for (const json& option : first.at("options")) {
    EXPECT_EQ(option.at("source"), "default") << option.at("name");
    EXPECT_EQ(option.at("value"), option.at("default")) << option.at("name");
  }
  EXPECT_TRUE(fs::is_empty(config.path()));

  ASSERT_EQ(Set({"ExtractMenus=false", "MenuMode=4"}).status, kExitSuccess);
  const json stored = json::parse(List(/*asJson=*/true).out);
  // Options are listed in table order, so the index pairs each entry with its table row; only
  // IsStoredOption names show as stored after the set.
  for (std::size_t index = 0; index < OptionTable().size(); ++index) {
    const OptionEntry& option = OptionTable()[index];
    const json& listed = stored.at("options").at(index);
    EXPECT_EQ(listed.at("name"), option.name);
    EXPECT_EQ(listed.at("source"), IsStoredOption(option.name) ? "stored" : "default")
        << option.name;
  }
  // Each value in the type a script expects.
  const json menus = ListedOption(stored, "ExtractMenus");
  EXPECT_EQ(menus.at("value"), false);
  EXPECT_EQ(menus.at("default"), true);
  EXPECT_EQ(menus.at("type"), "boolean");
  EXPECT_EQ(menus.at("storable"), true);
  EXPECT_EQ(ListedOption(stored, "MenuMode").at("value"), 4);
  // Colour and folder options keep their JSON types, a string and an array, even with their
  // defaults.
  EXPECT_EQ(ListedOption(stored, "LogColorHLSame").at("value"), "#FF0000");
  EXPECT_EQ(ListedOption(stored, "LastFolder").at("value"), json::array());
  const json deleteSup = ListedOption(stored, "DeleteSUP");
  EXPECT_EQ(deleteSup.at("stored"), false);
  EXPECT_EQ(deleteSup.at("storable"), false);
  EXPECT_EQ(ListedOption(stored, "LogVisible").at("desktopOnly"), true);
}

TEST(SettingsListingTest, TheTextListingHasARowPerOptionAndALegend) {
  ConfigFolder config;
  ASSERT_EQ(Set({"TitleMode=0"}).status, kExitSuccess);
  const CommandRun run = List(/*asJson=*/false);
  EXPECT_EQ(run.status, kExitSuccess);

  std::istringstream lines(run.out);
  std::string line;
  std::getline(lines, line);
  EXPECT_EQ(line, "Settings: " + (config.path() / "registry.json").string());
  // The second line is skipped unchecked; the third is the column header.
  std::getline(lines, line);
  std::getline(lines, line);
  EXPECT_TRUE(line.starts_with("Name ")) << line;
  // One row per option follows, in table order, each starting with its name and ending with its
  // meaning.
  for (const OptionEntry& option : OptionTable()) {
    ASSERT_TRUE(std::getline(lines, line));
    EXPECT_TRUE(line.starts_with(std::string(option.name) + " ")) << line;
    EXPECT_TRUE(line.ends_with(option.meaning)) << line;
  }
  EXPECT_NE(run.out.find("\nTitleMode                      0          1          stored    "
                         "titles demultiplexed by"),
            std::string::npos)
      << run.out;
  EXPECT_NE(run.out.find("(desktop) the log window is shown"), std::string::npos);
  EXPECT_NE(run.out.find("(not stored) delete the *.sup"), std::string::npos);
  EXPECT_NE(run.out.find("Store values with: tarvella settings set Name=Value"), std::string::npos);
}

TEST(SettingsListingTest, StoredSettingsThatCannotBeUsedAreOneWarningAndListedAsDefaults) {
  struct Case {
    const char* name;
    std::string content;
    std::function<std::string(const std::string& file)> warning;
  };
  // A file that is not valid JSON is moved aside as .corrupt, while valid JSON with AddSE as the
  // string "1" is only reported as mistyped; both fall back to the defaults.
  const std::vector<Case> cases = {
      {"damaged", "{\"Software\": ",
       [](const std::string& file) {
         return "The settings file " + file + " is damaged; it was kept as " + file +
                ".corrupt, and the default settings are used.";
       }},
      {"mistyped value", R"({"Software": {"Kestrune": {"Tarvella 2.0": {"AddSE": "1"}}}})",
       [](const std::string& file) {
         return "The settings in " + file +
                " lack a value or hold one of the wrong type; the default settings are used.";
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ConfigFolder config;
    const std::string file = (config.path() / "registry.json").string();
    WriteFile(file, c.content);
    const std::string warning = c.warning(file);

    // The listing still succeeds: the warning goes once to stderr with the "tarvella: " prefix and
    // once into the JSON "warnings" array.
    const CommandRun run = List(/*asJson=*/true);
    EXPECT_EQ(run.status, kExitSuccess);
    EXPECT_EQ(run.err, "tarvella: " + warning + "\n");
    const json listing = json::parse(run.out);
    EXPECT_EQ(listing.at("warnings"), json::array({warning}));
    for (const json& option : listing.at("options")) {
      EXPECT_EQ(option.at("source"), "default") << option.at("name");
    }
  }
}

}  // namespace
}  // namespace tarvella::testing

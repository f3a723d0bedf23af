// SPDX-License-Identifier: GPL-2.0-or-later
#include "engine/engine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "platform/memory_settings_store.h"
#include "settings/setting_overrides.h"
#include "settings/settings_persistence.h"
#include "support/fake_drive_roots.h"
#include "support/recording_host.h"
#include "support/scratch_folder.h"

#ifndef _WIN32
#include "platform/json_settings_store.h"
#include "support/config_folder.h"
#endif

namespace tarvella {
namespace {

namespace fs = std::filesystem;

// Tests the Engine against recording fakes. The EngineTest fixture wires a RecordingHost, an
// in-memory settings store and fake drive roots into one Engine with empty options. Each test then
// drives the engine through settings, project-folder or disc calls and reads back what the host
// recorded. Command-line overrides are checked across save and reload, the project folder is
// checked for each SetFolder value, and a file that is no IFO is checked to be refused. Outside
// Windows a second fixture backs the engine with a JSON store in a real folder, so that
// unreadable, damaged and unwritable settings files can be tested.
class EngineTest : public ::testing::Test {
 protected:
  testing::RecordingHost host;
  MemorySettingsStore store;
  testing::FakeDriveRoots roots;
  // Declared after host, store and roots, so by member order those already exist when the engine
  // is built from them.
  Engine engine{host, store, roots, {}};
};

// `--set` overrides hold for the whole session: a reload brings back the
// stored values, stored options and unstored ones alike, and the overrides
// go on top again.
TEST(EngineOverridesTest, StayOverEveryReloadOfTheSettings) {
  testing::RecordingHost host;
  MemorySettingsStore store;
  testing::FakeDriveRoots roots;
  // A stored TitleMode of 0 differs from the override of 3, so the first check proves the override
  // wins over the store.
  SettingsRecord stored;
  stored.TitleMode = 0;
  ASSERT_TRUE(SaveSettings(store, stored, /*batchMode=*/false, nullptr));
  // Each argument is Name=value; AudioTimeNavigation=0 reads back as false.
  const std::vector<std::string> arguments = {"TitleMode=3", "AudioTimeNavigation=0"};
  Engine engine{host, store, roots, {.overrides = ParseSettingOverrides(arguments)}};

  engine.LoadSettings();
  EXPECT_EQ(engine.Settings().TitleMode, 3);
  EXPECT_FALSE(engine.Settings().AudioTimeNavigation);

  // Both overridden fields are changed, and AddSE, which no override names, is set before the
  // save; after the reload the overrides give 3 and false again while AddSE keeps the saved true.
  engine.Settings().TitleMode = 1;
  engine.Settings().AudioTimeNavigation = true;
  engine.Settings().AddSE = true;
  ASSERT_TRUE(engine.SaveSettings());
  engine.LoadSettings();
  EXPECT_EQ(engine.Settings().TitleMode, 3);
  EXPECT_FALSE(engine.Settings().AudioTimeNavigation);
  EXPECT_TRUE(engine.Settings().AddSE) << "what is not overridden comes from the store";
}

// One SetFolder case: setFolder is the option value, destination goes into LastOpenProjectPath,
// source goes into LastOpenPath, and expected is the folder ProjectFolder must give.
struct ProjectFolderCase {
  std::string name;
  int setFolder;
  std::string destination;
  std::string source;
  std::string expected;
};

class ProjectFolderTest : public EngineTest,
                          public ::testing::WithParamInterface<ProjectFolderCase> {};

TEST_P(ProjectFolderTest, FollowsSetFolder) {
  const ProjectFolderCase& test = GetParam();
  engine.Settings().SetFolder = test.setFolder;
  engine.Settings().LastOpenProjectPath = test.destination;
  engine.Settings().LastOpenPath = test.source;
  // Compared as fs::path, a trailing separator still counts, because "/work/out/" ends in an empty
  // element and "/work/out" does not.
  EXPECT_EQ(engine.ProjectFolder(), fs::path(test.expected));
}

// With 0 the destination stays as typed and with 1 the missing separator is added. With 2 the disc
// name is added, taken from the folder above VIDEO_TS or else from the last folder, so
// "/discs/Film/VIDEO_TS" gives "/work/out/Film/", while a source of "/.." gives Pellucar instead.
// The last lambda names each instance after its case.
INSTANTIATE_TEST_SUITE_P(
    SetFolder, ProjectFolderTest,
    ::testing::Values(ProjectFolderCase{"DestinationAsChosen", 0, "/work/out/",
                                        "/discs/Film/VIDEO_TS", "/work/out/"},
                      ProjectFolderCase{"SeparatorAdded", 1, "/work/out", "/discs/Film/VIDEO_TS",
                                        "/work/out/"},
                      ProjectFolderCase{"NamedAfterTheDisc", 2, "/work/out/",
                                        "/discs/Film/VIDEO_TS", "/work/out/Film/"},
                      ProjectFolderCase{"NamedAfterTheLastFolder", 2, "/work/out", "/discs/Film",
                                        "/work/out/Film/"},
                      // A source name must not lead out of the destination.
                      ProjectFolderCase{"ParentFolderNameIsNoPath", 2, "/work/out/", "/..",
                                        "/work/out/Pellucar/"}),
    [](const auto& param) { return param.param.name; });

TEST_F(EngineTest, AFileThatIsNoIfoIsRefusedAndLeavesNoDisc) {
  testing::ScratchFolder scratch;
  const fs::path junk = scratch.path() / "VIDEO_TS.IFO";
  // The temporary stream is flushed and closed at the end of this statement, so the file is
  // complete before OpenDisc reads it.
  std::ofstream(junk) << "not a DVD file";

  // The file has the IFO name but not IFO content: OpenDisc returns false, the IFO stays empty,
  // exactly one message is shown and no source reaches the host.
  EXPECT_FALSE(engine.OpenDisc(junk));

  EXPECT_TRUE(engine.Ifo().Empty());
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(host.messages[0].text, "Can not recognize IFO-file type.");
  EXPECT_TRUE(host.sources.empty());
}

#ifndef _WIN32
// Uses the real JSON store; the tests find what it saves at config.path()/registry.json, and
// config is built before the store by member order.
class EngineSettingsFileTest : public ::testing::Test {
 protected:
  fs::path File() const { return config.path() / "registry.json"; }

  std::string StoredText() const {
    std::ifstream in(File(), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  // The text of the newest log line, without its time stamp.
  std::string LastLogText() const {
    if (host.log_lines.empty()) {
      return {};
    }
    const std::string& caption = host.log_lines.back().caption;
    // The min keeps substr in range: a caption shorter than the stamp gives an empty string
    // instead of std::out_of_range.
    return caption.substr(std::min(caption.size(), kTimeStampLength));
  }

  // 13 characters: two spaces, the eight of hh:mm:ss and three spaces, the prefix each log caption
  // starts with.
  static constexpr std::size_t kTimeStampLength = std::string_view("  hh:mm:ss   ").size();

  testing::ConfigFolder config;
  testing::RecordingHost host;
  JsonSettingsStore store;
  testing::FakeDriveRoots roots;
  Engine engine{host, store, roots, {}};
};

// Defaults loaded in place of settings that could not be read must not be
// saved over them once the file can be read again.
TEST_F(EngineSettingsFileTest, DefaultsThatStandInForUnreadSettingsAreNeverSaved) {
  SettingsRecord stored;
  stored.AddSE = true;
  // The file now holds AddSE true, and its text is kept so the test can prove later that a refused
  // save leaves it untouched.
  ASSERT_TRUE(SaveSettings(store, stored, /*batchMode=*/false, nullptr));
  const std::string before = StoredText();
  const fs::path aside = config.path() / "aside.json";
  // Moving the file aside and creating a folder under its name makes loading fail, while the good
  // contents survive in the moved file.
  fs::rename(File(), aside);
  fs::create_directory(File());  // opens, but reading it fails

  engine.LoadSettings();
  // Loading falls back to the defaults, where AddSE is false, and logs one warning that carries
  // the system error text.
  EXPECT_FALSE(engine.Settings().AddSE);
  EXPECT_EQ(LastLogText(), "The settings file " + File().string() +
                               " cannot be read (Is a directory); the default settings are used.");
  EXPECT_EQ(host.log_lines.back().category, LogCategory::Warning);

  // With the readable file back, the engine still refuses to save the defaults it loaded, and the
  // file keeps its old bytes.
  fs::remove(File());
  fs::rename(aside, File());
  engine.Settings().LastOpenProjectPath = "/srv/out";
  EXPECT_FALSE(engine.SaveSettings());
  EXPECT_EQ(StoredText(), before);
  EXPECT_EQ(LastLogText(), "The settings file " + File().string() +
                               " cannot be read (Is a directory); the settings were not saved.");
  // What a save shows, it still shows.
  EXPECT_EQ(host.destinations.back(), "/srv/out/");

  // A load that reads the file ends the refusal.
  engine.LoadSettings();
  // This load reads AddSE true from the file, and the next save succeeds.
  EXPECT_TRUE(engine.Settings().AddSE);
  EXPECT_TRUE(engine.SaveSettings());
}

// The desktop program loads the settings again and again before it saves
// them; the damage is news once.
TEST_F(EngineSettingsFileTest, ADamagedFileGivesOneWarningThatNamesItsCopy) {
  // Truncated JSON: the file opens and reads, but it cannot be parsed.
  std::ofstream(File()) << "{\"Software\": ";

  // Two loads give one log line, so neither the warning nor the .corrupt copy is repeated.
  engine.LoadSettings();
  engine.LoadSettings();

  ASSERT_EQ(host.log_lines.size(), 1u);
  EXPECT_EQ(host.log_lines[0].category, LogCategory::Warning);
  EXPECT_EQ(LastLogText(), "The settings file " + File().string() + " is damaged; it was kept as " +
                               File().string() + ".corrupt, and the default settings are used.");
  // Unlike the unreadable case, saving the defaults over a damaged file is allowed.
  EXPECT_TRUE(engine.SaveSettings());
}

TEST_F(EngineSettingsFileTest, ASaveThatFailsIsReportedInTheLog) {
  // An empty plain file used as a parent folder makes writing beneath it fail with Not a
  // directory, whatever the account's rights.
  std::ofstream(config.path() / "plain") << "";
  JsonSettingsStore blocked(config.path() / "plain" / "Kestrune");
  Engine blockedEngine{host, blocked, roots, {}};

  // The failed save returns false and logs the path from blocked.file() together with the system
  // error.
  EXPECT_FALSE(blockedEngine.SaveSettings());
  EXPECT_EQ(LastLogText(),
            "The settings file " + blocked.file().string() +
                " cannot be written (Not a directory); the settings were not saved.");
}
#endif

}  // namespace
}  // namespace tarvella

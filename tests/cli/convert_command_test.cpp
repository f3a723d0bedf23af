// `tarvella convert` on the authored test discs: the settings it starts
// from, the overrides, the destination, the JSON log, Ctrl+C and the exit
// status with a stand-in for the run, then whole runs.

#include "app/cli/convert_command.h"

#ifndef _WIN32
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <csignal>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/cli/exit_status.h"
#include "app/engine.h"
#include "app/settings_persistence.h"
#include "disc/test_discs.h"
#include "platform/user_settings_store.h"
#include "support/config_folder.h"
#include "support/scratch_folder.h"

namespace tarvella::testing {
namespace {

namespace fs = std::filesystem;

struct ConvertRun {
  int status = 0;
  std::string err;
  // What the run saw, when it was called.
  std::optional<SettingsRecord> settings;
  fs::path projectFolder;
  bool aborted = false;
};

ConvertRun Convert(
    const ConvertOptions& options,
    const std::function<bool(Engine&)>& run = [](Engine&) { return true; }) {
  ConvertRun result;
  std::ostringstream err;
  result.status = RunConvert(options, err, [&](Engine& engine) {
    result.settings = engine.Settings();
    result.projectFolder = engine.ProjectFolder();
    const bool completed = run(engine);
    result.aborted = engine.Aborted();
    return completed;
  });
  result.err = err.str();
  return result;
}

std::string FileBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string WithSeparator(const fs::path& folder) {
  return folder.string() + static_cast<char>(fs::path::preferred_separator);
}

class ConvertCommandTest : public ::testing::Test {
 protected:
  ConfigFolder config_;
  ScratchFolder out_;
  const fs::path disc_ = TestDiscFolder("pal_4x3");
};

TEST_F(ConvertCommandTest, StartsFromTheStoredSettingsWithTheOverridesOnTopAndNeverSavesThem) {
  {
    const auto store = MakeUserSettingsStore();
    SettingsRecord stored;
    stored.TitleMode = 0;
    stored.ExtractMenus = false;
    // Opening the disc then reloads the settings: the overrides must
    // survive that, the ones of options that are never stored too.
    stored.SetFolder = 1;
    ASSERT_TRUE(SaveSettings(*store, stored, false, nullptr));
  }
  const fs::path settingsFile = config_.path() / "registry.json";
  const std::string before = FileBytes(settingsFile);
  ASSERT_FALSE(before.empty());

  const fs::path dest = out_.path() / "dest";
  const ConvertRun run =
      Convert({.source = disc_,
               .destination = dest,
               .settings = {"MenuMode=4", "AutoGenerate=0", "DeleteSUP=false", "TitleMode=3"}});
  EXPECT_EQ(run.status, kExitSuccess) << run.err;
  ASSERT_TRUE(run.settings);
  EXPECT_EQ(run.settings->TitleMode, 3);
  EXPECT_FALSE(run.settings->ExtractMenus);
  EXPECT_EQ(run.settings->MenuMode, 4);
  EXPECT_FALSE(run.settings->AutoGenerate);
  EXPECT_FALSE(run.settings->DeleteSUP);
  // DEST, not the automatic destination of SetFolder 1.
  EXPECT_EQ(run.settings->LastOpenProjectPath, WithSeparator(dest));
  EXPECT_EQ(run.projectFolder, fs::path(WithSeparator(dest)));
  EXPECT_EQ(FileBytes(settingsFile), before);
}

TEST_F(ConvertCommandTest, WithoutStoredSettingsTheDefaultsApplyAndNothingIsStored) {
  const ConvertRun run = Convert({.source = disc_, .destination = out_.path() / "dest"});
  EXPECT_EQ(run.status, kExitSuccess) << run.err;
  ASSERT_TRUE(run.settings);
  EXPECT_EQ(run.settings->TitleMode, SettingsRecord{}.TitleMode);
  EXPECT_TRUE(fs::is_empty(config_.path()));
}

TEST_F(ConvertCommandTest, StoredSettingsThatCannotBeReadAreAWarningAndTheDefaultsApply) {
  const fs::path settingsFile = config_.path() / "registry.json";
  fs::create_directory(settingsFile);  // opens, but reading it fails

  const ConvertRun run = Convert({.source = disc_, .destination = out_.path() / "dest"});
  EXPECT_EQ(run.status, kExitSuccess) << run.err;
  ASSERT_TRUE(run.settings);
  EXPECT_EQ(run.settings->TitleMode, SettingsRecord{}.TitleMode);
  EXPECT_NE(run.err.find("The settings file " + settingsFile.string() +
                         " cannot be read (Is a directory); the default settings are used."),
            std::string::npos)
      << run.err;
  EXPECT_TRUE(fs::is_directory(settingsFile));
}

TEST_F(ConvertCommandTest, SetFolderTwoPutsTheProjectInASubfolderNamedAfterTheDisc) {
  const ConvertRun run =
      Convert({.source = disc_, .destination = out_.path(), .settings = {"SetFolder=2"}});
  EXPECT_EQ(run.projectFolder, fs::path(WithSeparator(out_.path() / "pal_4x3")));
}

struct StatusCase {
  const char* what;
  bool completed;
  bool abort;
  int status;
};

class ConvertStatusTest : public ConvertCommandTest,
                          public ::testing::WithParamInterface<StatusCase> {};

TEST_P(ConvertStatusTest, ExitsZeroOnlyForACompletedRun) {
  const StatusCase& test = GetParam();
  const ConvertRun run =
      Convert({.source = disc_, .destination = out_.path()}, [&](Engine& engine) {
        if (test.abort) {
          engine.Abort();
        }
        return test.completed;
      });
  EXPECT_EQ(run.status, test.status) << test.what;
}

INSTANTIATE_TEST_SUITE_P(Runs, ConvertStatusTest,
                         ::testing::Values(StatusCase{"completed", true, false, kExitSuccess},
                                           StatusCase{"failed", false, false, kExitFailure},
                                           StatusCase{"aborted", true, true, kExitFailure}));

TEST_F(ConvertCommandTest, ABadOverrideIsAUsageErrorBeforeAnythingHappens) {
  const fs::path jsonLog = out_.path() / "log.jsonl";
  const ConvertRun run = Convert({.source = disc_,
                                  .destination = out_.path() / "dest",
                                  .settings = {"TitleMode=1", "TitleMode=9"},
                                  .jsonLog = jsonLog});
  EXPECT_EQ(run.status, kExitUsage);
  EXPECT_EQ(run.err, "tarvella convert: --set \"TitleMode=9\": TitleMode takes 0 to 4\n");
  EXPECT_FALSE(run.settings);
  EXPECT_FALSE(fs::exists(jsonLog));
}

TEST_F(ConvertCommandTest, AJsonLogThatCannotBeWrittenFailsBeforeTheRun) {
  const fs::path jsonLog = out_.path() / "missing" / "log.jsonl";
  const ConvertRun run =
      Convert({.source = disc_, .destination = out_.path() / "dest", .jsonLog = jsonLog});
  EXPECT_EQ(run.status, kExitFailure);
  EXPECT_TRUE(
      run.err.starts_with("tarvella convert: cannot write the JSON log " + jsonLog.string() + ": "))
      << run.err;
  EXPECT_FALSE(run.settings);
}

TEST_F(ConvertCommandTest, TheJsonLogHoldsEveryLogLineOfTheRun) {
  const fs::path jsonLog = out_.path() / "log.jsonl";
  const ConvertRun run =
      Convert({.source = disc_, .destination = out_.path() / "dest", .jsonLog = jsonLog},
              [](Engine& engine) {
                engine.Log().LogMessage(LogCategory::Warning, "Delete previous project folder.");
                return true;
              });
  EXPECT_EQ(run.status, kExitSuccess) << run.err;

  std::ifstream in(jsonLog);
  std::vector<nlohmann::json> lines;
  for (std::string line; std::getline(in, line);) {
    lines.push_back(nlohmann::json::parse(line));
  }
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[lines.size() - 2].at("text"), "DVD Opened Ok. 1 VTS loaded.");
  EXPECT_EQ(lines.back().at("text"), "Delete previous project folder.");
  EXPECT_EQ(lines.back().at("category"), "Warning");
  EXPECT_EQ(lines.back().at("colour"), "#000000");
  // The terminal shows the same lines.
  EXPECT_NE(run.err.find("W   "), std::string::npos);
}

TEST_F(ConvertCommandTest, AProjectFolderInsideTheSourceIsRefused) {
  const fs::path copy = out_.path() / "disc" / "VIDEO_TS";
  fs::create_directories(copy);
  fs::copy(disc_, copy);
  const ConvertRun run = Convert({.source = copy, .destination = copy / "project"});
  EXPECT_EQ(run.status, kExitUsage);
  EXPECT_NE(run.err.find("lies in the source folder"), std::string::npos) << run.err;
  EXPECT_FALSE(run.settings);

  const ConvertRun same =
      Convert({.source = copy, .destination = copy, .settings = {"SetFolder=0"}});
  EXPECT_EQ(same.status, kExitUsage);
  // The folder that holds VIDEO_TS is fine: the run never touches VIDEO_TS.
  const ConvertRun parent = Convert({.source = copy, .destination = copy.parent_path()});
  EXPECT_EQ(parent.status, kExitSuccess) << parent.err;
}

TEST_F(ConvertCommandTest, ASourceWithoutADiscFails) {
  const ConvertRun run = Convert({.source = out_.path(), .destination = out_.path() / "dest"});
  EXPECT_EQ(run.status, kExitFailure);
  EXPECT_NE(run.err.find("is neither an IFO file nor a folder with VIDEO_TS.IFO"),
            std::string::npos);
  EXPECT_FALSE(run.settings);
}

#ifndef _WIN32
TEST_F(ConvertCommandTest, CtrlCDuringTheRunAbortsItAtTheNextPump) {
  bool abortedBeforeLogLine = true;
  const ConvertRun run =
      Convert({.source = disc_, .destination = out_.path()}, [&](Engine& engine) {
        std::raise(SIGINT);
        abortedBeforeLogLine = engine.Aborted();
        // Every log line pumps: that is where the interrupt is seen.
        engine.Log().LogMessage(LogCategory::Info, "Starting VOB files processing ...");
        return true;
      });
  std::signal(SIGINT, SIG_DFL);
  EXPECT_FALSE(abortedBeforeLogLine) << "the signal handler itself only raises a flag";
  EXPECT_TRUE(run.aborted);
  EXPECT_EQ(run.status, kExitFailure);
  EXPECT_NE(run.err.find("Interrupted: stopping after the current step"), std::string::npos);
}
#endif

// Every file below `folder` with its bytes, by path relative to it.
std::map<std::string, std::string> FolderContents(const fs::path& folder) {
  std::map<std::string, std::string> contents;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    if (entry.is_regular_file()) {
      contents[fs::relative(entry.path(), folder).generic_string()] = FileBytes(entry.path());
    }
  }
  return contents;
}

std::vector<std::string> FileNames(const std::map<std::string, std::string>& contents) {
  std::vector<std::string> names;
  for (const auto& [name, bytes] : contents) {
    names.push_back(name);
  }
  return names;
}

int ConvertForReal(const ConvertOptions& options, std::string* errText = nullptr) {
  std::ostringstream err;
  const int status = RunConvert(options, err);
  if (errText != nullptr) {
    *errText = err.str();
  }
  return status;
}

TEST_F(ConvertCommandTest, TurnsTheDiscIntoItsProjectTreeAndLeavesTheSourceAlone) {
  const auto sourceBefore = FolderContents(disc_.parent_path());
  std::string err;
  ASSERT_EQ(ConvertForReal({.source = disc_, .destination = out_.path()}, &err), kExitSuccess)
      << err;

  EXPECT_EQ(FolderContents(disc_.parent_path()), sourceBefore);
  const std::vector<std::string> expected{
      "VMG/Menu/vmg_v001c001.hlt2",        "VMG/Menu/vmg_v001c001.m2v",
      "VMG/Menu/vmg_v001c001_80.ac3",      "VTS_01/Menu/m01_v001c001.hlt2",
      "VTS_01/Menu/m01_v001c001.m2v",      "VTS_01/Menu/m01_v001c001_20.sup",
      "VTS_01/Titles/t01_v001x004.dat",    "VTS_01/Titles/t01_v001x004.m2v",
      "VTS_01/Titles/t01_v001x004_20.sup", "VTS_01/Titles/t01_v001x004_80.ac3",
      "VTS_01/Titles/t01_v001x004_c1.mpa"};
  EXPECT_EQ(FileNames(FolderContents(out_.path())), expected);
  EXPECT_NE(err.find("All operations were completed successfully!"), std::string::npos);
  EXPECT_NE(err.find("Script generation is not available yet."), std::string::npos);
}

TEST_F(ConvertCommandTest, ASecondConvertNeedsYesToReplaceTheProject) {
  ASSERT_EQ(ConvertForReal({.source = disc_, .destination = out_.path()}), kExitSuccess);
  std::ofstream(out_.path() / "VTS_01" / "Titles" / "stray.m2v").put('x');
  const auto before = FolderContents(out_.path());

  EXPECT_EQ(ConvertForReal({.source = disc_, .destination = out_.path()}), kExitFailure);
  EXPECT_EQ(FolderContents(out_.path()), before);

  EXPECT_EQ(ConvertForReal({.source = disc_, .destination = out_.path(), .yes = true}),
            kExitSuccess);
  EXPECT_FALSE(fs::exists(out_.path() / "VTS_01" / "Titles" / "stray.m2v"));
  EXPECT_TRUE(fs::exists(out_.path() / "VTS_01" / "Titles" / "t01_v001x004.m2v"));
}

TEST_F(ConvertCommandTest, ModesThatAreNotBuiltAreRefusedByName) {
  for (const char* setting : {"TitleMode=4", "TitleMode=2", "MenuMode=4"}) {
    std::string err;
    EXPECT_EQ(
        ConvertForReal(
            {.source = disc_, .destination = out_.path() / setting, .settings = {setting}}, &err),
        kExitFailure)
        << setting;
    const std::string name = std::string(setting).substr(0, std::string(setting).find('='));
    EXPECT_NE(err.find(name), std::string::npos) << err;
    EXPECT_FALSE(fs::exists(out_.path() / setting / "VTS_01")) << setting;
  }
}

#ifndef _WIN32
// A disk that fills up: every file is limited to a few kilobytes in a child
// process, so writing the streams fails part way.
TEST_F(ConvertCommandTest, AFullDiskIsAFailureNeverSuccess) {
  const fs::path errFile = out_.path() / "err.txt";
  const fs::path project = out_.path() / "project";
  const pid_t child = fork();
  ASSERT_NE(child, -1);
  if (child == 0) {
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{16 * 1024, 16 * 1024};
    setrlimit(RLIMIT_FSIZE, &limit);
    std::string err;
    const int status = ConvertForReal({.source = disc_, .destination = project}, &err);
    std::ofstream(errFile) << err;
    _exit(status);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  const std::string err = FileBytes(errFile);
  EXPECT_EQ(WEXITSTATUS(status), kExitFailure) << err;
  EXPECT_EQ(err.find("All operations were completed successfully!"), std::string::npos) << err;
  EXPECT_NE(err.find("Cannot write file: "), std::string::npos) << err;
}
#endif

}  // namespace
}  // namespace tarvella::testing

// SPDX-License-Identifier: GPL-2.0-or-later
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

#include <algorithm>
#include <csignal>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/cli/exit_status.h"
#include "demux/close_conversions.h"
#include "disc/test_discs.h"
#include "engine/engine.h"
#include "engine/host_ports.h"
#include "engine/processing_run.h"
#include "platform/user_settings_store.h"
#include "settings/setting_overrides.h"
#include "settings/settings_persistence.h"
#include "support/config_folder.h"
#include "support/scratch_folder.h"
#include "support/script_grammar.h"

namespace tarvella::testing {
namespace {

namespace fs = std::filesystem;

// What one RunConvert call produced: the exit status and both streams, plus what the run function
// saw. settings stays empty when RunConvert returns before calling that function, and the tests
// use this to show that nothing started.
struct ConvertRun {
  int status = 0;
  std::string out;
  std::string err;
  // What the run saw, when it was called.
  std::optional<SettingsRecord> settings;
  fs::path projectFolder;
  bool aborted = false;
};

// Wraps the run function so that the engine's settings and project folder are captured before
// `run` is called, and the aborted flag after it, which lets a callback that calls Abort be
// observed. The default run returns true and does no processing.
ConvertRun Convert(
    const ConvertOptions& options,
    const std::function<bool(Engine&)>& run = [](Engine&) { return true; }) {
  ConvertRun result;
  std::ostringstream out;
  std::ostringstream err;
  result.status = RunConvert(options, out, err, [&](Engine& engine) {
    result.settings = engine.Settings();
    result.projectFolder = engine.ProjectFolder();
    const bool completed = run(engine);
    result.aborted = engine.Aborted();
    return completed;
  });
  result.out = out.str();
  result.err = err.str();
  return result;
}

// The whole file as raw bytes; a file that cannot be opened gives an empty string.
std::string FileBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Appends one preferred separator, so "/tmp/x" becomes "/tmp/x/" on POSIX. Project folders are
// compared in this form.
std::string WithSeparator(const fs::path& folder) {
  return folder.string() + static_cast<char>(fs::path::preferred_separator);
}

class ConvertCommandTest : public ::testing::Test {
 protected:
  ConfigFolder config_;
  RuntimeFolder runtime_;
  ScratchFolder out_;
  // The authored pal_4x3 disc folder, which holds VIDEO_TS.IFO directly; every test that does not
  // name another disc converts this one.
  const fs::path disc_ = TestDiscFolder("pal_4x3");
};

// The stored settings are saved first and their file bytes captured. After a convert with
// overrides, the file must be byte for byte the same. An override wins over the stored value
// (TitleMode 0 becomes 3), a stored value with no override stays (ExtractMenus), and the
// destination wins over SetFolder 1.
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
  // A non-empty snapshot keeps the final comparison from passing trivially on two empty strings.
  ASSERT_FALSE(before.empty());

  const fs::path dest = out_.path() / "dest";
  const ConvertRun run =
      Convert({.source = disc_,
               .destination = dest,
               .settings = {"MenuMode=1", "AutoGenerate=0", "DeleteSUP=false", "TitleMode=3"}});
  EXPECT_EQ(run.status, kExitSuccess) << run.err;
  ASSERT_TRUE(run.settings);
  EXPECT_EQ(run.settings->TitleMode, 3);
  EXPECT_FALSE(run.settings->ExtractMenus);
  EXPECT_EQ(run.settings->MenuMode, 1);
  EXPECT_FALSE(run.settings->AutoGenerate);
  EXPECT_FALSE(run.settings->DeleteSUP);
  // DEST, not the automatic destination of SetFolder 1.
  EXPECT_EQ(run.settings->LastOpenProjectPath, WithSeparator(dest));
  EXPECT_EQ(run.projectFolder, fs::path(WithSeparator(dest)));
  EXPECT_EQ(FileBytes(settingsFile), before);
}

// With no settings file, the defaults apply and the config folder stays empty: reading never
// creates a file.
TEST_F(ConvertCommandTest, WithoutStoredSettingsTheDefaultsApplyAndNothingIsStored) {
  const ConvertRun run = Convert({.source = disc_, .destination = out_.path() / "dest"});
  EXPECT_EQ(run.status, kExitSuccess) << run.err;
  ASSERT_TRUE(run.settings);
  EXPECT_EQ(run.settings->TitleMode, SettingsRecord{}.TitleMode);
  EXPECT_TRUE(fs::is_empty(config_.path()));
}

// A folder named like the settings file can be opened but not read. The warning carries the
// system's reason, and the folder is left in place.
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

// A truncated JSON file gives exactly one warning. The search from at + 1 proves there is no
// second copy, and the damaged bytes are kept unchanged in the .corrupt file.
TEST_F(ConvertCommandTest, ADamagedSettingsFileIsOneWarningThatNamesItsCopy) {
  const fs::path settingsFile = config_.path() / "registry.json";
  std::ofstream(settingsFile) << "{\"Software\": ";

  const ConvertRun run = Convert({.source = disc_, .destination = out_.path() / "dest"});
  EXPECT_EQ(run.status, kExitSuccess) << run.err;
  const std::string warning = "The settings file " + settingsFile.string() +
                              " is damaged; it was kept as " + settingsFile.string() +
                              ".corrupt, and the default settings are used.";
  const std::size_t at = run.err.find(warning);
  EXPECT_NE(at, std::string::npos) << run.err;
  EXPECT_EQ(run.err.find(warning, at + 1), std::string::npos) << run.err;
  EXPECT_EQ(FileBytes(settingsFile.string() + ".corrupt"), "{\"Software\": ");
}

// With SetFolder=2 the project goes into destination/<disc folder name>/; for pal_4x3 that is
// out/pal_4x3/.
TEST_F(ConvertCommandTest, SetFolderTwoPutsTheProjectInASubfolderNamedAfterTheDisc) {
  const ConvertRun run =
      Convert({.source = disc_, .destination = out_.path(), .settings = {"SetFolder=2"}});
  EXPECT_EQ(run.projectFolder, fs::path(WithSeparator(out_.path() / "pal_4x3")));
}

// One row of the status table: a label, what the run returns, whether it calls Abort first, and
// the exit status expected.
struct StatusCase {
  const char* what;
  bool completed;
  bool abort;
  int status;
};

class ConvertStatusTest : public ConvertCommandTest,
                          public ::testing::WithParamInterface<StatusCase> {};

// Only completed without an abort gives success. A run that aborts and still returns true is a
// failure.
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

// Overrides are checked in order before anything else. The first one is valid; the second is out
// of the range 0 to 4. The single error line quotes the failing override, the run never starts,
// and the JSON log is not even created.
TEST_F(ConvertCommandTest, ABadOverrideIsAUsageErrorBeforeAnythingHappens) {
  const fs::path jsonLog = out_.path() / "log.jsonl";
  const ConvertRun run = Convert({.source = disc_,
                                  .destination = out_.path() / "dest",
                                  .settings = {"TitleMode=1", "TitleMode=9"},
                                  .jsonLog = jsonLog});
  EXPECT_EQ(run.status, kExitUsage);
  EXPECT_EQ(run.err, "tarvella: --set \"TitleMode=9\": TitleMode takes 0 to 4\n");
  EXPECT_FALSE(run.settings);
  EXPECT_FALSE(fs::exists(jsonLog));
}

// The log's parent folder does not exist, so opening the log fails before the run. The message
// gives the path and then the system's reason after ": ".
TEST_F(ConvertCommandTest, AJsonLogThatCannotBeWrittenFailsBeforeTheRun) {
  const fs::path jsonLog = out_.path() / "missing" / "log.jsonl";
  const ConvertRun run =
      Convert({.source = disc_, .destination = out_.path() / "dest", .jsonLog = jsonLog});
  EXPECT_EQ(run.status, kExitFailure);
  EXPECT_TRUE(run.err.starts_with("tarvella: cannot write the JSON log " + jsonLog.string() + ": "))
      << run.err;
  EXPECT_FALSE(run.settings);
}

// The log has one JSON object per line. The callback's warning lands between the open line, third
// from the end, and the result record, last; so the open line is written before the run function
// is called.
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
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines[lines.size() - 3].at("text"), "DVD Opened Ok. 1 VTS loaded.");
  const nlohmann::json& logged = lines[lines.size() - 2];
  EXPECT_EQ(logged.at("text"), "Delete previous project folder.");
  EXPECT_EQ(logged.at("category"), "Warning");
  EXPECT_EQ(logged.at("colour"), "#000000");
  // The result of the run comes last.
  EXPECT_EQ(lines.back().at("result").at("exitStatus"), 0);
  // The terminal shows the same lines.
  EXPECT_NE(run.err.find("W   "), std::string::npos);
}

// A copy of the disc is made in out/disc/VIDEO_TS. A destination inside the source, or equal to it
// with SetFolder 0, is a usage error found before the run. The folder that holds VIDEO_TS is
// accepted; it needs yes because it already holds VIDEO_TS, and a non-empty project folder needs
// yes.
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
  const ConvertRun parent =
      Convert({.source = copy, .destination = copy.parent_path(), .yes = true});
  EXPECT_EQ(parent.status, kExitSuccess) << parent.err;
}

// An empty scratch folder has no IFO, so the command fails before the run.
TEST_F(ConvertCommandTest, ASourceWithoutADiscFails) {
  const ConvertRun run = Convert({.source = out_.path(), .destination = out_.path() / "dest"});
  EXPECT_EQ(run.status, kExitFailure);
  EXPECT_NE(run.err.find("is neither an IFO file nor a folder with VIDEO_TS.IFO"),
            std::string::npos);
  EXPECT_FALSE(run.settings);
}

#ifndef _WIN32
// SIGINT is raised inside the run. Right after it, Aborted is still false, and the next log line
// is where the abort takes effect. The exit status is kExitInterrupted, and the last stderr line
// names the incomplete project folder.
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
  // SIGINT is put back to its default action, whatever handler the command left, so later tests
  // see a normal process.
  std::signal(SIGINT, SIG_DFL);
  EXPECT_FALSE(abortedBeforeLogLine) << "the signal handler itself only raises a flag";
  EXPECT_TRUE(run.aborted);
  EXPECT_EQ(run.status, kExitInterrupted);
  EXPECT_NE(run.err.find("Interrupted: stopping after the current step"), std::string::npos);
  EXPECT_TRUE(run.err.ends_with("tarvella: interrupted: the project in " +
                                WithSeparator(out_.path()) + " is incomplete\n"))
      << run.err;
}

// A run that Cancel ends (a refused prompt) is a failure, not an interrupt.
TEST_F(ConvertCommandTest, AnAbortWithoutCtrlCIsAFailure) {
  // Abort is called and the run returns false; with no signal raised, the status is a plain
  // failure and no text mentions an interrupt.
  const ConvertRun run = Convert({.source = disc_, .destination = out_.path()}, [](Engine& engine) {
    engine.Abort();
    return false;
  });
  EXPECT_EQ(run.status, kExitFailure);
  EXPECT_EQ(run.err.find("interrupted"), std::string::npos) << run.err;
}
#endif

// Every file below `folder` with its bytes, by path relative to it.
std::map<std::string, std::string> FolderContents(const fs::path& folder) {
  // Keys are relative paths with forward slashes, so the expected names read the same on every
  // platform and come out sorted by the map.
  std::map<std::string, std::string> contents;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    if (entry.is_regular_file()) {
      contents[fs::relative(entry.path(), folder).generic_string()] = FileBytes(entry.path());
    }
  }
  return contents;
}

// Names in map order, that is sorted, so they can be compared to a literal list.
std::vector<std::string> FileNames(const std::map<std::string, std::string>& contents) {
  std::vector<std::string> names;
  for (const auto& [name, bytes] : contents) {
    names.push_back(name);
  }
  return names;
}

// RunConvert is called without a run function; the tests below show that this writes a whole
// project. stdout is dropped, and stderr is handed back only when asked for.
int ConvertForReal(const ConvertOptions& options, std::string* errText = nullptr) {
  std::ostringstream out;
  std::ostringstream err;
  const int status = RunConvert(options, out, err);
  if (errText != nullptr) {
    *errText = err.str();
  }
  return status;
}

// The parent of the disc folder is snapshotted before and after, so any file written into the
// source or beside it fails the test. The script must also parse under the script grammar.
TEST_F(ConvertCommandTest, TurnsTheDiscIntoItsProjectTreeAndLeavesTheSourceAlone) {
  const auto sourceBefore = FolderContents(disc_.parent_path());
  std::string err;
  ASSERT_EQ(ConvertForReal({.source = disc_, .destination = out_.path()}, &err), kExitSuccess)
      << err;

  EXPECT_EQ(FolderContents(disc_.parent_path()), sourceBefore);
  // The script is named after the project folder.
  const std::string script = out_.path().filename().string() + ".scp";
  std::vector<std::string> expected{
      "Blank/Blank.bmp",
      "VMG/Menu/vmg_v001c001.m2v",
      "VMG/Menu/vmg_v001c001_20.bmp",
      "VMG/Menu/vmg_v001c001_80.ac3",
      "VTS_01/Menu/m01_v001c001.m2v",
      "VTS_01/Menu/m01_v001c001_20.bmp",
      "VTS_01/Titles/t01_v001x004.m2v",
      "VTS_01/Titles/t01_v001x004/01_English_N/t01_v001c001_20.sst",
      "VTS_01/Titles/t01_v001x004/01_English_N/t01_v001c001_20_0001.bmp",
      "VTS_01/Titles/t01_v001x004/01_English_N/t01_v001c002_20_0002.bmp",
      "VTS_01/Titles/t01_v001x004/01_English_N/t01_v001c003_20_0003.bmp",
      "VTS_01/Titles/t01_v001x004_80.ac3",
      "VTS_01/Titles/t01_v001x004_c1.mpa"};
  expected.push_back(script);
  EXPECT_EQ(FileNames(FolderContents(out_.path())), expected);
  EXPECT_NE(err.find("All operations were completed successfully!"), std::string::npos);
  EXPECT_NE(err.find("Script file was generated in project folder."), std::string::npos);
  std::ifstream in(out_.path() / script, std::ios::binary);
  const std::string text{std::istreambuf_iterator<char>(in), {}};
  EXPECT_EQ(ScriptGrammarError(text), std::nullopt);
}

// A stray file is added after the first convert. Without yes, the second convert fails and every
// file, the stray one included, is untouched. With yes, the project is replaced: the stray file is
// gone and the title video is written again.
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

// The JSON log of a real convert: every record, the result last.
std::vector<nlohmann::json> JsonRecords(const fs::path& jsonLog) {
  std::ifstream in(jsonLog);
  std::vector<nlohmann::json> records;
  for (std::string line; std::getline(in, line);) {
    records.push_back(nlohmann::json::parse(line));
  }
  return records;
}

// Only records with a "text" field are log lines; progress, message and result records have none
// and are skipped.
std::vector<std::string> LoggedTexts(const std::vector<nlohmann::json>& records) {
  std::vector<std::string> texts;
  for (const nlohmann::json& record : records) {
    if (record.contains("text")) {
      texts.push_back(record.at("text"));
    }
  }
  return texts;
}

struct DamagedDisc {
  const char* disc;
  // Lines the damage summary must hold, in order.
  std::vector<std::string> summary;
};

class DamagedSourceConvertTest : public ConvertCommandTest,
                                 public ::testing::WithParamInterface<DamagedDisc> {};

// A damaged source still gives a project, and exit status 0 (a script must
// not break on a scratched disc), but the run says what was lost: the
// damage summary before the closing line, a note after it, and the result
// record.
TEST_P(DamagedSourceConvertTest, TheRunSaysWhatWasDamaged) {
  const DamagedDisc& damaged = GetParam();
  const fs::path jsonLog = out_.path() / "log.jsonl";
  std::string err;
  ASSERT_EQ(ConvertForReal({.source = TestDiscFolder(damaged.disc),
                            .destination = out_.path() / "project",
                            .jsonLog = jsonLog},
                           &err),
            kExitSuccess)
      << err;

  const std::vector<nlohmann::json> records = JsonRecords(jsonLog);
  ASSERT_FALSE(records.empty());
  const nlohmann::json& result = records.back().at("result");
  EXPECT_EQ(result.at("exitStatus"), 0);
  EXPECT_TRUE(result.at("sourceDamaged").get<bool>());
  std::vector<std::string> items;
  for (const nlohmann::json& item : result.at("damage")) {
    items.push_back(item.at("text"));
  }
  EXPECT_EQ(items, damaged.summary);

  const std::vector<std::string> texts = LoggedTexts(records);
  const auto summary = std::find(texts.begin(), texts.end(), "Damage summary:");
  ASSERT_NE(summary, texts.end());
  // The summary lines follow the "Damage summary:" header, one per item, each with a two-character
  // prefix that substr(2) strips before comparing them with the result's items.
  std::vector<std::string> logged(summary + 1, summary + 1 + static_cast<long>(items.size()));
  for (std::string& line : logged) {
    line = line.substr(2);
  }
  EXPECT_EQ(logged, items);
  // The damaged-source note must come right after the closing line, not just somewhere after it.
  const auto closing =
      std::find(texts.begin(), texts.end(), "All operations were completed successfully!");
  ASSERT_NE(closing, texts.end());
  ASSERT_NE(closing + 1, texts.end());
  EXPECT_EQ(*(closing + 1),
            "The project was written from a damaged source: see the damage summary.");
}

INSTANTIATE_TEST_SUITE_P(
    Discs, DamagedSourceConvertTest,
    ::testing::Values(
        DamagedDisc{"damaged_vob",
                    {"VTS_01_1.VOB: sectors 400-407 could not be parsed (VobID 1 CellID 1)",
                     "VTS_01_1.VOB: sector 1106 could not be parsed (VobID 1 CellID 4)",
                     "VTS_01_1.VOB: the VOB set ends here; its sectors 1106-1107, which the IFO "
                     "describes, are missing (VobID 1 CellID 4)"}},
        DamagedDisc{"short_vob",
                    {"VTS_01_1.VOB: sector 369 could not be parsed (VobID 1 CellID 1)",
                     "VTS_01_1.VOB: the VOB set ends here; its sectors 369-1107, which the IFO "
                     "describes, are missing (VobID 1 CellID 1, VobID 1 CellID 2, VobID 1 CellID "
                     "3, VobID 1 CellID 4)"}},
        DamagedDisc{"missing_vob",
                    {"VTS_01_1.VOB is missing (VobID 1 CellID 1, VobID 1 CellID 2, VobID 1 "
                     "CellID 3, VobID 1 CellID 4)"}},
        DamagedDisc{"missing_vts",
                    {"Title set 2 was not loaded: neither its IFO nor its BUP exists."}},
        DamagedDisc{"damaged_ifo", {"VTS_01_0.IFO is damaged: VTS_01_0.BUP stood in."}},
        DamagedDisc{"damaged_nav_vobid",
                    {"t01_v001x005.m2v: its segment (VobID 1 CellID 4) was met again after "
                     "another segment; the file was continued.",
                     "t01_v001x005_a1.wav: its segment (VobID 1 CellID 4) was met again after "
                     "another segment; the file was continued.",
                     "t01_v001x005_a0.wav: its segment (VobID 1 CellID 4) was met again after "
                     "another segment; the file was continued.",
                     "VTS_01_1.VOB: navigation packs name cells the IFO does not describe (VobID "
                     "2 CellID 3)"}},
        DamagedDisc{"damaged_ifo_and_bup",
                    {"VTS_01_0.IFO and VTS_01_0.BUP are damaged: title set 1 was read from its "
                     "VOB files alone; its attributes are unknown."}}),
    [](const ::testing::TestParamInfo<DamagedDisc>& test) { return std::string(test.param.disc); });

// An intact disc has no header and no note, so the closing line is the last log text.
TEST_F(ConvertCommandTest, AnIntactSourceHasNoDamageSummary) {
  const fs::path jsonLog = out_.path() / "log.jsonl";
  ASSERT_EQ(
      ConvertForReal({.source = disc_, .destination = out_.path() / "project", .jsonLog = jsonLog}),
      kExitSuccess);
  const std::vector<nlohmann::json> records = JsonRecords(jsonLog);
  const nlohmann::json& result = records.back().at("result");
  EXPECT_FALSE(result.at("sourceDamaged").get<bool>());
  EXPECT_TRUE(result.at("damage").empty());
  const std::vector<std::string> texts = LoggedTexts(records);
  EXPECT_EQ(std::find(texts.begin(), texts.end(), "Damage summary:"), texts.end());
  EXPECT_EQ(texts.back(), "All operations were completed successfully!");
}

// A VMG that announces 65,535 title sets while one exists: the others are
// not loaded, get no folder in the project, and one line says so.
TEST_F(ConvertCommandTest, TitleSetsThatDoNotExistTakeNoPartInTheRun) {
  const fs::path source = out_.path() / "source";
  fs::create_directories(source);
  fs::copy(disc_, source);
  // Both the IFO and its BUP get the same two bytes. Opening with in|out changes those bytes in
  // place and keeps the rest of each file.
  for (const char* name : {"VIDEO_TS.IFO", "VIDEO_TS.BUP"}) {
    std::fstream file(source / name, std::ios::in | std::ios::out | std::ios::binary);
    file.seekp(0x3E);
    file.put('\xFF').put('\xFF');
  }
  const fs::path project = out_.path() / "project";
  const fs::path jsonLog = out_.path() / "log.jsonl";
  std::string err;
  ASSERT_EQ(ConvertForReal({.source = source, .destination = project, .jsonLog = jsonLog}, &err),
            kExitSuccess)
      << err;

  // Only the title set that exists gets a folder. All the missing ones are folded into a single
  // damage item.
  EXPECT_TRUE(fs::exists(project / "VTS_01"));
  EXPECT_FALSE(fs::exists(project / "VTS_02"));
  const std::vector<nlohmann::json> records = JsonRecords(jsonLog);
  const std::vector<std::string> texts = LoggedTexts(records);
  EXPECT_NE(std::find(texts.begin(), texts.end(), "DVD Opened Ok. 1 VTS loaded."), texts.end());
  const nlohmann::json& damage = records.back().at("result").at("damage");
  ASSERT_EQ(damage.size(), 1u);
  EXPECT_EQ(damage[0].at("text"),
            "Title sets 2-99 were not loaded: neither their IFO nor their BUP exists.");
}

struct ModeCase {
  const char* setting;
  // When true, the setting is saved in the stored settings; when false, it is passed as --set.
  bool stored;  // in the stored settings rather than on the command line
};

class DemuxModeTest : public ConvertCommandTest, public ::testing::WithParamInterface<ModeCase> {};

// Every demultiplexing mode makes a whole project, whether the stored
// settings or --set choose it.
TEST_P(DemuxModeTest, MakesAWholeProject) {
  // In the stored case, a default SettingsRecord gets the one override through the same parse and
  // apply used for --set, and is saved. RunProcessing does the real work inside the capturing
  // wrapper, so the project folder is known and can be searched for a script.
  const ModeCase& test = GetParam();
  ConvertOptions options{.source = disc_, .destination = out_.path() / "dest"};
  if (test.stored) {
    const auto store = MakeUserSettingsStore();
    SettingsRecord stored;
    ApplySettingOverrides(std::vector{ParseSettingOverride(test.setting)}, stored);
    ASSERT_TRUE(SaveSettings(*store, stored, false, nullptr));
  } else {
    options.settings = {test.setting};
  }
  const ConvertRun run = Convert(options, RunProcessing);
  ASSERT_EQ(run.status, kExitSuccess) << run.err;
  // A directory_iterator is its own range; the free begin and end functions turn it into the two
  // ends.
  const auto files = fs::directory_iterator(run.projectFolder);
  EXPECT_TRUE(std::any_of(begin(files), end(files), [](const fs::directory_entry& file) {
    return file.path().extension() == ".scp";
  }));
}

INSTANTIATE_TEST_SUITE_P(Modes, DemuxModeTest,
                         ::testing::Values(ModeCase{"TitleMode=2", false},
                                           ModeCase{"TitleMode=4", false},
                                           ModeCase{"MenuMode=4", false},
                                           ModeCase{"TitlePTSMode=2", false},
                                           ModeCase{"TitleMode=2", true}));

// Errors that stop the command before the run, one line each that names
// what is wrong; with -q nothing else reaches stderr.
TEST_F(ConvertCommandTest, AnErrorBeforeTheRunIsOneLineThatNamesThePath) {
  // Five early errors: a destination whose parent is missing, a plain file as destination, a
  // folder already holding a script, a VOB file as source, and a folder with no disc. With Quiet
  // verbosity, stderr must be exactly the one line plus a newline. Afterwards old.scp is still
  // there and dest was never made.
  const fs::path file = out_.path() / "a file";
  std::ofstream(file).put('x');
  const fs::path full = out_.path() / "full";
  fs::create_directory(full);
  std::ofstream(full / "old.scp").put('x');
  const fs::path vob = disc_ / "VTS_01_1.VOB";
  struct Case {
    fs::path source;
    fs::path destination;
    std::string line;
  };
  const std::vector<Case> cases{
      {disc_, out_.path() / "missing" / "dest",
       "tarvella: the destination " + (out_.path() / "missing" / "dest").string() +
           " cannot be made: its parent " + (out_.path() / "missing").string() +
           " is not a folder that exists"},
      {disc_, file, "tarvella: the destination " + file.string() + " is not a folder"},
      {disc_, full,
       "tarvella: the project folder " + WithSeparator(full) +
           " is not empty: --yes replaces the project in it"},
      {vob, out_.path() / "dest",
       "tarvella: " + vob.string() +
           " is neither an IFO file nor a DVD-Video image or drive whose file system can be "
           "read"},
      {out_.path(), out_.path() / "dest",
       "tarvella: " + out_.path().string() +
           " is neither an IFO file nor a folder with VIDEO_TS.IFO"},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.line);
    const ConvertRun run = Convert(
        {.source = test.source, .destination = test.destination, .verbosity = Verbosity::Quiet});
    EXPECT_EQ(run.status, kExitFailure);
    EXPECT_EQ(run.err, test.line + "\n");
    EXPECT_FALSE(run.settings) << "the run never started";
  }
  EXPECT_TRUE(fs::is_regular_file(full / "old.scp"));
  EXPECT_FALSE(fs::exists(out_.path() / "dest"));
}

// The trailing separator is accepted, and the missing folder is made because its parent exists.
TEST_F(ConvertCommandTest, TheDestinationIsMadeWhenItsParentExists) {
  const ConvertRun run = Convert({.source = disc_, .destination = out_.path() / "new" / ""});
  EXPECT_EQ(run.status, kExitSuccess) << run.err;
  EXPECT_TRUE(fs::is_directory(out_.path() / "new"));
}

// `--json-log -`: the records go to standard output, the log lines still
// to stderr.
TEST_F(ConvertCommandTest, AJsonLogNamedDashIsStandardOutput) {
  // The records are parsed from stdout while the log lines still reach stderr. No file named after
  // kStandardOutputName appears in the working folder.
  const ConvertRun run = Convert({.source = disc_,
                                  .destination = out_.path() / "dest",
                                  .jsonLog = fs::path(kStandardOutputName)});
  EXPECT_EQ(run.status, kExitSuccess) << run.err;
  EXPECT_FALSE(fs::exists(fs::current_path() / "-"));
  std::istringstream out(run.out);
  std::vector<nlohmann::json> records;
  for (std::string line; std::getline(out, line);) {
    records.push_back(nlohmann::json::parse(line));
  }
  ASSERT_FALSE(records.empty());
  EXPECT_EQ(records.front().at("text"), "Load IFO File: " + (disc_ / "VIDEO_TS.IFO").string());
  EXPECT_EQ(records.back().at("result").at("exitStatus"), 0);
  EXPECT_NE(run.err.find("DVD Opened Ok."), std::string::npos) << run.err;
}

// The summary on stdout and the result record say the same, and agree with
// the project folder and the log.
TEST_F(ConvertCommandTest, TheRunEndsWithASummaryAndAResultRecordOfTheSameFacts) {
  // AutoSaveLog=1 adds the saved log to the project. The test counts the files in four kinds and
  // sums their sizes itself, then checks that the result record and the stdout summary state the
  // same numbers.
  const fs::path project = out_.path() / "project";
  const fs::path jsonLog = out_.path() / "log.jsonl";
  std::ostringstream summary;
  std::ostringstream err;
  ASSERT_EQ(RunConvert({.source = disc_,
                        .destination = project,
                        .settings = {"AutoSaveLog=1"},
                        .jsonLog = jsonLog},
                       summary, err),
            kExitSuccess)
      << err.str();

  std::map<std::string, int> kinds;
  std::uintmax_t bytes = 0;
  for (const auto& entry : fs::recursive_directory_iterator(project)) {
    if (entry.is_regular_file()) {
      const std::string extension = entry.path().extension().string();
      // .m2v counts as video, .ac3 or .mpa as audio, .sup or .bmp as subpicture, and anything
      // else, such as .sst, .scp and the log, as other.
      ++kinds[extension == ".m2v"                          ? "video"
              : extension == ".ac3" || extension == ".mpa" ? "audio"
              : extension == ".sup" || extension == ".bmp" ? "subpicture"
                                                           : "other"];
      bytes += entry.file_size();
    }
  }
  // Three videos, two AC-3 and an MPEG audio stream, the bitmaps of the
  // three subtitles, of the two menus and of the blank stand-in; the
  // subtitle list, the script and the saved log.
  EXPECT_EQ(kinds, (std::map<std::string, int>{
                       {"video", 3}, {"audio", 3}, {"subpicture", 6}, {"other", 3}}));

  const std::vector<nlohmann::json> records = JsonRecords(jsonLog);
  const nlohmann::json& result = records.back().at("result");
  EXPECT_EQ(result.at("outcome"), "completed");
  EXPECT_EQ(result.at("exitStatus"), 0);
  EXPECT_EQ(result.at("projectFolder"), WithSeparator(project));
  EXPECT_EQ(result.at("files"), nlohmann::json::parse(R"({"video":3,"audio":3,"wav":0,
                                                          "subpicture":6,"other":3})"));
  // 3 + 3 + 6 + 3 = 15; no WAV files are written.
  EXPECT_EQ(result.at("filesWritten"), 15);
  EXPECT_EQ(result.at("bytes"), bytes);
  EXPECT_GE(result.at("elapsedSeconds").get<double>(), 0.0);
  // The warnings count is every record whose category is Warning, so the result must agree with
  // the log itself.
  const auto warnings = std::count_if(records.begin(), records.end(), [](const auto& record) {
    return record.contains("category") && record.at("category") == "Warning";
  });
  EXPECT_EQ(result.at("warnings"), warnings);

  const std::string text = summary.str();
  EXPECT_TRUE(
      text.starts_with("Result:   completed (exit status 0)\n"
                       "Project:  " +
                       WithSeparator(project) +
                       "\n"
                       "Files:    15 written, "))
      << text;
  EXPECT_NE(text.find(": 3 video, 3 audio, 0 WAV, 6 subpicture, 3 other\n"), std::string::npos)
      << text;
  EXPECT_NE(text.find("Warnings: " + std::to_string(warnings) + "\n"), std::string::npos) << text;
  EXPECT_TRUE(text.ends_with("Source:   intact\n")) << text;
  EXPECT_EQ(err.str().find("Result:"), std::string::npos) << "the summary is for stdout";

  // Without --yes the full folder stops the next command before any run:
  // one error line, no summary.
  std::ostringstream refused;
  // The refused run writes nothing to stdout, so no summary appears when the run never started.
  std::ostringstream refusedErr;
  EXPECT_EQ(RunConvert({.source = disc_, .destination = project}, refused, refusedErr),
            kExitFailure);
  EXPECT_TRUE(refused.str().empty()) << refused.str();
  EXPECT_NE(refusedErr.str().find("is not empty: --yes replaces the project in it"),
            std::string::npos)
      << refusedErr.str();
}

// Progress fractions never decrease and end at exactly 1.0. secondsLeft may be null. Exactly one
// message box is logged, the finishing one.
TEST_F(ConvertCommandTest, TheJsonLogFollowsTheProgressAndHoldsTheMessageBoxes) {
  const fs::path jsonLog = out_.path() / "log.jsonl";
  ASSERT_EQ(
      ConvertForReal({.source = disc_, .destination = out_.path() / "project", .jsonLog = jsonLog}),
      kExitSuccess);
  std::vector<double> fractions;
  std::vector<nlohmann::json> messages;
  for (const nlohmann::json& record : JsonRecords(jsonLog)) {
    if (record.contains("progress")) {
      const nlohmann::json& progress = record.at("progress");
      fractions.push_back(progress.at("fraction"));
      EXPECT_TRUE(progress.at("current").is_string());
      EXPECT_GE(progress.at("elapsedSeconds").get<double>(), 0.0);
      EXPECT_TRUE(progress.at("secondsLeft").is_null() || progress.at("secondsLeft").is_number());
    }
    if (record.contains("message")) {
      messages.push_back(record.at("message"));
    }
  }
  ASSERT_FALSE(fractions.empty());
  EXPECT_TRUE(std::is_sorted(fractions.begin(), fractions.end()));
  EXPECT_EQ(fractions.back(), 1.0);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].at("caption"), "Finishing ...");
  EXPECT_EQ(messages[0].at("text"), "All operations were completed successfully!");
}

// A WAV file that is replaced: the message box and its log line both reach
// the JSON log, through the hosts a real run reports to.
TEST_F(ConvertCommandTest, TheJsonLogHoldsTheNoticeOfAReplacedWavFile) {
  // A .pcm file and a .wav file of the same name already exist. The conversion step is built on
  // the engine's own log and host messages, and its pcmToWav returns true without writing
  // anything. The notice must reach the JSON log twice: as a message record and as a warning log
  // line.
  const fs::path jsonLog = out_.path() / "log.jsonl";
  const fs::path pcm = out_.path() / "t01_v001c001_a0.pcm";
  std::ofstream(pcm) << "pcm";
  std::ofstream(out_.path() / "t01_v001c001_a0.wav") << "wav";
  const ConvertRun run = Convert(
      {.source = disc_, .destination = out_.path() / "project", .jsonLog = jsonLog},
      [&pcm](Engine& engine) {
        CloseConversionSteps steps{
            .log = engine.Log(),
            .messages = HostDemuxMessages(engine.host()),
            .deletePcm = false,
            .showStatus = {},
            .currentVideoSize = {},
            .supToBitmaps = {},
            .pcmToWav = [](const fs::path&, const LpcmFormat&, const WavTarget&) { return true; },
            .failures = nullptr};
        MakeCloseConversions(steps).convertPcm({pcm, {}, {16, 2, 48000}, {}});
        return true;
      });
  ASSERT_EQ(run.status, kExitSuccess) << run.err;

  bool messageSeen = false;
  bool lineSeen = false;
  for (const nlohmann::json& record : JsonRecords(jsonLog)) {
    messageSeen =
        messageSeen || (record.contains("message") &&
                        record.at("message").at("text") == "File t01_v001c001_a0.pcm exists!");
    lineSeen = lineSeen || (record.contains("text") &&
                            record.at("text") == "File t01_v001c001_a0.pcm exists!" &&
                            record.at("category") == "Warning");
  }
  EXPECT_TRUE(messageSeen);
  EXPECT_TRUE(lineSeen);
}

#ifndef _WIN32
// A disk that fills up: every file is limited to a few kilobytes in a child
// process, so writing the streams fails part way.
TEST_F(ConvertCommandTest, AFullDiskIsAFailureNeverSuccess) {
  // The child ignores SIGXFSZ, so going over the size limit makes writes fail instead of killing
  // the process. It sets a soft and a hard limit of 16 KiB (16,384 bytes) per file, saves stderr
  // to a file for the parent, and calls _exit so that no test-framework teardown runs in the
  // child.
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
  // The child must end by exiting and not by a signal, so that its exit status can be read.
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  const std::string err = FileBytes(errFile);
  EXPECT_EQ(WEXITSTATUS(status), kExitFailure) << err;
  EXPECT_EQ(err.find("All operations were completed successfully!"), std::string::npos) << err;
  EXPECT_NE(err.find("Cannot write file: "), std::string::npos) << err;
  // Said once: the message box and the log line are one line on a terminal.
  constexpr std::string_view kIncomplete =
      "Not every file could be written: the project is incomplete.";
  // The search from first + 1 proves the incomplete-project line appears only once on stderr.
  const std::size_t first = err.find(kIncomplete);
  ASSERT_NE(first, std::string::npos) << err;
  EXPECT_EQ(err.find(kIncomplete, first + 1), std::string::npos) << err;
}
#endif

}  // namespace
}  // namespace tarvella::testing

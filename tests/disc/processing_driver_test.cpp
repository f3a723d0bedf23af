// SPDX-License-Identifier: GPL-2.0-or-later
// The processing run on the PAL test disc, with the demultiplexing step
// played by the test.

#include "engine/processing_driver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/engine.h"
#include "platform/memory_settings_store.h"
#include "support/fake_drive_roots.h"
#include "support/recording_host.h"
#include "support/scratch_folder.h"
#include "test_discs.h"

namespace tarvella::testing {
namespace {

namespace fs = std::filesystem;

// Fixture for one processing run on the pal_4x3 disc. The test plays the demultiplexing, the
// script and the program launch, while a RecordingHost keeps the log lines, messages, questions
// and progress.
class ProcessingDriverTest : public ::testing::Test {
 protected:
  // An ASSERT here ends the test if the disc cannot be opened. The host's log lines and messages
  // are cleared last, so Logged and Shown see only what a run produced.
  void SetUp() override {
    engine.LoadSettings();
    ASSERT_TRUE(engine.OpenDisc(TestDiscFolder("pal_4x3") / "VIDEO_TS.IFO"));
    engine.Settings().SetFolder = 0;
    engine.Settings().LastOpenProjectPath = destination.string();
    host.log_lines.clear();
    host.messages.clear();
  }

  // A run whose demultiplexing writes one file per domain and records the
  // calls; `onDemux` may change what happens.
  RunOutcome Run(std::function<void(int, VobDomain)> onDemux = {}) {
    ProcessingSteps steps;
    // Each call records its (entry, domain) pair and writes a one-byte file such as
    // "demuxed_1_titles" into the project folder. A later Run in the same test therefore finds the
    // destination not empty. onDemux runs after the file is written, and the step always reports
    // success.
    steps.demux = [this, onDemux](int entry, VobDomain domain) {
      demuxed.emplace_back(entry, domain);
      std::ofstream(engine.ProjectFolder() / ("demuxed_" + std::to_string(entry) +
                                              (domain == VobDomain::Menus ? "_menus" : "_titles")))
          .put('x');
      if (onDemux) {
        onDemux(entry, domain);
      }
      return true;
    };
    // Without a test-supplied script step, steps.generateScript stays empty. The first test
    // expects the run to log that script generation is not available in that case.
    if (generateScript) {
      steps.generateScript = [this] {
        generateScript();
        return true;
      };
    }
    steps.scriptCostPerVobByte = scriptCostPerVobByte;
    steps.programFolder = programFolder;
    // Only records the arguments and reports success, so no program is ever launched.
    steps.startProgram = [this](const std::vector<std::string>& arguments) {
      started.push_back(arguments);
      return true;
    };
    // A new driver is built for every call, taking the steps by move; the fixture's recorded
    // vectors are the only state shared between runs.
    return ProcessingDriver(engine, std::move(steps)).Start();
  }

  // The name the run looks for in programFolder; only the executable suffix differs by platform.
  static std::string LoaderFileName() {
#ifdef _WIN32
    return "KestruneLoader.exe";
#else
    return "KestruneLoader";
#endif
  }

  // Matches on the end of the caption, so text placed before the message does not matter.
  bool Logged(std::string_view text) const {
    return std::any_of(host.log_lines.begin(), host.log_lines.end(),
                       [text](const LogLine& line) { return line.caption.ends_with(text); });
  }

  // Unlike Logged, a message must match exactly.
  bool Shown(std::string_view text) const {
    return std::any_of(host.messages.begin(), host.messages.end(),
                       [text](const auto& message) { return message.text == text; });
  }

  ScratchFolder scratch;
  fs::path destination = scratch.path() / "out";
  RecordingHost host;
  MemorySettingsStore store;
  FakeDriveRoots roots;
  // Declared after host, store and roots because members are built in declaration order and the
  // engine is constructed with them.
  Engine engine{host, store, roots, {}};
  // Never cleared, so it gathers the calls of every Run in a test.
  std::vector<std::pair<int, VobDomain>> demuxed;
  // The script step, when the test plays it, and its cost.
  std::function<void()> generateScript;
  double scriptCostPerVobByte = 0.0;
  // Where the run looks for the Scenarist loader, and the programs it started.
  fs::path programFolder;
  std::vector<std::vector<std::string>> started;
};

// The expected order shows both menu entries demultiplexed before entry 1's titles. No question is
// asked because the destination holds nothing yet. The last progress report must be the total bar
// at its maximum.
TEST_F(ProcessingDriverTest, RunsMenusThenTitlesAndSaysWhatIsNotAvailable) {
  engine.Settings().AutoSaveLog = 1;
  EXPECT_EQ(Run(), RunOutcome::Completed);

  const std::vector<std::pair<int, VobDomain>> expected{
      {0, VobDomain::Menus}, {1, VobDomain::Menus}, {1, VobDomain::Titles}};
  EXPECT_EQ(demuxed, expected);
  EXPECT_TRUE(host.questions.empty());
  for (const char* line :
       {"Starting ...", "Finish Demuxing.", "Finishing VOB files processing.",
        "Script generation is not available yet.", "All operations were completed successfully!"}) {
    EXPECT_TRUE(Logged(line)) << line;
  }
  EXPECT_FALSE(Logged("Script file was generated in project folder."));
  EXPECT_TRUE(Shown("All operations were completed successfully!"));
  EXPECT_TRUE(fs::exists(destination / "Tarvella.log"));
  EXPECT_EQ(host.progress.back().bar, ProgressBar::Total);
  EXPECT_EQ(host.progress.back().position, host.progress.back().maximum);
}

TEST_F(ProcessingDriverTest, ALaterStepGetsTheShareOfTheTotalBarItsCostIsWorth) {
  std::uintmax_t vobBytes = 0;
  for (const auto& entry : fs::directory_iterator(TestDiscFolder("pal_4x3"))) {
    // Only files whose extension is exactly ".VOB" count; the comparison is case-sensitive.
    vobBytes += entry.path().extension() == ".VOB" ? entry.file_size() : 0;
  }
  scriptCostPerVobByte = 3.0;
  std::vector<std::int64_t> positions;
  generateScript = [&] {
    positions.push_back(host.progress.back().position);
    // Advances by half the script's cost of 3 per VOB byte.
    engine.Progress().Advance(vobBytes * 3 / 2);
    positions.push_back(host.progress.back().position);
  };
  EXPECT_EQ(Run(), RunOutcome::Completed);
  // The quick scans and the demultiplexing are 9/8 of the VOB bytes out of
  // 33/8 (9/33 of the run), half the script another 12/33.
  EXPECT_EQ(positions, (std::vector<std::int64_t>{2727, 6363}));
}

// With AutoSaveLog on, a Cancel answer still saves no log, and the old file survives.
TEST_F(ProcessingDriverTest, CancelAtTheNotEmptyPromptTouchesNothing) {
  fs::create_directories(destination / "VMG");
  std::ofstream(destination / "VMG" / "keep.m2v").put('x');
  engine.Settings().AutoSaveLog = 1;
  host.answers = {AskAnswer::Cancel};

  EXPECT_EQ(Run(), RunOutcome::Aborted);

  ASSERT_EQ(host.questions.size(), 1u);
  EXPECT_EQ(host.questions[0].caption, "Warning!");
  EXPECT_TRUE(host.questions[0].text.ends_with(
      "is not empty !\r\nDo you really want to delete this folder ?"));
  EXPECT_TRUE(fs::exists(destination / "VMG" / "keep.m2v"));
  EXPECT_TRUE(demuxed.empty());
  EXPECT_FALSE(fs::exists(destination / "Tarvella.log"));
}

// Both a nested file and a loose file at the top of the destination are removed after Ok.
TEST_F(ProcessingDriverTest, OkAtThePromptDeletesThePreviousProject) {
  fs::create_directories(destination / "VTS_01" / "Titles");
  std::ofstream(destination / "VTS_01" / "Titles" / "old.m2v").put('x');
  std::ofstream(destination / "old.scp").put('x');
  host.answers = {AskAnswer::Ok};

  EXPECT_EQ(Run(), RunOutcome::Completed);

  EXPECT_TRUE(Logged("Delete previous project folder."));
  EXPECT_FALSE(fs::exists(destination / "VTS_01" / "Titles" / "old.m2v"));
  EXPECT_FALSE(fs::exists(destination / "old.scp"));
}

// Entries 0 and 1 have already demultiplexed their menus when the abort comes, so it lands between
// steps of a run in progress.
TEST_F(ProcessingDriverTest, CancelDuringTheTitlesEndsOnTheAbortPath) {
  engine.Settings().AutoSaveLog = 1;
  const RunOutcome outcome = Run([this](int, VobDomain domain) {
    if (domain == VobDomain::Titles) {
      engine.Abort();
    }
  });

  EXPECT_EQ(outcome, RunOutcome::Aborted);
  EXPECT_TRUE(Logged("Current operation was aborted by the user."));
  EXPECT_FALSE(Logged("Finishing VOB files processing."));
  EXPECT_FALSE(Logged("All operations were completed successfully!"));
  EXPECT_TRUE(Shown("Process is aborted! Demuxing or script generation is failure!"));
  // The end steps still run.
  EXPECT_TRUE(fs::exists(destination / "Tarvella.log"));
}

// The write failure is reported from every demux call, even though the demux step itself returns
// true; the run's outcome still becomes Failed.
TEST_F(ProcessingDriverTest, AFileThatCouldNotBeWrittenIsNeverSuccess) {
  const RunOutcome outcome = Run([this](int, VobDomain) {
    engine.Failures().Report(destination / "VTS_01" / "Titles" / "t01_v001c001.m2v",
                             OutputFailures::Kind::Write,
                             std::make_error_code(std::errc::no_space_on_device));
  });

  EXPECT_EQ(outcome, RunOutcome::Failed);
  EXPECT_FALSE(Logged("All operations were completed successfully!"));
  EXPECT_FALSE(Shown("All operations were completed successfully!"));
  EXPECT_TRUE(Logged("Not every file could be written: the project is incomplete."));
}

TEST_F(ProcessingDriverTest, MissingSourceOrDestinationStopsBeforeAnything) {
  engine.Settings().LastOpenProjectPath = (scratch.path() / "no" / "such" / "folder").string();
  EXPECT_EQ(Run(), RunOutcome::Failed);
  EXPECT_TRUE(Shown("Specify destination path!"));

  engine.Settings().LastOpenProjectPath = destination.string();
  engine.Settings().LastOpenPath = (scratch.path() / "gone").string();
  EXPECT_EQ(Run(), RunOutcome::Failed);
  EXPECT_TRUE(Shown("Specify source path!"));
  // Because demuxed gathers both runs, an empty list shows neither run reached demultiplexing.
  EXPECT_TRUE(demuxed.empty());
}

// Three runs in turn. The first fails before any log is saved because the Scenarist file is
// missing. The second completes but finds no loader, since programFolder is still empty. The third
// starts the loader exactly once.
TEST_F(ProcessingDriverTest, ScenaristLaunchNeedsTheProgramAndTheLoader) {
  engine.Settings().RunScenarist = true;
  engine.Settings().Scenarist = (scratch.path() / "Scenarist.exe").string();
  engine.Settings().AutoSaveLog = 1;
  EXPECT_EQ(Run(), RunOutcome::Failed);
  EXPECT_TRUE(Shown("Scenarist file does not exist!"));
  EXPECT_FALSE(Shown("All operations were completed successfully!"));
  EXPECT_FALSE(fs::exists(destination / "Tarvella.log"));

  // A one-byte file is enough to pass the existence check.
  std::ofstream(engine.Settings().Scenarist).put('x');
  host.default_answer = AskAnswer::Ok;  // the first run left its files
  EXPECT_EQ(Run(), RunOutcome::Completed);
  EXPECT_TRUE(Logged("Scenarist loader not found."));

  // With the loader beside the program it is started, and its line keeps
  // its letter in the saved log.
  programFolder = scratch.path();
  std::ofstream(programFolder / LoaderFileName()).put('x');
  EXPECT_EQ(Run(), RunOutcome::Completed);
  ASSERT_EQ(started.size(), 1u);
  EXPECT_EQ(started[0].front(), (programFolder / LoaderFileName()).string());
  std::ifstream saved(destination / "Tarvella.log");
  std::string line;
  // Stops at the first line containing the loading message. If none is found, the check below
  // fails with whatever is left in line.
  while (std::getline(saved, line) &&
         line.find("Loading Sonic Scenarist...") == std::string::npos) {
  }
  EXPECT_TRUE(line.starts_with("I ")) << line;
}

}  // namespace
}  // namespace tarvella::testing

// SPDX-License-Identifier: GPL-2.0-or-later
// The runner's side of one project: the real main program started with a
// private connection, its progress, and each way its run can end — reached
// its end, aborted, killed, or never answering.

#include "app/batch_link/main_program_run.h"

#include <gtest/gtest.h>

#include <QTest>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "disc/test_discs.h"
#include "platform/user_settings_store.h"
#include "settings/settings_keys.h"
#include "settings/settings_persistence.h"
#include "support/config_folder.h"
#include "support/scratch_folder.h"

namespace tarvella::testing {
namespace {

namespace fs = std::filesystem;
using Kind = MainProgramOutcome::Kind;

class MainProgramRunTest : public ::testing::Test {
 protected:
  // The project under the batch key of the user's store, as the runner
  // leaves it before it starts the main program.
  void SetUp() override {
    SettingsRecord project;
    project.ApplyDefaults();
    project.SetFolder = 0;
    project.LastOpenProjectPath = (scratch.path() / "project").string() + "/";
    const std::string openPath = (TestDiscFolder("pal_4x3") / "VIDEO_TS.IFO").string();
    const auto store = MakeUserSettingsStore();
    const auto key = store->OpenKey(kBatchActiveKey, /*create=*/true);
    WriteStoredOptions(*key, project, &openPath);
    ASSERT_TRUE(key->Flush());
  }

  // Runs `program` (the main program by default) to its end; `whileRunning`
  // sees each progress answer.
  std::optional<MainProgramOutcome> Run(
      MainProgramRun::Options options,
      const std::function<void(MainProgramRun&, qint64 position)>& whileRunning = {}) {
    MainProgramRun run(options);
    std::optional<MainProgramOutcome> outcome;
    QObject::connect(&run, &MainProgramRun::progress, [&](qint64, qint64 position) {
      ++answers;
      if (whileRunning) {
        whileRunning(run, position);
      }
    });
    QObject::connect(&run, &MainProgramRun::ended,
                     [&](const MainProgramOutcome& ended) { outcome = ended; });
    std::string whyNot;
    EXPECT_TRUE(run.Start(whyNot)) << whyNot;
    EXPECT_TRUE(QTest::qWaitFor([&] { return outcome.has_value(); }, 120'000));
    return outcome;
  }

  // Asked for its progress often, so that a short run answers in its middle.
  static MainProgramRun::Options MainProgram() {
    return {.program = TARVELLA3_PATH, .progressInterval = std::chrono::milliseconds(10)};
  }

  ConfigFolder config;
  RuntimeFolder runtime;
  ScratchFolder scratch;
  int answers = 0;
};

TEST_F(MainProgramRunTest, ARunThatReachesItsEndCompletes) {
  const auto outcome = Run(MainProgram());
  ASSERT_TRUE(outcome);
  EXPECT_EQ(outcome->kind, Kind::Completed) << outcome->reason;
  EXPECT_GT(answers, 0);
  EXPECT_TRUE(fs::exists(scratch.path() / "project" / "project.scp"));
}

// A test disc's run is over in a few tenths of a second, so the stop may
// reach the main program after the run's end: the outcome then says so.
TEST_F(MainProgramRunTest, AStopDuringTheRunEndsItAsAbortedUnlessTheRunHadReachedItsEnd) {
  const auto outcome = Run(MainProgram(), [](MainProgramRun& run, qint64 position) {
    if (position > 0) {
      run.Abort();
    }
  });
  ASSERT_TRUE(outcome);
  if (outcome->kind == Kind::Completed) {
    EXPECT_TRUE(fs::exists(scratch.path() / "project" / "project.scp"));
  } else {
    EXPECT_EQ(outcome->kind, Kind::Aborted);
    EXPECT_EQ(outcome->reason, "The run was aborted.");
  }
}

// Killed at its first answer, a second before its run would start: a
// test disc's run could otherwise report its end before the kill.
TEST_F(MainProgramRunTest, AMainProgramKilledBeforeItsReportFails) {
  const auto outcome = Run(MainProgram(), [](MainProgramRun& run, qint64) {
    if (run.ProcessId() > 0) {
      ::kill(static_cast<pid_t>(run.ProcessId()), SIGKILL);
    }
  });
  ASSERT_TRUE(outcome);
  EXPECT_EQ(outcome->kind, Kind::Failed);
  EXPECT_NE(outcome->reason.find("without a report"), std::string::npos) << outcome->reason;
}

TEST_F(MainProgramRunTest, AMainProgramThatNeverAnswersIsStoppedAfterTheSilenceLimit) {
  const fs::path silent = scratch.path() / "silent.sh";
  std::ofstream(silent) << "#!/bin/sh\nexec sleep 60\n";
  fs::permissions(silent, fs::perms::owner_all);
  const auto outcome = Run({.program = QString::fromStdString(silent.string()),
                            .silenceLimit = std::chrono::milliseconds(800)});
  ASSERT_TRUE(outcome);
  EXPECT_EQ(outcome->kind, Kind::Failed);
  EXPECT_NE(outcome->reason.find("did not answer"), std::string::npos) << outcome->reason;
}

TEST_F(MainProgramRunTest, AStopBeforeTheRunStartsIsNotLost) {
  const auto outcome = Run(MainProgram(), [](MainProgramRun& run, qint64) { run.Abort(); });
  ASSERT_TRUE(outcome);
  EXPECT_EQ(outcome->kind, Kind::Aborted);
  EXPECT_EQ(outcome->reason, "The run was aborted.");
  EXPECT_FALSE(fs::exists(scratch.path() / "project"));
}

TEST_F(MainProgramRunTest, AMissingMainProgramCannotBeStarted) {
  MainProgramRun run({.program = QString::fromStdString((scratch.path() / "none").string())});
  std::string whyNot;
  EXPECT_FALSE(run.Start(whyNot));
  EXPECT_NE(whyNot.find("could not be started"), std::string::npos) << whyNot;
}

}  // namespace
}  // namespace tarvella::testing

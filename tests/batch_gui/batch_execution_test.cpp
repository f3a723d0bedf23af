// SPDX-License-Identifier: GPL-2.0-or-later
// A batch as a user runs it: the runner's window with a list of test discs,
// Start, the real main program started for each project over its private
// connection, and what each project's line and folder hold at the end —
// also when a main program dies, when the user stops the batch, and when
// the batch powers the machine off.

#include "batch/gui/batch_execution.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <QApplication>
#include <QLockFile>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/cli/convert_command.h"
#include "batch/batch_keys.h"
#include "batch/gui/batch_log_list.h"
#include "batch/gui/runner_lock.h"
#include "batch/project_list_storage.h"
#include "batch/project_record.h"
#include "disc/test_discs.h"
#include "gui/message_box_answerer.h"
#include "platform/user_settings_store.h"
#include "support/config_folder.h"
#include "support/fake_drive_roots.h"
#include "support/project_files.h"
#include "support/scratch_folder.h"

namespace tarvella::testing {
namespace {

namespace fs = std::filesystem;
using gui::BatchExecution;
using gui::BatchWindow;

// Both programs write scripts that name their files in this folder.
constexpr const char* kWindowsFolder = "D:\\Ref\\";

// The processes `parent` (this test by default) started whose name is the
// main program's.
std::vector<pid_t> MainProgramChildren(pid_t parent = getpid()) {
  std::vector<pid_t> children;
  for (const auto& entry : fs::directory_iterator("/proc")) {
    const std::string name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) {
      continue;
    }
    std::ifstream stat(entry.path() / "stat");
    std::string pid, comm, state;
    pid_t parentOfIt = 0;
    if (stat >> pid >> comm >> state >> parentOfIt && parentOfIt == parent &&
        comm == "(Tarvella3)") {
      children.push_back(static_cast<pid_t>(std::stol(pid)));
    }
  }
  return children;
}

class BatchExecutionTest : public ::testing::Test {
 protected:
  BatchExecutionTest() : store(MakeUserSettingsStore()) {}

  // The list as a user left it: one line per disc, each with its own
  // destination in the scratch folder.
  void MakeList(const std::vector<std::string>& discs, bool shutDown = false,
                const QString& mainProgram = TARVELLA3_PATH) {
    StoredProjectList list;
    list.shutDownPC = shutDown;
    fs::create_directories(scratch.path() / "batch");
    for (const std::string& disc : discs) {
      const std::string destination = (scratch.path() / "batch" / disc).string() + "/";
      const std::size_t index = list.projects.Add(TestDiscFolder(disc).string() + "/", destination);
      // The command line's defaults (a new project's template asks for the
      // PTS modes), so that both programs run with the same options.
      ProjectRecord record;
      record.options.ApplyDefaults();
      record.options.SetFolder = 0;
      record.options.LastOpenProjectPath = destination;
      record.options.ScenaristProjectFolder = kWindowsFolder;
      record.openPath = (TestDiscFolder(disc) / "VIDEO_TS.IFO").string();
      ASSERT_TRUE(
          WriteProjectRecord(*store, ProjectRecordKey(list.projects.at(index).number), record));
    }
    ASSERT_TRUE(SaveProjectList(*store, list));
    window = std::make_unique<BatchWindow>(*store, roots);
    window->show();
    execution = new BatchExecution(
        *window, {.mainProgram = mainProgram, .shutdownCountdown = std::chrono::seconds(1)});
    QObject::connect(execution, &BatchExecution::finished, [this] { finished = true; });
  }

  bool RunBatch() {
    finished = false;
    emit window->startRequested();
    return QTest::qWaitFor([this] { return finished; }, 300'000);
  }

  ProjectState StateOf(std::size_t index) const { return window->Projects().at(index).state; }

  // The runner's log, for a failure's message.
  std::string LogText() const {
    std::string text;
    for (int row = 0; row < window->LogView()->count(); ++row) {
      text += window->LogView()->item(row)->text().toStdString() + "\n";
    }
    return text;
  }

  ConfigFolder config;
  RuntimeFolder runtime;
  ScratchFolder scratch;
  FakeDriveRoots roots;
  std::unique_ptr<SettingsStore> store;
  std::unique_ptr<BatchWindow> window;
  BatchExecution* execution = nullptr;
  MessageBoxAnswerer answerer;
  bool finished = false;
};

TEST_F(BatchExecutionTest, TwoProjectsRunOneAfterTheOtherAndWriteWhatTheCommandLineWrites) {
  MakeList({"pal_4x3", "ntsc_16x9"});
  ASSERT_TRUE(RunBatch());
  EXPECT_EQ(StateOf(0), ProjectState::Done) << LogText();
  EXPECT_EQ(StateOf(1), ProjectState::Done) << LogText();
  EXPECT_TRUE(answerer.Saw("Batch processing is finished."));
  EXPECT_TRUE(MainProgramChildren().empty());

  for (const std::string disc : {"pal_4x3", "ntsc_16x9"}) {
    std::ostringstream out;
    std::ostringstream err;
    const fs::path cliProject = scratch.path() / "cli" / disc;
    fs::create_directories(cliProject.parent_path());
    ASSERT_EQ(RunConvert({.source = TestDiscFolder(disc),
                          .destination = cliProject,
                          .settings = {std::string("ScenaristProjectFolder=") + kWindowsFolder}},
                         out, err),
              0)
        << err.str();
    const auto batch = ProjectFiles(scratch.path() / "batch" / disc);
    EXPECT_GT(batch.size(), 10u) << disc;
    EXPECT_EQ(batch, ProjectFiles(cliProject)) << disc;
  }
}

TEST_F(BatchExecutionTest, AMainProgramKilledDuringTheFirstProjectFailsItAndTheSecondStillRuns) {
  MakeList({"pal_4x3", "ntsc_16x9"});
  bool killed = false;
  QTimer watch;
  QObject::connect(&watch, &QTimer::timeout, [&] {
    if (!killed) {
      for (const pid_t child : MainProgramChildren()) {
        ::kill(child, SIGKILL);
        killed = true;
      }
    }
  });
  watch.start(5);
  ASSERT_TRUE(RunBatch());
  EXPECT_TRUE(killed);
  EXPECT_EQ(StateOf(0), ProjectState::Failed);
  EXPECT_EQ(StateOf(1), ProjectState::Done);
  // The states are stored as they change: a new window shows them.
  const StoredProjectList stored = LoadProjectList(*store);
  EXPECT_EQ(stored.projects.at(0).state, ProjectState::Failed);
  EXPECT_EQ(stored.projects.at(1).state, ProjectState::Done);
}

TEST_F(BatchExecutionTest, StopAbortsTheRunningProjectAndStartsNoOther) {
  MakeList({"pal_4x3", "ntsc_16x9"});
  answerer.SetPolicy([](const QString&) { return QMessageBox::Ok; });
  QTimer stop;
  QObject::connect(&stop, &QTimer::timeout, [&] {
    if (!MainProgramChildren().empty()) {
      stop.stop();
      emit window->stopRequested();
    }
  });
  stop.start(5);
  ASSERT_TRUE(RunBatch());
  EXPECT_TRUE(answerer.Saw("Abort ?"));
  EXPECT_EQ(StateOf(0), ProjectState::Aborted);
  EXPECT_EQ(StateOf(1), ProjectState::ToDo);
  EXPECT_FALSE(answerer.Saw("Batch processing is finished."));
  EXPECT_TRUE(MainProgramChildren().empty());
  // After Stop only red lines: the abort's.
  const std::string log = LogText();
  EXPECT_NE(log.find("Process of current project was aborted by user."), std::string::npos) << log;
  EXPECT_NE(log.find("Batch process is Aborted by user!"), std::string::npos) << log;
  EXPECT_EQ(log.find("Finish project"), std::string::npos) << log;
}

TEST_F(BatchExecutionTest, WithoutTheMainProgramTheBatchEndsAndTheLineStaysToDo) {
  MakeList({"pal_4x3"}, false, QString::fromStdString((scratch.path() / "none").string()));
  ASSERT_TRUE(RunBatch());
  EXPECT_TRUE(answerer.Saw("Error: Sorelith exe-file not found."));
  EXPECT_EQ(StateOf(0), ProjectState::ToDo);
  EXPECT_FALSE(window->Running());
  EXPECT_EQ(LogText().find("Aborted by user"), std::string::npos);
}

// The stub that stands for powering off leaves a mark.
class ShutdownStub {
 public:
  explicit ShutdownStub(const fs::path& folder) : marker_(folder / "powered-off") {
    const fs::path script = folder / "poweroff.sh";
    std::ofstream(script) << "#!/bin/sh\ntouch '" << marker_.string() << "'\n";
    fs::permissions(script, fs::perms::owner_all);
    setenv("TARVELLA_SHUTDOWN_COMMAND", script.c_str(), 1);
  }
  ~ShutdownStub() { unsetenv("TARVELLA_SHUTDOWN_COMMAND"); }
  ShutdownStub(const ShutdownStub&) = delete;
  ShutdownStub& operator=(const ShutdownStub&) = delete;
  bool Ran() const { return fs::exists(marker_); }

 private:
  fs::path marker_;
};

TEST_F(BatchExecutionTest, ShutdownRunsAfterTheCountdownUnlessItIsCancelled) {
  const ShutdownStub stub(scratch.path());
  MakeList({"pal_4x3"}, /*shutDown=*/true);
  ASSERT_TRUE(RunBatch());
  EXPECT_FALSE(answerer.Saw("Batch processing is finished."));
  EXPECT_FALSE(stub.Ran());
  EXPECT_TRUE(QTest::qWaitFor([&] { return stub.Ran(); }, 5000));

  // Again, with the countdown cancelled: the line is done, so nothing runs.
  fs::remove(scratch.path() / "powered-off");
  ASSERT_TRUE(RunBatch());
  auto* countdown = window->findChild<QProgressDialog*>("ShutdownCountdown");
  ASSERT_NE(countdown, nullptr);
  auto* cancel = countdown->findChild<QPushButton*>();
  ASSERT_NE(cancel, nullptr);
  cancel->click();
  QTest::qWait(2000);
  EXPECT_FALSE(stub.Ran());
}

TEST_F(BatchExecutionTest, ARunnerKilledInTheMiddleOfItsListComesBackWithTheStatesItHad) {
  MakeList({"pal_4x3", "ntsc_16x9"});
  window.reset();  // the list is the program's now
  QProcess runner;
  runner.start(TARVELLA_BATCH_PATH, {"--start"});
  ASSERT_TRUE(runner.waitForStarted());
  // Killed once the first project is done and the second has begun.
  const auto runnerPid = static_cast<pid_t>(runner.processId());
  const auto secondBegun = [this, runnerPid] {
    const StoredProjectList stored = LoadProjectList(*store);
    return stored.projects.size() == 2 && stored.projects.at(0).state == ProjectState::Done &&
           !MainProgramChildren(runnerPid).empty();
  };
  ASSERT_TRUE(QTest::qWaitFor(secondBegun, 120'000));
  const std::vector<pid_t> leftBehind = MainProgramChildren(runnerPid);
  runner.kill();
  runner.waitForFinished();
  for (const pid_t child : leftBehind) {
    ::kill(child, SIGKILL);
  }

  const BatchWindow restarted(*store, roots);
  ASSERT_EQ(restarted.Projects().size(), 2u);
  EXPECT_EQ(restarted.Projects().at(0).state, ProjectState::Done);
  EXPECT_EQ(restarted.Projects().at(1).state, ProjectState::Aborted);
}

TEST(BatchRunnerProgramTest, ASecondRunnerDoesNotStartBesideTheFirst) {
  ConfigFolder config;
  RuntimeFolder runtime;
  QProcess first;
  first.start(TARVELLA_BATCH_PATH, {});
  ASSERT_TRUE(first.waitForStarted());
  // The first holds the lock once it is up.
  ASSERT_TRUE(QTest::qWaitFor(
      [] {
        QLockFile probe(gui::RunnerLockFile());
        return !probe.tryLock(0);
      },
      30'000));
  QProcess second;
  second.start(TARVELLA_BATCH_PATH, {});
  ASSERT_TRUE(second.waitForStarted());
  // It says so, and its message box waits for a user nobody plays here.
  QByteArray said;
  EXPECT_TRUE(QTest::qWaitFor(
      [&] {
        said += second.readAllStandardError();
        return said.contains("is already running");
      },
      30'000))
      << said.toStdString();
  second.kill();
  second.waitForFinished();
  EXPECT_EQ(first.state(), QProcess::Running);
  first.kill();
  first.waitForFinished();
}

}  // namespace
}  // namespace tarvella::testing

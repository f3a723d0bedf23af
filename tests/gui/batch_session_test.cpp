// SPDX-License-Identifier: GPL-2.0-or-later
// The main program run by the batch runner: the test plays the runner on a
// local server, puts a project under the batch key, and checks what the
// program answers and reports, and that it closes after the project.

#include "app/gui/batch_session.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLocalServer>
#include <QTest>
#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "disc/test_discs.h"
#include "gui/message_box_answerer.h"
#include "platform/memory_settings_store.h"
#include "settings/settings_keys.h"
#include "settings/settings_persistence.h"
#include "support/config_folder.h"
#include "support/scratch_folder.h"

namespace tarvella::testing {
namespace {

namespace fs = std::filesystem;
using gui::BatchSession;
using gui::MainWindow;

// True if any collected message has the given kind; false on an empty list.
bool HasKind(const std::vector<BatchMessage>& messages, BatchMessageKind kind) {
  return std::any_of(messages.begin(), messages.end(),
                     [kind](const BatchMessage& message) { return message.kind == kind; });
}

// The test plays the runner: it owns the listening server and the runner's end of the link, and
// collects every message the program sends.
class BatchSessionTest : public ::testing::Test {
 protected:
  // The project the runner hands over: `openPath` as its "OpenPath", the
  // scratch folder as its destination.
  void Start(const std::optional<std::string>& openPath) {
    // The project takes its defaults, then points its destination at scratch/project/. OpenPath is
    // written only when given, as a null pointer otherwise.
    auto store = std::make_unique<MemorySettingsStore>();
    SettingsRecord project;
    project.ApplyDefaults();
    project.SetFolder = 0;
    project.LastOpenProjectPath = (scratch.path() / "project").string() + "/";
    {
      // The key is flushed and released inside this block, before the store is moved into the
      // window that reads it.
      const auto key = store->OpenKey(kBatchActiveKey, /*create=*/true);
      WriteStoredOptions(*key, project, openPath ? &*openPath : nullptr);
      ASSERT_TRUE(key->Flush());
    }
    // The window takes the store, with the batch key already in it.
    window = std::make_unique<MainWindow>(std::move(store));
    window->show();

    // The server name carries the process id, and any old server of that name is removed first so
    // listen can succeed. UserAccessOption limits connections to the current user.
    const QString name = QString("tarvella-batch-test-%1").arg(QCoreApplication::applicationPid());
    QLocalServer::removeServer(name);
    server.setSocketOptions(QLocalServer::UserAccessOption);
    ASSERT_TRUE(server.listen(name));
    // The program's end connects with a 5 s timeout. The server side then takes a connection that
    // is already pending or waits up to 5 s for one.
    BatchChannel* mainEnd = BatchChannel::Connect(name, 5000);
    ASSERT_NE(mainEnd, nullptr);
    ASSERT_TRUE(server.hasPendingConnections() || server.waitForNewConnection(5000));
    // The runner end is parented to the server, and every message it receives is appended to
    // answers.
    runner = new BatchChannel(server.nextPendingConnection(), &server);
    QObject::connect(runner, &BatchChannel::received,
                     [this](const BatchMessage& message) { answers.push_back(message); });
    // The session's end callback sets `ended`, which WaitForTheEnd polls.
    new BatchSession(*window, mainEnd, [this] { ended = true; });
  }

  // The runner's query and what came back for it.
  std::optional<BatchMessage> AskProgress() {
    // The answer is the newest message received after the query; after 5 s without one the result
    // is empty.
    const std::size_t before = answers.size();
    runner->Send(BatchMessage::ProgressQuery());
    if (!QTest::qWaitFor([&] { return answers.size() > before; }, 5000)) {
      return std::nullopt;
    }
    return answers.back();
  }

  // Up to 120 s for the whole run on the test disc.
  bool WaitForTheEnd() {
    return QTest::qWaitFor([this] { return ended; }, 120'000);
  }

  ConfigFolder config;
  RuntimeFolder runtime;
  ScratchFolder scratch;
  MessageBoxAnswerer answerer;
  QLocalServer server;
  BatchChannel* runner = nullptr;
  std::unique_ptr<MainWindow> window;
  std::vector<BatchMessage> answers;
  bool ended = false;
};

// Before any run is started, a progress query is answered with 100 and 0.
TEST_F(BatchSessionTest, RunsTheProjectReportsItsEndAndCloses) {
  Start((TestDiscFolder("pal_4x3") / "VIDEO_TS.IFO").string());
  const auto early = AskProgress();
  ASSERT_TRUE(early);
  EXPECT_EQ(early->first, 100);
  EXPECT_EQ(early->second, 0);

  runner->Send(BatchMessage::StartRun(QCoreApplication::applicationPid()));
  ASSERT_TRUE(WaitForTheEnd());
  // Success is shown by a message of kind Start coming back and no Failed message. The log lines
  // below are matched at their end, so any text before the message does not matter.
  ASSERT_TRUE(QTest::qWaitFor([this] { return HasKind(answers, BatchMessageKind::Start); }, 5000));
  EXPECT_FALSE(HasKind(answers, BatchMessageKind::Failed));
  EXPECT_FALSE(window->isVisible());
  EXPECT_TRUE(window->engine().BatchMode());
  // No closing message box in batch mode.
  EXPECT_FALSE(answerer.Saw("All operations were completed successfully!"));
  const std::vector<LogLine> lines = window->engine().Log().Lines();
  const auto logged = [&lines](const std::string& text) {
    return std::any_of(lines.begin(), lines.end(),
                       [&text](const LogLine& line) { return line.caption.ends_with(text); });
  };
  EXPECT_TRUE(logged("Batch auto mode enabled."));
  EXPECT_TRUE(logged("Destination path: " + (scratch.path() / "project").string() + "/"));
  EXPECT_TRUE(logged("All operations were completed successfully!"));
  // The script is named after the destination folder, project.scp.
  EXPECT_TRUE(fs::exists(scratch.path() / "project" / "project.scp"));
}

// The abort is sent once, on the first Total bar report above 0, so the run is already under way;
// it must end with a Failed message whose reason says the run was aborted.
TEST_F(BatchSessionTest, AnAbortFromTheRunnerIsReportedAsAFailure) {
  Start((TestDiscFolder("pal_4x3") / "VIDEO_TS.IFO").string());
  bool aborted = false;
  // The window is the context object, so the handler runs on the window's thread.
  QObject::connect(&window->host(), &gui::GuiHost::progressChanged, window.get(),
                   [&](int bar, qint64 position, qint64) {
                     if (!aborted && bar == static_cast<int>(ProgressBar::Total) && position > 0) {
                       aborted = true;
                       runner->Send(BatchMessage::AbortRun());
                     }
                   });
  runner->Send(BatchMessage::StartRun(QCoreApplication::applicationPid()));
  ASSERT_TRUE(WaitForTheEnd());
  ASSERT_TRUE(QTest::qWaitFor([this] { return HasKind(answers, BatchMessageKind::Failed); }, 5000));
  EXPECT_TRUE(aborted);
  EXPECT_FALSE(HasKind(answers, BatchMessageKind::Start));
  EXPECT_EQ(answers.back().reason, "The run was aborted.");
  EXPECT_FALSE(window->isVisible());
}

// The disc path does not exist; the Failed reason must contain that path and no Start message may
// be sent.
TEST_F(BatchSessionTest, AProjectWhoseDiscCannotBeOpenedFailsWithTheReason) {
  const std::string missing = (scratch.path() / "gone" / "VIDEO_TS.IFO").string();
  Start(missing);
  runner->Send(BatchMessage::StartRun(QCoreApplication::applicationPid()));
  ASSERT_TRUE(WaitForTheEnd());
  ASSERT_TRUE(QTest::qWaitFor([this] { return HasKind(answers, BatchMessageKind::Failed); }, 5000));
  EXPECT_FALSE(HasKind(answers, BatchMessageKind::Start));
  EXPECT_NE(answers.back().reason.find(missing), std::string::npos) << answers.back().reason;
}

}  // namespace
}  // namespace tarvella::testing

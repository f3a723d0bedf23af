// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QElapsedTimer>
#include <QLocalServer>
#include <QObject>
#include <QProcess>
#include <QString>
#include <QTimer>
#include <chrono>
#include <optional>
#include <string>

#include "app/batch_link/batch_channel.h"

namespace tarvella {

// How one project's run of the main program ended.
struct MainProgramOutcome {
  enum class Kind {
    Completed,  // the main program reported that the run reached its end
    Failed,     // it reported a failure, died, or stopped answering
    Aborted,    // the runner aborted it
  };
  Kind kind = Kind::Failed;
  std::string reason;  // why, when it failed; the main program's words on an abort
};

// One run of the main program for the project the runner has put under the
// batch key: starts the program with a private connection, tells it to
// run, asks for its progress, and reports how the run ended once the
// program's process has ended. A program that sends nothing for
// `silenceLimit` is taken for hung and killed.
class MainProgramRun final : public QObject {
  Q_OBJECT

 public:
  struct Options {
    QString program;  // the main program's executable
    std::chrono::milliseconds progressInterval{250};
    std::chrono::milliseconds silenceLimit{std::chrono::minutes(2)};
  };

  explicit MainProgramRun(Options options, QObject* parent = nullptr);
  ~MainProgramRun() override;

  // Starts the main program. False, with the reason, when it cannot be
  // started; `ended` then does not follow.
  bool Start(std::string& whyNot);

  // Stop: the main program is told to abort; the run ends as aborted once
  // its process has ended, unless the main program reported its run's end
  // before the stop reached it.
  void Abort();

  bool Running() const { return process_.state() != QProcess::NotRunning; }
  qint64 ProcessId() const { return process_.processId(); }

 signals:
  void progress(qint64 maximum, qint64 position);
  void ended(const tarvella::MainProgramOutcome& outcome);

 private:
  void AcceptConnection();
  void OnMessage(const BatchMessage& message);
  void Poll();
  void OnProcessEnded(int exitCode, QProcess::ExitStatus status);
  MainProgramOutcome Outcome(int exitCode, QProcess::ExitStatus status) const;

  Options options_;
  QLocalServer server_;
  QProcess process_;
  BatchChannel* channel_ = nullptr;
  QTimer poll_;
  QElapsedTimer sinceLastWord_;
  bool completed_ = false;
  bool aborted_ = false;
  std::optional<std::string> failure_;
};

}  // namespace tarvella

// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QObject>
#include <QString>
#include <chrono>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "app/batch_link/main_program_run.h"
#include "batch/gui/batch_window.h"

namespace tarvella::gui {

// Start in the batch runner: every project of the list not yet done, one
// after another, each run by the main program started for it; the next one
// starts only after the previous program has ended. A project's line shows
// how its run ended: done, aborted by Stop, or failed (the main program
// failed, died or stopped answering; its record was damaged; its
// destination is another line's). At the end the runner reports, or powers
// the machine off after a countdown the user can cancel.
class BatchExecution final : public QObject {
  Q_OBJECT

 public:
  struct Options {
    // The main program; by default Tarvella3 beside the runner.
    QString mainProgram;
    // A main program that says nothing for this long is taken for hung.
    std::chrono::milliseconds silenceLimit{std::chrono::minutes(2)};
    // The countdown before powering off.
    std::chrono::seconds shutdownCountdown{30};
  };

  BatchExecution(BatchWindow& window, Options options);
  ~BatchExecution() override;

  static QString DefaultMainProgram();

  bool Running() const { return running_; }

 signals:
  // The batch has ended and the window is idle again.
  void finished();

 private:
  void Start();
  void Stop();
  void StartNextProject();
  bool StartProject(std::size_t index);
  void ProjectEnded(std::size_t index, const MainProgramOutcome& outcome);
  void FailProject(std::size_t index, const std::string& why);
  void EndBatch();
  void EndAborted();
  // Both bars full, the window idle again, `finished`.
  void BackToIdle();
  void Log(LogCategory category, std::string_view text, Colour colour = colours::kBlack);
  void PowerOffAfterCountdown();

  BatchWindow& window_;
  Options options_;
  std::unique_ptr<MainProgramRun> run_;
  std::size_t next_ = 0;
  int total_ = 0;
  int ended_ = 0;
  bool running_ = false;
  bool aborted_ = false;
  std::string runningName_;
};

}  // namespace tarvella::gui

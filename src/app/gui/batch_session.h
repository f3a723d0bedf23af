// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QObject>
#include <QTimer>
#include <chrono>
#include <functional>
#include <string>

#include "app/batch_link/batch_channel.h"
#include "app/gui/main_window.h"

namespace tarvella::gui {

// The main program's side of the batch link. The runner tells it to run the
// project it has put under the batch key, asks for its progress and may
// abort it; the session opens the project's disc, presses Start, tells the
// runner whether the run reached its end (and why not), and closes the
// window. Batch mode, once entered, lasts as long as the process.
class BatchSession final : public QObject {
  Q_OBJECT

 public:
  // The runner's call returns before the long run starts.
  static constexpr std::chrono::milliseconds kStartDelay{1000};

  // `channel` is the connection to the runner (the session takes it over);
  // `end` ends the program once the window has closed.
  BatchSession(MainWindow& window, BatchChannel* channel, std::function<void()> end);

 private:
  void OnMessage(const BatchMessage& message);
  void Enter();
  void RunProject();
  // What the run's log says of why it did not complete.
  std::string FailureReason(std::size_t firstLine) const;
  void Finish(const BatchMessage& report);

  MainWindow& window_;
  BatchChannel* channel_;
  std::function<void()> end_;
  QTimer start_;
  bool entered_ = false;
  bool abortRequested_ = false;
};

}  // namespace tarvella::gui

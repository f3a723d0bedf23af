// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

#include "engine/host.h"

namespace tarvella::gui {

// The activity text with which a run announces each VOB file it opens.
inline constexpr std::string_view kOpenVobStatus = "Open VOB file: ";

// A status text the window keeps beyond its panel (the title set a run
// enters, beside the chart; each VOB file it opens, in the chart): never
// dropped for a later one.
bool IsMilestoneStatus(int panel, std::string_view text);

// The desktop program's host. A run goes on a thread of its own: what it
// shows reaches the window as queued signals at most ten times a second —
// the bars' and status texts' latest (a milestone status always), the log
// lines shown since in one batch;
// a message box or a question is shown on the window's thread while the
// run waits for its answer.
// Called on the window's own thread (opening a disc, a line the window
// logs), the host lets the window handle its events wherever the engine
// pumps, a few dozen times a second at most.
class GuiHost final : public QObject, public Host {
  Q_OBJECT

 public:
  // At most this often the window handles its events when the engine works
  // on the window's thread, and the bars repaint.
  static constexpr std::chrono::milliseconds kPumpInterval{30};
  static constexpr std::chrono::milliseconds kRepaintInterval{100};

  // `dialogParent` owns the message boxes.
  explicit GuiHost(QWidget* dialogParent = nullptr);

  void SetDialogParent(QWidget* parent) { dialogParent_ = parent; }

  void ShowLogLine(const LogLine& line) override;
  void Pump() override;
  void SetProgress(ProgressBar bar, std::int64_t position, std::int64_t maximum) override;
  void SetStatus(int panel, std::string_view text) override;
  void ShowSource(std::string_view text) override;
  void ShowDestination(std::string_view text) override;
  void ShowMessage(std::string_view text, std::string_view caption, MessageIcon icon) override;
  AskAnswer Ask(std::string_view text, std::string_view caption, AskButtons buttons,
                MessageIcon icon) override;

  // While a hold lasts, a run on another thread waits at its next pump or
  // progress move: the window's question whether to cancel it is answered
  // before the run goes on.
  class RunHold {
   public:
    explicit RunHold(GuiHost& host);
    ~RunHold();
    RunHold(const RunHold&) = delete;
    RunHold& operator=(const RunHold&) = delete;

   private:
    GuiHost& host_;
  };

  // Shows the bars' last positions, the last status texts and the log
  // lines now, whatever the rate limit held back. Called by the thread that
  // moves the bars, or once that run has ended.
  void Flush();

 signals:
  // Every line as it is shown, on the thread that shows it: for observers
  // that time a run. The window takes `linesShown`.
  void logLine(const QString& caption, unsigned colour, int category);
  // The captions of the lines shown since the last batch, in order.
  void linesShown(const QStringList& captions);
  void progressChanged(int bar, qint64 position, qint64 maximum);
  void statusChanged(int panel, const QString& text);
  void sourceChanged(const QString& text);
  void destinationChanged(const QString& text);

 private:
  struct BarState {
    std::int64_t position = 0;
    std::int64_t maximum = 0;
    bool pending = false;
  };
  struct StatusState {
    std::string text;
    bool pending = false;
  };

  using Clock = std::chrono::steady_clock;

  bool OnWindowThread() const;
  void WaitWhileHeld();
  void PumpEvents(Clock::time_point now);
  // Runs `call` on the window's thread and returns when it has.
  void CallOnWindowThread(const std::function<void()>& call);

  QWidget* dialogParent_ = nullptr;
  std::array<BarState, 2> bars_{};
  std::array<StatusState, 4> statuses_{};
  QStringList heldLines_;
  std::atomic<bool> held_ = false;
  std::mutex holdMutex_;
  std::condition_variable released_;
  Clock::time_point lastPump_{};
  Clock::time_point lastRepaint_{};
};

}  // namespace tarvella::gui

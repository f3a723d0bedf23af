#pragma once

#include <QObject>
#include <QString>
#include <QWidget>
#include <array>
#include <chrono>
#include <cstdint>
#include <string>

#include "engine/host.h"

namespace tarvella::gui {

// The desktop program's host. The engine runs on the window's own thread
// and lets the window handle its events wherever it pumps (every log line,
// every pack through the progress bars); the host rate-limits both, so a
// call per pack costs a clock reading, events are handled a few dozen
// times a second and the bars repaint ten times a second at most.
class GuiHost final : public QObject, public Host {
  Q_OBJECT

 public:
  // At most this often the window handles its events (Cancel among them)
  // and the bars repaint: drawing the window costs the run's thread more
  // than handling its events.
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

  // Shows the bars' last positions now, whatever the rate limit held back.
  void FlushProgress();

 signals:
  void logLine(const QString& caption, unsigned colour, int category);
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

  using Clock = std::chrono::steady_clock;

  QWidget* dialogParent_ = nullptr;
  std::array<BarState, 2> bars_{};
  std::array<std::string, 4> statusTexts_{};
  Clock::time_point lastPump_{};
  Clock::time_point lastRepaint_{};
};

}  // namespace tarvella::gui

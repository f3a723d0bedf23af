// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QIcon>
#include <QTimer>
#include <QWidget>
#include <array>

namespace tarvella::gui {

// What the run is doing, as the animation beside the chart shows it.
enum class RunPhase { Idle, Processing, Subpictures, Script };

// A turning disc whose colour tells the phase; still while idle.
class RunAnimation final : public QWidget {
  Q_OBJECT

 public:
  explicit RunAnimation(QWidget* parent = nullptr);

  void SetPhase(RunPhase phase);
  RunPhase Phase() const { return phase_; }
  void Start();
  void Stop();
  bool Running() const { return timer_.isActive(); }

  QSize sizeHint() const override { return {40, 40}; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QTimer timer_;
  RunPhase phase_ = RunPhase::Idle;
  int angle_ = 0;
};

// The four pictures the tray icon turns through while a run goes on.
std::array<QIcon, 4> TrayIconFrames();

}  // namespace tarvella::gui

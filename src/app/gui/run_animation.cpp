// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/gui/run_animation.h"

#include <QPainter>
#include <QPixmap>

namespace tarvella::gui {

namespace {

// Idle, and any value outside the four phases, falls through to the light blue after the switch.
QColor PhaseColour(RunPhase phase) {
  switch (phase) {
    case RunPhase::Processing:
      return QColor(0xFF, 0x64, 0x00);
    case RunPhase::Subpictures:
      return QColor(0x2E, 0x9E, 0x44);
    case RunPhase::Script:
      return QColor(0x8E, 0x44, 0xAD);
    case RunPhase::Idle:
      break;
  }
  return QColor(0x40, 0xC0, 0xFF);
}

// A disc with a bright sector at `angle` degrees.
void DrawDisc(QPainter& painter, const QRectF& area, const QColor& colour, int angle,
              const QColor& outline) {
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(outline, 1));
  painter.setBrush(colour.darker(140));
  painter.drawEllipse(area);
  painter.setBrush(colour.lighter(130));
  // Qt angles are sixteenths of a degree, counted counter-clockwise from three o'clock, and the
  // negative span runs clockwise: angle 30 starts at 60 degrees and lights the sector from one to
  // three o'clock.
  painter.drawPie(area, (90 - angle) * 16, -60 * 16);
  painter.setBrush(outline);
  const double hole = area.width() * 0.14;
  painter.drawEllipse(area.center(), hole, hole);
}

}  // namespace

RunAnimation::RunAnimation(QWidget* parent) : QWidget(parent) {
  setObjectName("Animate1");
  timer_.setInterval(100);
  // Each 100 ms tick turns the sector 30 degrees, so a full turn takes twelve ticks (1.2 s); the
  // modulo keeps angle_ within 0 to 330.
  connect(&timer_, &QTimer::timeout, this, [this] {
    angle_ = (angle_ + 30) % 360;
    update();
  });
}

void RunAnimation::SetPhase(RunPhase phase) {
  phase_ = phase;
  update();
}

void RunAnimation::Start() {
  timer_.start();
}

void RunAnimation::Stop() {
  timer_.stop();
  // Resetting the angle leaves the stopped disc with its sector at twelve o'clock, and the next
  // Start begins there.
  angle_ = 0;
  update();
}

void RunAnimation::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  // Two pixels less than the shorter side leaves room for the 1-pixel outline, and the square is
  // centred in the widget.
  const int side = std::min(width(), height()) - 2;
  DrawDisc(painter, QRectF((width() - side) / 2.0, (height() - side) / 2.0, side, side),
           PhaseColour(phase_), angle_, palette().color(QPalette::WindowText));
}

std::array<QIcon, 4> TrayIconFrames() {
  std::array<QIcon, 4> frames;
  for (std::size_t frame = 0; frame < frames.size(); ++frame) {
    QPixmap picture(48, 48);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    // The frames step 90 degrees apart, a quarter turn each, and use a fixed dark outline rather
    // than a palette colour.
    DrawDisc(painter, QRectF(2, 2, 44, 44), PhaseColour(RunPhase::Processing),
             static_cast<int>(frame) * 90, QColor(0x30, 0x30, 0x30));
    painter.end();
    frames[frame] = QIcon(picture);
  }
  return frames;
}

}  // namespace tarvella::gui

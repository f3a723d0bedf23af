// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QPoint>
#include <QRect>

namespace tarvella::gui {

// The log window follows the main window when its top is closer than this
// to the main window's bottom.
inline constexpr int kDockingDistance = 20;

// Whether a log window with this frame sits close enough below the main
// window's frame to follow it.
bool IsDockedBelow(const QRect& logFrame, const QRect& mainFrame);

// Where the log window's frame goes to sit directly below the main window:
// the main window's left edge, its top + height.
QPoint PositionBelow(const QRect& mainFrame);

}  // namespace tarvella::gui

// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/gui/log_docking.h"

#include <cstdlib>

namespace tarvella::gui {

bool IsDockedBelow(const QRect& logFrame, const QRect& mainFrame) {
  return std::abs(logFrame.top() - PositionBelow(mainFrame).y()) < kDockingDistance;
}

QPoint PositionBelow(const QRect& mainFrame) {
  // QRect::bottom() is the last row inside; the window below starts one on.
  return {mainFrame.left(), mainFrame.top() + mainFrame.height()};
}

}  // namespace tarvella::gui

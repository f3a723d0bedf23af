// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QTabWidget>

#include "app/gui/options_controls.h"

namespace tarvella::gui {

// Builds the seven pages of the options into `pages`, every control in its
// designed state (the state the first fill starts from), and hides the tab
// of the Sonic Scenarist page and the group of the cell seamless flag.
OptionsControls BuildOptionsPages(QTabWidget* pages);

}  // namespace tarvella::gui

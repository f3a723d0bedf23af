// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <functional>

namespace tarvella::gui {

// Runs `work` on a thread of its own while the calling thread goes on
// handling its events, and returns when the work has ended: the window stays
// responsive however long a step takes, and the caller still reads the
// run's end where it started it. An exception the work throws is thrown
// again here.
void RunBesideEvents(const std::function<void()>& work);

}  // namespace tarvella::gui

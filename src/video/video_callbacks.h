// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

namespace tarvella {

// How a video analysis talks to the run: every member may be left empty.
struct VideoAnalysisCallbacks {
  // Polled during the walk; true stops it (the run's Aborted flag).
  std::function<bool()> aborted;
  // Called every ten GOPs so that the user interface stays alive.
  std::function<void()> everyTenGops;
  // Moves the progress bar: `position` out of `maximum` (both in units of 524,280 bytes).
  std::function<void(std::int64_t position, std::int64_t maximum)> progress;
  // A message box with only an OK button ("Incorrect cache file. Error code: " ...).
  std::function<void(std::string_view text)> showMessage;
};

}  // namespace tarvella

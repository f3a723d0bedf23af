// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <string>

#include "report/colours.h"
#include "report/log_sink.h"

namespace tarvella {

// One line of the log list. The caption carries the time stamp; lines
// reloaded from a file keep their stored caption.
struct LogLine {
  LogCategory category = LogCategory::Plain;
  std::string caption;
  Colour colour = colours::kBlack;
};

}  // namespace tarvella

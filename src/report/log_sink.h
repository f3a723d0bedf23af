// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <string_view>

#include "report/colours.h"

namespace tarvella {

// Category of a log line; the numbers are those of the log file letters
// (N, I, W) and of stored logs.
enum class LogCategory : int { Plain = 0, Info = 1, Warning = 2 };

// The one way every part of the engine reports. The engine's log model
// implements it; tests implement it with a recorder.
class LogSink {
 public:
  virtual ~LogSink() = default;
  virtual void LogMessage(LogCategory category, std::string_view text,
                          Colour colour = colours::kBlack) = 0;
};

}  // namespace tarvella

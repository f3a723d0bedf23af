// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <string_view>

#include "report/log_sink.h"

namespace tarvella {

// A log for the fuzz targets: what a parser says about damage is not the
// finding, a crash or a broken invariant is.
class DiscardingLog final : public LogSink {
 public:
  void LogMessage(LogCategory, std::string_view, Colour) override {}
};

}  // namespace tarvella

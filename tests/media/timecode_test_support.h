// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <ostream>

#include "media/frame_rate.h"
#include "media/timecode.h"
#include "media/timecode_text.h"

namespace tarvella {

// Failing expectations print time codes the way the log does.
inline void PrintTo(const TTimeCode& time, std::ostream* out) {
  *out << TimeCodeToText(time);
}

// Sets the engine-wide default frame rate for one test and puts the previous
// one back, so that tests do not leak the rate into each other.
class DefaultFrameRateGuard {
 public:
  explicit DefaultFrameRateGuard(double rate) : saved_(DefaultFrameRate()) {
    SetDefaultFrameRate(rate);
  }
  ~DefaultFrameRateGuard() { SetDefaultFrameRate(saved_); }
  DefaultFrameRateGuard(const DefaultFrameRateGuard&) = delete;
  DefaultFrameRateGuard& operator=(const DefaultFrameRateGuard&) = delete;

 private:
  double saved_;
};

}  // namespace tarvella

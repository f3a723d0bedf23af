// SPDX-License-Identifier: GPL-2.0-or-later
#include "media/frame_rate.h"

#include <atomic>
#include <cmath>

namespace tarvella {

namespace {

// Atomic so that a later move of the engine to a worker thread cannot race
// with a window reading the rate for a text.
std::atomic<double> default_frame_rate{kNtscFrameRate};

}  // namespace

double DefaultFrameRate() {
  return default_frame_rate.load(std::memory_order_relaxed);
}

void SetDefaultFrameRate(double rate) {
  default_frame_rate.store(rate, std::memory_order_relaxed);
}

double DiscFrameRate(std::uint8_t firstVideoAttributeByte) {
  constexpr std::uint8_t kVideoStandardBits = 0x30;
  return (firstVideoAttributeByte & kVideoStandardBits) != 0 ? kPalFrameRate : kNtscFrameRate;
}

bool IsNtscRate(double rate) {
  return std::trunc(rate) == 29.0;
}

bool IsPalRate(double rate) {
  return rate == kPalFrameRate;
}

bool IsThirtyFrameFamily(double rate) {
  const double whole = std::trunc(rate);
  return whole == 29.0 || whole == 30.0;
}

}  // namespace tarvella

// SPDX-License-Identifier: GPL-2.0-or-later
#include "media/clock_90khz.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>

namespace tarvella {
namespace {

// 2 to the 32nd, for expected values that need bit 32 of the 33-bit count.
constexpr double kTwoTo32 = 4'294'967'296.0;

// PtsBytesToTicks32 keeps only the low 32 bits while PtsBytesToMs uses all 33 and divides by 90
// ticks per ms: in "bit 32 set" the ticks stay 90000 but the ms are (2^32 + 90000) / 90.
TEST(PtsBytes, DecodeThe33BitValue) {
  struct Case {
    std::array<std::uint8_t, 5> field;
    std::uint32_t ticks32;
    double ms;
    const char* what;
  };
  const Case cases[] = {
      {{0x21, 0x00, 0x01, 0x00, 0x01}, 0, 0.0, "zero with its marker bits"},
      {{0x31, 0x00, 0x05, 0xBF, 0x21}, 90'000, 1000.0, "one second"},
      {{0x20, 0x00, 0x04, 0xBF, 0x20}, 90'000, 1000.0, "marker bits cleared"},
      {{0xF1, 0x00, 0x01, 0x00, 0x01}, 0, 0.0, "prefix bits of byte 0 ignored"},
      {{0x29, 0x00, 0x05, 0xBF, 0x21}, 90'000, (kTwoTo32 + 90'000) / 90, "bit 32 set"},
      {{0x2F, 0xFF, 0xFF, 0xFF, 0xFF}, 0xFFFF'FFFFu, (2 * kTwoTo32 - 1) / 90, "all 33 bits"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(PtsBytesToTicks32(c.field), c.ticks32);
    EXPECT_DOUBLE_EQ(PtsBytesToMs(c.field), c.ms);
  }
}

// 0x00015F90 is 90000 ticks, that is 1000 ms; 0x80000000 gives 2^31 / 90 rather than a negative
// time, so the value is unsigned.
TEST(PtmToMs, ReadsABigEndianUnsignedValue) {
  struct Case {
    std::array<std::uint8_t, 4> field;
    double ms;
  };
  const Case cases[] = {
      {{0x00, 0x01, 0x5F, 0x90}, 1000.0},
      {{0x80, 0x00, 0x00, 0x00}, kTwoTo32 / 2 / 90},
      {{0xFF, 0xFF, 0xFF, 0xFF}, (kTwoTo32 - 1) / 90},
  };
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(PtmToMs(c.field), c.ms);
  }
}

}  // namespace
}  // namespace tarvella

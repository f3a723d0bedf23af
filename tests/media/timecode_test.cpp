// SPDX-License-Identifier: GPL-2.0-or-later
#include "media/timecode.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <limits>

#include "media/frame_rate.h"
#include "timecode_test_support.h"

namespace tarvella {
namespace {

// Non-finite values fed both to MsToTimeCode and to the rate checks below.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();

// The four fields pack into one 32-bit value, hours in bits 0-7 up to frames in bits 24-31, and
// unpacking gives back the same fields.
TEST(TimeCodePacking, HoursTakeTheLowByteAndFramesTheHighByte) {
  const TTimeCode time{1, 2, 3, 4};
  EXPECT_EQ(PackTimeCode(time), 0x04030201u);
  EXPECT_EQ(UnpackTimeCode(0x04030201u), time);
}

// Each byte holds two decimal digits. The cases show the top two bits of the frames byte masked
// off first, so 0xC5 becomes 0x05, frame 5. A field whose nibbles are not both 0-9 reads as 0, as
// 0x1A and 0xA1 do.
TEST(BcdToTimeCode, ReadsBcdFieldsAndDropsTheRateBits) {
  struct Case {
    std::array<std::uint8_t, 4> bytes;
    TTimeCode expected;
    const char* what;
  };
  const Case cases[] = {
      {{0x01, 0x59, 0x30, 0xC5}, {1, 59, 30, 5}, "rate bits 0xC0 dropped"},
      {{0x23, 0x00, 0x00, 0x69}, {23, 0, 0, 29}, "NTSC rate bits 0x40 dropped"},
      {{0x1A, 0x10, 0xA1, 0x00}, {0, 10, 0, 0}, "a nibble above 9 gives 0"},
      {{0x00, 0x00, 0x00, 0xFF}, {0, 0, 0, 0}, "0x3F left after the mask is not BCD"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(BcdToTimeCode(c.bytes), c.expected);
  }
}

// Worked case: 3 723 040 ms at 25 is 3723 s, that is 1 h 2 min 3 s, plus 40 ms, one 40 ms frame.
// At rates whose integer part is 29 the time is scaled by 0.999 first, so 60 000 ms becomes 59 940
// ms: 59 s, and 0.94 s is 28 frames.
TEST(MsToTimeCode, ConvertsWithTheRoundingOfTheDisc) {
  struct Case {
    double rate;
    double ms;
    TTimeCode expected;
    const char* what;
  };
  const Case cases[] = {
      {25, 0, {0, 0, 0, 0}, "zero"},
      {25, 3'723'040, {1, 2, 3, 1}, "every field"},
      {25, 990, {0, 0, 0, 25}, "frames reach the rate without a carry"},
      {29.97, 985, {0, 0, 0, 30}, "frames reach the rate at 29.97 too"},
      {29.97, 60'000, {0, 0, 59, 28}, "a real minute is 59 940 ms of time code"},
      {29.97, 3'600'000, {0, 59, 56, 12}, "a real hour is short of an hour of time code"},
      {30, 60'500, {0, 1, 0, 15}, "30 takes no 0.999 factor"},
      {29.4, 60'000, {0, 0, 59, 28}, "the factor goes with every rate whose integer part is 29"},
      {30.4, 60'000, {0, 1, 0, 0}, "and not with 30.4"},
      {30, 49, {0, 0, 0, 2}, "30 counts whole milliseconds: 49.5 ms is 50 ms, 1.5 frames"},
      {30, 16, {0, 0, 0, 0}, "16.5 ms rounds to 16 (even), which is no frame yet"},
      {30.4, 16, {0, 0, 0, 0}, "integer part 30 counts whole milliseconds as well"},
      {25, 19.5, {0, 0, 0, 0}, "half a frame rounds to 0 (even)"},
      {25, 99.5, {0, 0, 0, 2}, "2.5 frames round to 2 (even)"},
      {25, -500, {0, 0, 0, 13}, "below an hour a negative time looks positive"},
      {25, -7'200'000, {254, 0, 0, 0}, "the hours byte is negated"},
      {25, 300.0 * 3'600'000, {44, 0, 0, 0}, "hours keep their low byte"},
  };
  // The last two cases show hours kept as a byte: -2 h gives 256 - 2 = 254, and 300 h gives 300 -
  // 256 = 44.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(MsToTimeCode(c.rate, c.ms), c.expected);
  }
}

// NaN and both infinities give an all-zero time code rather than an error.
TEST(MsToTimeCode, NonFiniteTimesGiveZero) {
  for (const double ms : {kNaN, kInfinity, -kInfinity}) {
    SCOPED_TRACE(ms);
    EXPECT_EQ(MsToTimeCode(25, ms), TTimeCode{});
  }
}

// Whole seconds are frames divided by the rate, and the rest becomes frames rounded half to even.
// At 29.97, 539 frames are 17 s (509.49 frames) with 29.51 left, which rounds to 30 and carries
// into second 18. The largest count at 25 is 171 798 691.8 s: 47 721 h, whose low byte is 105,
// then 51 min 31 s, and 0.8 s is 20 frames.
TEST(FramesToTimeCode, CountsRealSeconds) {
  struct Case {
    std::uint32_t frames;
    double rate;
    TTimeCode expected;
    const char* what;
  };
  const Case cases[] = {
      {0, 25, {0, 0, 0, 0}, "zero"},
      {29, 29.97, {0, 0, 0, 29}, "last frame of the first second"},
      {30, 29.97, {0, 0, 1, 0}, "30 frames are a little over a second"},
      {2997, 29.97, {0, 1, 40, 0}, "2997 frames are 100 real seconds"},
      {539, 29.97, {0, 0, 18, 0}, "29.51 frames round to 30 and carry"},
      {1499, 29.97, {0, 0, 50, 0}, "half a frame rounds to 0 (even)"},
      {1501, 29.97, {0, 0, 50, 2}, "2.5 frames round to 2 (even)"},
      {90, 30, {0, 0, 3, 0}, "30"},
      {25 * 3600 * 24, 25, {24, 0, 0, 0}, "hours pass 23"},
      {std::numeric_limits<std::uint32_t>::max(),
       25,
       {105, 51, 31, 20},
       "frames x 100 does not wrap at 32 bits"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(FramesToTimeCode(c.frames, c.rate), c.expected);
  }
}

// Whole seconds are multiplied by the rate and rounded half to even, and then the frames field is
// added as it is. Example: 10 s at 29.97 is 299.7, rounded to 300, plus 15 gives 315. The largest
// fields at 30 are 933 555 s, that is 28 006 650 frames, plus 255. Results outside the 32-bit
// range saturate at 0 or 2^32-1.
TEST(TimeCodeToFrames, CountsFramesOfTheWholeSecondsRounded) {
  struct Case {
    TTimeCode time;
    double rate;
    std::uint32_t expected;
    const char* what;
  };
  const Case cases[] = {
      {{0, 0, 1, 0}, 25, 25, "a second"},
      {{1, 0, 0, 0}, 29.97, 107'892, "an hour at 29.97"},
      {{0, 0, 10, 15}, 29.97, 315, "299.7 rounds to 300"},
      {{0, 0, 50, 0}, 29.97, 1498, "1498.5 rounds to 1498 (even)"},
      {{0, 0, 0, 25}, 25, 25, "frames at the rate count as they are"},
      {{255, 255, 255, 255}, 30, 28'006'905, "largest fields"},
      {{1, 0, 0, 0}, -25, 0, "a negative count saturates at 0"},
      {{1, 0, 0, 0}, 1e300, std::numeric_limits<std::uint32_t>::max(), "and a huge one at 2^32-1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(TimeCodeToFrames(c.time, c.rate), c.expected);
  }
}

TEST(TimeCodeToFrames, InvertsFramesToTimeCodeAtWholeRates) {
  for (const double rate : {25.0, 30.0}) {
    for (std::uint32_t frames = 0; frames < 400'000; frames += 7) {
      ASSERT_EQ(TimeCodeToFrames(FramesToTimeCode(frames, rate), rate), frames) << "rate " << rate;
    }
  }
}

// Frames carry at the rate rounded to a whole number, 30 for 29.97, so 15 + 15 frames make one
// second. Last case at 25: 30 frames are 1 s 5 f, 71 s are 1 min 11 s, and 71 min are 1 h 11 min,
// giving 4:11:11.05.
TEST(AddTimeCodes, CarriesFromFramesToHours) {
  struct Case {
    TTimeCode a;
    TTimeCode b;
    double rate;
    TTimeCode expected;
  };
  const Case cases[] = {
      {{0, 0, 0, 14}, {0, 0, 0, 15}, 29.97, {0, 0, 0, 29}},
      {{0, 0, 0, 15}, {0, 0, 0, 15}, 29.97, {0, 0, 1, 0}},
      {{0, 0, 0, 29}, {0, 0, 0, 1}, 30, {0, 0, 1, 0}},
      {{0, 0, 59, 20}, {0, 0, 0, 10}, 25, {0, 1, 0, 5}},
      {{1, 59, 59, 24}, {0, 0, 0, 1}, 25, {2, 0, 0, 0}},
      {{1, 30, 40, 10}, {2, 40, 30, 20}, 25, {4, 11, 11, 5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.a) + " + " + testing::PrintToString(c.b));
    EXPECT_EQ(AddTimeCodes(c.a, c.b, c.rate), c.expected);
  }
}

// Each step forward is undone by a step back, which checks IncTimeCode and DecTimeCode as inverses
// across frame, second, minute and hour boundaries.
TEST(IncDecTimeCode, StepOneFrameWithCarryAndBorrow) {
  struct Case {
    double rate;
    TTimeCode before;
    TTimeCode after;
  };
  const Case cases[] = {
      {25, {0, 0, 0, 23}, {0, 0, 0, 24}},       {25, {0, 0, 0, 24}, {0, 0, 1, 0}},
      {29.97, {0, 0, 0, 28}, {0, 0, 0, 29}},    {29.97, {0, 0, 0, 29}, {0, 0, 1, 0}},
      {30, {0, 0, 59, 29}, {0, 1, 0, 0}},       {25, {0, 59, 59, 24}, {1, 0, 0, 0}},
      {29.97, {22, 59, 59, 29}, {23, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.before) + " at " + testing::PrintToString(c.rate));
    TTimeCode time = c.before;
    IncTimeCode(time, c.rate);
    EXPECT_EQ(time, c.after);
    DecTimeCode(time, c.rate);
    EXPECT_EQ(time, c.before);
  }
}

// Hours wrap from 23 to 0 going up. Going down from zero, the borrow stops at minutes, and frames
// take the rate's last frame: 24 at 25 and 29 at 29.97.
TEST(IncDecTimeCode, WrapAtTheEndsOfTheDay) {
  TTimeCode last{23, 59, 59, 24};
  IncTimeCode(last, 25);
  EXPECT_EQ(last, (TTimeCode{0, 0, 0, 0}));

  // Hours do not borrow below zero.
  TTimeCode first{};
  DecTimeCode(first, 25);
  EXPECT_EQ(first, (TTimeCode{0, 59, 59, 24}));
  first = {};
  DecTimeCode(first, 29.97);
  EXPECT_EQ(first, (TTimeCode{0, 59, 59, 29}));
}

// The result is the last frame's time code: total / perSecond seconds, in frames rounded half to
// even, less one frame. At 25 with 1000 per second, 1060 is 1 s plus 1.5 frames, rounded to 2, so
// the last frame is 1 s 1 f. Without realtime, a real minute at 29.97 or 30 is 59.94 s of time
// code, 59 s and 28 frames, so the last frame is 27. Rates other than exactly 25 or those rounding
// to 30 give zero.
TEST(SizeToTimeCode, GivesTheLastFrameOfAStream) {
  struct Case {
    bool realtime;
    double rate;
    double perSecond;
    std::int64_t total;
    TTimeCode expected;
    const char* what;
  };
  const Case cases[] = {
      {false, 25, 192'000, 192'000 * 60, {0, 0, 59, 24}, "a minute at 25"},
      {false, 25, 1000, 1060, {0, 0, 1, 1}, "1.5 frames of rest round to 2"},
      {false, 25, 1000, 1020, {0, 0, 0, 24}, "half a frame of rest rounds to 0 (even)"},
      {false, 29.97, 48'000, 48'000 * 60, {0, 0, 59, 27}, "a real minute of non-drop time code"},
      {false, 30, 48'000, 48'000 * 60, {0, 0, 59, 27}, "30 is non-drop time code as well"},
      {true, 29.97, 48'000, 48'000 * 60, {0, 0, 59, 29}, "a real minute in real seconds"},
      {true, 30, 48'000, 48'000 * 60, {0, 0, 59, 29}, "real time at 30"},
      {false, 30.4, 48'000, 48'000 * 60, {0, 0, 59, 27}, "any rate that rounds to 30"},
      {false, 24, 48'000, 48'000 * 60, {0, 0, 0, 0}, "a rate the disc cannot have"},
      {false, 29.4, 48'000, 48'000 * 60, {0, 0, 0, 0}, "29.4 rounds to 29"},
      {false, 25.4, 48'000, 48'000 * 60, {0, 0, 0, 0}, "PAL is exactly 25"},
      {false, 25, 1000, 0, {0, 0, 0, 0}, "an empty stream has no last frame"},
      {false, 25, 1000, 10, {0, 0, 0, 0}, "nor has a quarter of a frame"},
      {false, 25, 0, 1000, {0, 0, 0, 0}, "no units per second"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(SizeToTimeCode(c.realtime, c.rate, c.perSecond, c.total), c.expected);
  }
}

// The two-argument form gives the same result as the non-realtime 29.97 and 30 cases above.
TEST(SizeToTimeCode, WholeUnitsPerSecondGiveNonDropTimeCode) {
  EXPECT_EQ(SizeToTimeCode(48'000, 48'000 * 60), (TTimeCode{0, 0, 59, 27}));
}

// Zero, negative and NaN rates give all-zero results from both conversion and addition.
TEST(TimeCodeArithmetic, RatesWithoutFramesGiveZero) {
  for (const double rate : {0.0, -25.0, kNaN}) {
    SCOPED_TRACE(rate);
    EXPECT_EQ(FramesToTimeCode(1000, rate), TTimeCode{});
    EXPECT_EQ(AddTimeCodes({0, 0, 1, 10}, {0, 0, 1, 10}, rate), TTimeCode{});
  }
}

// The cases expect 29.97 exactly when bits 4 and 5 (mask 0x30) are both clear, whatever the other
// bits hold: 0xCF has them clear, while 0x5D has bit 4 set.
TEST(DiscFrameRate, FollowsTheVideoStandardBits) {
  struct Case {
    std::uint8_t attributes;
    double rate;
  };
  const Case cases[] = {
      {0x00, 29.97}, {0x10, 25}, {0x20, 25}, {0x30, 25}, {0xCF, 29.97}, {0x5D, 25},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.attributes));
    EXPECT_EQ(DiscFrameRate(c.attributes), c.rate);
  }
}

// The results match counting both times in frames at the default rate rounded to a whole number.
// At 29.97, taken as 30, 2 h less 30 min 10 f is 1 h 29 min 59 s 20 f. A negative difference gives
// zero.
TEST(SubtractTimeCodes, CountsWholeFramesAtTheRoundedDefaultRate) {
  struct Case {
    double defaultRate;
    TTimeCode later;
    TTimeCode earlier;
    TTimeCode expected;
    const char* what;
  };
  const Case cases[] = {
      {25, {0, 1, 0, 0}, {0, 0, 59, 24}, {0, 0, 0, 1}, "one frame"},
      {25, {0, 0, 0, 26}, {0, 0, 0, 0}, {0, 0, 1, 1}, "26 frames at 25"},
      {29.97, {0, 0, 0, 26}, {0, 0, 0, 0}, {0, 0, 0, 26}, "26 frames at 30"},
      {29.97, {0, 0, 17, 0}, {0, 0, 0, 0}, {0, 0, 17, 0}, "29.97 is counted as 30"},
      {29.97, {2, 0, 0, 0}, {0, 30, 0, 10}, {1, 29, 59, 20}, "borrow across hours"},
      {25, {0, 0, 1, 0}, {0, 0, 2, 0}, {0, 0, 0, 0}, "earlier after later gives no time"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The guard sets the engine-wide default for this case only and restores it when the iteration
    // ends, so the forms without a rate argument see this value.
    DefaultFrameRateGuard rate(c.defaultRate);
    EXPECT_EQ(SubtractTimeCodes(c.later, c.earlier), c.expected);
  }
}

// The forms without a rate use the default rate. At 29.97, 10 s are 299.7 frames, rounded to 300,
// and 30 frames are just over one real second, so they give 1 s 0 f.
TEST(DefaultRateForms, UseTheDefaultFrameRate) {
  struct Case {
    double defaultRate;
    std::uint32_t framesIn10Seconds;
    TTimeCode timeOf30Frames;
    TTimeCode afterFrame24;
    TTimeCode sumOf20And10Frames;
  };
  const Case cases[] = {
      {25, 250, {0, 0, 1, 5}, {0, 0, 1, 0}, {0, 0, 1, 5}},
      {29.97, 300, {0, 0, 1, 0}, {0, 0, 0, 25}, {0, 0, 1, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.defaultRate);
    DefaultFrameRateGuard rate(c.defaultRate);
    EXPECT_EQ(TimeCodeToFrames({0, 0, 10, 0}), c.framesIn10Seconds);
    EXPECT_EQ(FramesToTimeCode(30), c.timeOf30Frames);
    TTimeCode time{0, 0, 0, 24};
    IncTimeCode(time);
    EXPECT_EQ(time, c.afterFrame24);
    EXPECT_EQ(AddTimeCodes({0, 0, 0, 20}, {0, 0, 0, 10}), c.sumOf20And10Frames);
  }
}

}  // namespace
}  // namespace tarvella

// SPDX-License-Identifier: GPL-2.0-or-later
#include "media/timecode_text.h"

#include <gtest/gtest.h>

#include <string>

#include "timecode_test_support.h"

namespace tarvella {
namespace {

// Each field has at least two digits, hours above 99 keep all their digits, and the frames follow
// a dot.
TEST(TimeCodeToText, PadsEveryFieldToTwoDigits) {
  EXPECT_EQ(TimeCodeToText({1, 2, 3, 4}), "01:02:03.04");
  EXPECT_EQ(TimeCodeToText({}), "00:00:00.00");
  EXPECT_EQ(TimeCodeToText({123, 45, 6, 29}), "123:45:06.29");
}

// The label says 25 only for exactly 25. The cases give 29.97 for 29.97 and 29.5, and 30 for 30,
// 24 and 25.001.
TEST(TimeCodeToRateText, NamesTheRate) {
  struct Case {
    double rate;
    const char* expected;
  };
  const Case cases[] = {
      {25, "00:10:00.00 (25 fps)"},      {29.97, "00:10:00.00 (29.97 fps)"},
      {29.5, "00:10:00.00 (29.97 fps)"}, {30, "00:10:00.00 (30 fps)"},
      {24, "00:10:00.00 (30 fps)"},      {25.001, "00:10:00.00 (30 fps)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rate);
    EXPECT_EQ(TimeCodeToRateText({0, 10, 0, 0}, c.rate), c.expected);
  }
}

TEST(TimeCodeToSepText, PutsTheSeparatorBeforeTheFrames) {
  EXPECT_EQ(TimeCodeToSepText({0, 1, 5, 12}, ';'), "00:01:05;12");
  EXPECT_EQ(TimeCodeToSepText({10, 0, 0, 9}, ':'), "10:00:00:09");
}

// Under the guard, the script form separates frames with ';' at 25 and with ':' at 29.97, and the
// rate form names the default rate.
TEST(DefaultRateTexts, FollowTheDefaultFrameRate) {
  struct Case {
    double defaultRate;
    const char* script;
    const char* withRate;
  };
  const Case cases[] = {
      {25, "00:01:05;12", "00:01:05.12 (25 fps)"},
      {29.97, "00:01:05:12", "00:01:05.12 (29.97 fps)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.defaultRate);
    DefaultFrameRateGuard rate(c.defaultRate);
    EXPECT_EQ(TimeCodeToScriptText({0, 1, 5, 12}), c.script);
    EXPECT_EQ(TimeCodeToRateText({0, 1, 5, 12}), c.withRate);
  }
}

}  // namespace
}  // namespace tarvella

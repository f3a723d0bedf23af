// SPDX-License-Identifier: GPL-2.0-or-later
// How a video item takes the results of its stream's analysis.

#include "script/video_item_rules.h"

#include <gtest/gtest.h>

#include <string>

#include "ifo/recording_log.h"

namespace tarvella {
namespace {

// Analysis fills in only the MPEG version, the aspect code and the pan-scan flag.
VideoInfoRecord Analysis(unsigned version, unsigned aspect, bool panScan) {
  VideoInfoRecord analysis;
  analysis.mpegVersion = version;
  analysis.aspectCode = aspect;
  analysis.panScan43 = panScan;
  return analysis;
}

// Code 2 gives 4 : 3, code 3 gives 16 : 9 and code 1 gives 1 : 1. Pan-scan is added only to 4 : 3.
// An unknown code such as 4, version 1 with code 3, and version 0 all give 4 : 3.
TEST(VideoItemRulesTest, AspectTextOfTheAnalysis) {
  const struct {
    unsigned version;
    unsigned aspect;
    bool panScan;
    const char* text;
  } cases[] = {
      {2, 2, false, "4 : 3"}, {2, 2, true, "4 : 3 (Pan-scan)"}, {2, 3, false, "16 : 9"},
      {2, 3, true, "16 : 9"}, {2, 1, false, "1 : 1"},           {2, 4, false, "4 : 3"},
      {1, 3, false, "4 : 3"}, {1, 2, true, "4 : 3 (Pan-scan)"}, {0, 0, false, "4 : 3"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.version) + "/" + std::to_string(c.aspect));
    EXPECT_EQ(AnalysedAspectText(Analysis(c.version, c.aspect, c.panScan)), c.text);
  }
}

// 16 : 9 gives 1, 4 : 3 gives 2, and pan-scan gives 3 unless the current code is 4. 1 : 1 keeps
// the current code.
TEST(VideoItemRulesTest, DisplayFormatCodeFollowsTheAspectText) {
  const struct {
    const char* text;
    int current;
    int code;
  } cases[] = {
      {"16 : 9", 0, 1},
      {"4 : 3", 0, 2},
      {"4 : 3 (Pan-scan)", 0, 3},
      // A code 4 already set for pan-scan material stays.
      {"4 : 3 (Pan-scan)", 4, 4},
      {"16 : 9", 4, 1},
      // No code for a square picture: what was there stays.
      {"1 : 1", 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(DisplayFormatCodeOf(c.text, c.current), c.code);
  }
}

// The end is start plus duration less one frame. 59;20 plus 10 frames carries to 1:00;04. NTSC's 4
// seconds end on frame 29. One frame makes a still with zero times, and a zero duration leaves end
// equal to start.
TEST(VideoItemRulesTest, EndTimeIsTheLastFrameAndOneFrameMakesAStill) {
  const struct {
    const char* name;
    double rate;
    TTimeCode start;
    TTimeCode duration;
    TTimeCode end;
    bool still;
  } cases[] = {
      {"PAL", 25.0, {0, 0, 2, 0}, {0, 0, 6, 0}, {0, 0, 7, 24}, false},
      {"NTSC", 29.97, {0, 0, 0, 0}, {0, 0, 4, 0}, {0, 0, 3, 29}, false},
      {"carry into the minute", 25.0, {0, 0, 59, 20}, {0, 0, 0, 10}, {0, 1, 0, 4}, false},
      {"one frame", 25.0, {0, 0, 5, 0}, {0, 0, 0, 1}, {0, 0, 0, 0}, true},
      {"empty", 25.0, {0, 0, 5, 0}, {0, 0, 0, 0}, {0, 0, 5, 0}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TVideoItem item;
    item.startTime = c.start;
    SetVideoTimes(item, c.duration, c.rate);
    EXPECT_EQ(item.endTime, c.end);
    EXPECT_EQ(item.still, c.still);
    if (c.still) {
      EXPECT_EQ(item.startTime, TTimeCode{});
    }
  }
}

// Version 1 gives "MPEG 1" with both rates at 1856000. Version 2 gives "MPEG 2" with 6000000 and
// 4000000. Version 0 leaves the item as it was.
TEST(VideoItemRulesTest, MpegVersionSetsTheEncodeTypeAndItsBitRates) {
  const struct {
    unsigned version;
    const char* encodeType;
    std::int64_t average;
    std::int64_t minimum;
  } cases[] = {
      {1, "MPEG 1", 1856000, 1856000},
      {2, "MPEG 2", 6000000, 4000000},
      // No analysis: the coding the title set gave stays.
      {0, "MPEG 2", 6000000, 4000000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.version);
    TVideoItem item;
    item.encodeType = "MPEG 2";
    item.averageBitRate = 6000000;
    item.minimumBitRate = 4000000;
    TakeMpegVersion(item, c.version);
    EXPECT_EQ(item.encodeType, c.encodeType);
    EXPECT_EQ(item.averageBitRate, c.average);
    EXPECT_EQ(item.minimumBitRate, c.minimum);
  }
}

// The stream's 720 x 576 at 25 fps replaces the width, sets size code 4 and resolution 1, and
// warns about the size and the rate. A second call on the now-agreeing item logs nothing, even
// though the item's "(Pan-scan)" text differs from the analysis.
TEST(VideoItemRulesTest, StreamFactsWinOverTheAttributesWithAWarningEach) {
  TVideoItem item;
  item.file = "/p/t01_v001c001.m2v";
  item.width = 704;
  item.height = 576;
  item.sizeCode = 5;
  item.resolution = 0;
  item.encodeType = "MPEG 2";
  item.aspectRatio = "4 : 3 (Pan-scan)";
  VideoInfoRecord analysis = Analysis(2, 2, false);
  analysis.width = 720;
  analysis.height = 576;
  analysis.frameRate = 25;
  testing::RecordingLog log;
  TakeStreamFacts(item, analysis, log);
  EXPECT_EQ(item.width, 720);
  EXPECT_EQ(item.sizeCode, 4);
  EXPECT_EQ(item.resolution, 1);
  ASSERT_EQ(log.Warnings().size(), 2u);
  EXPECT_EQ(log.Warnings()[0],
            "Video /p/t01_v001c001.m2v: the stream's picture size is 720 x 576, not 704 x 576 as "
            "the disc's attributes say; the script lists the stream's.");
  EXPECT_NE(log.Warnings()[1].find("frame rate is 25 fps, not NTSC"), std::string::npos);

  // Agreeing facts, and a pan-scan note the stream does not repeat, warn of nothing.
  testing::RecordingLog quiet;
  TakeStreamFacts(item, analysis, quiet);
  EXPECT_TRUE(quiet.lines.empty());
}

// The coding is written without a space ("MPEG2"), pan-scan loses its parentheses, and the
// duration puts frames after the dot. A still's line has no duration, and MPEG-1 with code 3 reads
// 4 : 3.
TEST(VideoItemRulesTest, FormatLineNamesCodingTypeAspectAndDuration) {
  VideoInfoRecord analysis = Analysis(2, 2, true);
  analysis.duration = {0, 0, 6, 0};
  EXPECT_EQ(FormatLine(analysis, false),
            "Format: MPEG2 / Type: Video / Aspect ratio: 4 : 3 Pan-scan / Duration: 00:00:06.00");
  EXPECT_EQ(FormatLine(Analysis(1, 3, false), true),
            "Format: MPEG1 / Type: Still / Aspect ratio: 4 : 3");
}

}  // namespace
}  // namespace tarvella

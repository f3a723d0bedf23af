// SPDX-License-Identifier: GPL-2.0-or-later
// The walk over streams made to order: counting, flags and the first headers' attributes.

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "media/parser_exceptions.h"
#include "media/timecode.h"
#include "support/scratch_folder.h"
#include "video/m2v_builder.h"
#include "video/m2v_stream.h"
#include "video/video_analysis.h"

namespace tarvella {
namespace {

namespace fs = std::filesystem;
using testing::M2VBuilder;
using Bytes = std::vector<std::uint8_t>;

// Each Walk writes a new numbered file (walk1.m2v, walk2.m2v, ...), so walks within one test never
// share a file.
class M2VWalkTest : public ::testing::Test {
 protected:
  VideoInfoRecord Walk(const Bytes& bytes, const WalkOptions& options = {}) {
    const fs::path file = scratch_.path() / ("walk" + std::to_string(++files_) + ".m2v");
    M2VBuilder::Write(file, bytes);
    TM2VStream stream(file);
    return stream.Walk(options, {});
  }

  tarvella::testing::ScratchFolder scratch_;
  int files_ = 0;
};

// GOPs of 12 frame pictures I B B P B B ..., as a DVD encoder lays them out.
Bytes PalFramePictures(int frames, M2VBuilder::Sequence sequence = {}) {
  // Each group's GOP time code counts from the frames already written. At done = 36 it gives 1 s
  // and 11 pictures. Types run I B B P B B..., and the last group is cut short when frames is not
  // a multiple of 12.
  M2VBuilder b;
  for (int done = 0; done < frames;) {
    b.SequenceHeader(sequence).SequenceExtension().Gop(0, 0, done / 25, done % 25);
    for (int i = 0; i < 12 && done < frames; ++i, ++done) {
      b.Picture(i == 0 ? 1 : (i % 3 == 0 ? 2 : 3), static_cast<std::uint32_t>(i));
    }
  }
  return b.SequenceEnd().Take();
}

TEST_F(M2VWalkTest, PalStreamOf250FramePicturesLastsTenSeconds) {
  // 250 frame pictures give two fields each, 500 in all. At 25 frames a second that is 10 s. The
  // first and average bit rates match because every sequence header carries 24500.
  const auto r = Walk(PalFramePictures(250));
  EXPECT_EQ(r.frameCount, 250u);
  EXPECT_EQ(r.framesCounted, 250u);
  EXPECT_EQ(r.fields, 500u);
  EXPECT_EQ(r.duration, (TTimeCode{0, 0, 10, 0}));
  EXPECT_EQ(r.frameRate, 25u);
  EXPECT_EQ(r.frameRateCode, 3u);
  EXPECT_EQ(r.mpegVersion, 2u);
  EXPECT_EQ(r.width, 720u);
  EXPECT_EQ(r.height, 576u);
  EXPECT_EQ(r.aspectCode, 2u);
  EXPECT_FALSE(r.pulldown);
  EXPECT_FALSE(r.vbr);
  EXPECT_EQ(r.sequenceEndCodes, 1u);
  EXPECT_EQ(r.firstBitRate, 24'500u * 400);
  EXPECT_EQ(r.averageBitRate, 24'500u * 400);
}

TEST_F(M2VWalkTest, FieldPicturesCountHalfFrames) {
  M2VBuilder b;
  b.SequenceHeader().SequenceExtension().Gop();
  for (int i = 0; i < 10; ++i) {
    // Each frame is sent as a structure-1 field then a structure-2 field. Twenty field pictures
    // make 20 fields and 10 frames, which is 10 pictures of duration.
    b.Picture(i == 0 ? 1 : 2, static_cast<std::uint32_t>(i), 1);
    b.Picture(2, static_cast<std::uint32_t>(i), 2);
  }
  const auto r = Walk(b.SequenceEnd().Take());
  EXPECT_EQ(r.fields, 20u);
  EXPECT_EQ(r.framesCounted, 10u);
  EXPECT_EQ(r.frameCount, 10u);
  EXPECT_EQ(r.duration, (TTimeCode{0, 0, 0, 10}));
}

// 3:2 pulldown of film at 29.97: four frame pictures give ten fields.
TEST_F(M2VWalkTest, SoftPulldownCountsFramesFromFields) {
  M2VBuilder b;
  // 720x480 with rate code 4, read as 30 frames a second. Every second picture repeats a field, so
  // four pictures give ten fields: 24 pictures give 60 fields and 30 frames, one second.
  M2VBuilder::Sequence ntsc{720, 480, 2, 4, 20'000};
  b.SequenceHeader(ntsc).SequenceExtension().Gop();
  // I P B B ... with tff/rff cycling 10, 11, 00, 01 (the 3:2 cadence).
  const bool tff[] = {true, true, false, false};
  const bool rff[] = {false, true, false, true};
  for (int i = 0; i < 24; ++i) {
    b.Picture(i == 0 ? 1 : (i % 3 == 0 ? 2 : 3), static_cast<std::uint32_t>(i), 3, tff[i % 4],
              rff[i % 4]);
  }
  const auto r = Walk(b.SequenceEnd().Take());
  EXPECT_TRUE(r.pulldown);
  EXPECT_EQ(r.fields, 60u);
  EXPECT_EQ(r.framesCounted, 24u);
  EXPECT_EQ(r.frameCount, 30u);
  EXPECT_EQ(r.frameRate, 30u);
  EXPECT_EQ(r.duration, (TTimeCode{0, 0, 1, 0}));
}

TEST_F(M2VWalkTest, FirstValidAspectCodeStaysAndDisplaySizeMarksPanScan) {
  M2VBuilder b;
  // The first sequence has aspect 2 and a 540x576 display extension. The second has aspect 3 and a
  // lower rate, and its aspect is not taken.
  b.SequenceHeader().SequenceExtension().DisplayExtension(540, 576).Gop().Picture(1, 0);
  M2VBuilder::Sequence wide;
  wide.aspect = 3;
  wide.bitRateValue = 12'300;
  b.SequenceHeader(wide).SequenceExtension().Gop().Picture(1, 0);
  const auto r = Walk(b.Take());
  EXPECT_EQ(r.aspectCode, 2u);
  EXPECT_TRUE(r.panScan43);
  EXPECT_EQ(r.displayWidth, 540u);
  EXPECT_EQ(r.displayHeight, 576u);
  EXPECT_EQ(r.lowestBitRate, 12'300u * 400);
  EXPECT_EQ(r.highestBitRate, 24'500u * 400);
  // The average of the two header rates: (24500 + 12300) / 2 = 18400, times 400.
  EXPECT_EQ(r.averageBitRate, (245u + 123u) * 100 / 2 * 400);
}

TEST_F(M2VWalkTest, VbvDelayFfffMarksVbrAndGopTimeCodeComesFromTheFirstGop) {
  M2VBuilder b;
  b.SequenceHeader().SequenceExtension().Gop(1, 2, 3, 4);
  // Only the first picture has vbv_delay 0xFFFF. That is enough to set vbr.
  b.PictureHeader(1, 0, 0xFFFF).CodingExtension(3, false, false).Slice();
  // The second GOP's time code 5:6:7:8 does not replace the first one.
  b.Gop(5, 6, 7, 8).Picture(1, 0);
  const auto r = Walk(b.Take());
  EXPECT_TRUE(r.vbr);
  EXPECT_EQ(r.firstGopTimeCode, (TTimeCode{1, 2, 3, 4}));
}

TEST_F(M2VWalkTest, Mpeg1PicturesCountEachPictureNumberOnce) {
  M2VBuilder b;
  // No sequence extension follows, so the walk reports MPEG-1. 1150000 / 400 gives a bitRateValue
  // of 2875.
  M2VBuilder::Sequence mpeg1{352, 288, 1, 3, 1150 * 1000 / 400};
  b.SequenceHeader(mpeg1).Gop();
  // Display order 0..5, coded I P B B P B B; picture number 2 comes twice.
  for (const std::uint32_t reference : {0u, 3u, 1u, 2u, 2u, 5u, 4u}) {
    b.Mpeg1Picture(reference == 0 ? 1 : 2, reference);
  }
  const auto r = Walk(b.Take());
  EXPECT_EQ(r.mpegVersion, 1u);
  // Seven pictures at two fields each.
  EXPECT_EQ(r.fields, 14u);
  // Six numbers, and the single repeat adds one at the end.
  EXPECT_EQ(r.framesCounted, 7u);
}

// Line 21 user data counts only right after a GOP header.
TEST_F(M2VWalkTest, CaptionsCountOnlyInUserDataAfterAGopHeader) {
  const Bytes captions = {'C', 'C', 0x01, 0xF8, 0x8F, 0xFF, 0x94, 0x20, 0xFE, 0x00, 0x00};
  M2VBuilder afterGop;
  afterGop.SequenceHeader().SequenceExtension().Gop().UserData(captions).Picture(1, 0);
  const auto found = Walk(afterGop.Take());
  EXPECT_TRUE(found.line21Field1);
  EXPECT_FALSE(found.line21Field2);

  // The caption payload is the same as above. Only its place after the picture header differs, and
  // neither flag is set.
  M2VBuilder afterPicture;
  afterPicture.SequenceHeader().SequenceExtension().Gop().PictureHeader(1, 0);
  afterPicture.UserData(captions).CodingExtension(3, false, false).Slice();
  const auto ignored = Walk(afterPicture.Take());
  EXPECT_FALSE(ignored.line21Field1);
  EXPECT_FALSE(ignored.line21Field2);
}

TEST_F(M2VWalkTest, StillTestStopsAtTheFirstPictureThatIsNotAnI) {
  const fs::path file = scratch_.path() / "gop.m2v";
  M2VBuilder::Write(file, PalFramePictures(24));
  TM2VStream stream(file);
  WalkOptions options;
  options.stillTest = true;
  const auto r = stream.Walk(options, {});
  EXPECT_TRUE(stream.NonIPictureFound());
  // The walk stops at the second picture, a B, after counting only the I.
  EXPECT_EQ(r.framesCounted, 1u);
  // The same stream object walks again from the start.
  const auto full = stream.Walk({}, {});
  EXPECT_FALSE(stream.NonIPictureFound());
  EXPECT_EQ(full.framesCounted, 24u);
}

TEST_F(M2VWalkTest, CancelStopsTheWalkWithWhatWasCounted) {
  const fs::path file = scratch_.path() / "long.m2v";
  M2VBuilder::Write(file, PalFramePictures(250));
  TM2VStream stream(file);
  int polls = 0;
  VideoAnalysisCallbacks callbacks;
  // The callback reports abort from its 31st poll on. The walk then ends with a partial count and
  // marks itself cancelled.
  callbacks.aborted = [&] { return ++polls > 30; };
  const auto r = stream.Walk({}, callbacks);
  EXPECT_TRUE(stream.Cancelled());
  EXPECT_GT(r.framesCounted, 0u);
  EXPECT_LT(r.framesCounted, 250u);
}

TEST_F(M2VWalkTest, ProgressCallbackComesEveryTenGops) {
  const fs::path file = scratch_.path() / "gops.m2v";
  // 420 frames make 35 GOPs, so the callback fires after GOPs 10, 20 and 30.
  M2VBuilder::Write(file, PalFramePictures(12 * 35));
  TM2VStream stream(file);
  int calls = 0;
  VideoAnalysisCallbacks callbacks;
  callbacks.everyTenGops = [&] { ++calls; };
  stream.Walk({}, callbacks);
  EXPECT_EQ(calls, 3);
}

// Broken input ends the walk without reading outside its buffers (run under AddressSanitizer).
TEST_F(M2VWalkTest, GarbageAndTruncatedStreamsEndTheWalkCleanly) {
  // A fixed seed makes the 3 MiB of noise the same on every run.
  std::mt19937 random(7);
  Bytes noise(3 * 1024 * 1024);
  for (auto& byte : noise) {
    byte = static_cast<std::uint8_t>(random());
  }
  const Bytes header = M2VBuilder().SequenceHeader().Take();
  // The first 7 of the header's 12 bytes: the start code and part of its fields.
  const Bytes cutHeader(header.begin(), header.begin() + 7);
  // With no sequence header the two pictures are still counted, which gives the expected 2.
  const Bytes pictureOnly = M2VBuilder().Gop().Picture(1, 0).Picture(3, 1).Take();
  Bytes startCodes;
  for (int i = 0; i < 1000; ++i) {
    // The cast wraps i, so each of the 256 code values appears about four times.
    startCodes.insert(startCodes.end(), {0, 0, 1, static_cast<std::uint8_t>(i)});
  }
  // A picture header whose extra information never ends, up to the end of the file.
  Bytes endlessExtra = M2VBuilder().SequenceHeader().Take();
  endlessExtra.insert(endlessExtra.end(), {0, 0, 1, 0, 0x00, 0x0F, 0xFF});
  endlessExtra.insert(endlessExtra.end(), 5000, 0xFF);
  // A frame count of 0xFFFFFFFF marks cases where only a clean return is checked, not the count.
  const struct {
    const char* name;
    Bytes bytes;
    std::uint32_t frames;
  } cases[] = {
      {"random bytes", noise, 0xFFFFFFFF},
      {"a sequence header cut in half", cutHeader, 0},
      {"a picture header without a sequence header", pictureOnly, 2},
      {"a file of one start code", {0, 0, 1, 0xB3}, 0},
      {"a start code prefix without its value", {0, 0, 1}, 0},
      {"every start code value", startCodes, 0xFFFFFFFF},
      {"endless extra information", endlessExtra, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto r = Walk(c.bytes);
    if (c.frames != 0xFFFFFFFF) {
      EXPECT_EQ(r.framesCounted, c.frames);
    }
  }
}

TEST_F(M2VWalkTest, MissingOrEmptyFileThrowsTheParserException) {
  const fs::path empty = scratch_.path() / "empty.m2v";
  M2VBuilder::Write(empty, {});
  // Both the empty file and the missing file throw, whether the stream is constructed directly or
  // through IsStillVideo.
  for (const auto& file : {empty, scratch_.path() / "missing.m2v"}) {
    EXPECT_THROW(TM2VStream stream(file), EParserFileException);
    EXPECT_THROW(IsStillVideo(file), EParserFileException);
  }
}

}  // namespace
}  // namespace tarvella

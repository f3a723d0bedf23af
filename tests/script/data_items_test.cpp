// SPDX-License-Identifier: GPL-2.0-or-later
#include "script/data_items.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "ifo/recording_log.h"
#include "ifo/video_attributes.h"
#include "support/scratch_folder.h"

namespace tarvella {
namespace {

// First attribute byte: coding in bits 7-6, TV system in 5-4, aspect in
// 3-2, pan-scan and letterbox disallowed in bits 1 and 0.
constexpr std::uint16_t kMpeg2Pal = VideoAttributeWord(0x40 | 0x10, 0x00);
// Same as kMpeg2Pal but with 0x02 set, which the comment above calls the pan-scan disallowed bit;
// kMpeg2Ntsc and kMpeg1Pal each drop one field from kMpeg2Pal.
constexpr std::uint16_t kMpeg2PalNoPanScan = VideoAttributeWord(0x40 | 0x10 | 0x02, 0x00);
constexpr std::uint16_t kMpeg2Ntsc = VideoAttributeWord(0x40, 0x00);
constexpr std::uint16_t kMpeg1Pal = VideoAttributeWord(0x10, 0x00);
// Closed captions in both fields, 352 wide (resolution 2 in bits 11-10).
constexpr std::uint16_t kMpeg2NtscHalfWidthCaptions = VideoAttributeWord(0x40, 0x80 | 0x40 | 0x08);

// The fixture member order matters: log_ is declared before store_, so it already exists when
// store_ is built from it with a 25 fps, non-drop-frame context.
class DataItemsTest : public ::testing::Test {
 protected:
  // Writes four bytes so the file really exists; as MissingFilesMakeNoItemAndNoLogLine shows, a
  // record whose file is absent is refused.
  std::filesystem::path MakeFile(const std::string& name) {
    const auto path = folder_.path() / name;
    std::ofstream(path) << "data";
    return path;
  }

  // Baseline record: existing file, MPEG-2 PAL attributes, aspect code 2, 720x576, title set 1.
  // Tests override single fields from here.
  VideoFileRecord VideoRecord(const std::string& name) {
    VideoFileRecord record;
    record.file = MakeFile(name);
    record.videoAttributes = kMpeg2Pal;
    record.titleSetNumber = 1;
    record.aspectRatioCode = 2;
    record.width = 720;
    record.height = 576;
    return record;
  }

  testing::ScratchFolder folder_;
  testing::RecordingLog log_;
  DataItemStore store_{log_, DataItemContext{25.0, false}};
};

// The item name is the file name without its extension. The record's playbackTime becomes both
// endTime and the duration in the log line, and 720x576 maps to sizeCode 4.
TEST_F(DataItemsTest, VideoItemTakesTheRecordAndLogsItsCreation) {
  VideoFileRecord record = VideoRecord("t01_v002c001.m2v");
  record.bitRate = 7500000;
  record.startTime = {0, 0, 1, 5};
  record.playbackTime = {0, 1, 2, 3};
  record.vobId = 2;
  record.cellId = 1;

  ASSERT_TRUE(store_.AddVideoItem(record));

  ASSERT_EQ(store_.VideoItems().size(), 1u);
  const TVideoItem& item = store_.VideoItems()[0];
  EXPECT_EQ(item.name, "t01_v002c001");
  EXPECT_EQ(item.file, record.file);
  EXPECT_EQ(item.resolution, 1);
  EXPECT_EQ(item.dropType, 1);
  EXPECT_EQ(item.startTime, (TTimeCode{0, 0, 1, 5}));
  EXPECT_EQ(item.endTime, (TTimeCode{0, 1, 2, 3}));
  EXPECT_EQ(item.encodeType, "MPEG 2");
  EXPECT_EQ(item.sizeCode, 4);
  EXPECT_EQ(item.bitRate, 7500000);
  // With the MPEG-2 attributes, these two rates are filled in by the store, not taken from the
  // record's bitRate.
  EXPECT_EQ(item.averageBitRate, 6000000);
  EXPECT_EQ(item.minimumBitRate, 4000000);
  EXPECT_EQ(item.titleSetNumber, 1);
  EXPECT_EQ(item.domainKey, 1);
  EXPECT_TRUE(item.isEncoded);
  EXPECT_FALSE(item.placeHolder);
  EXPECT_EQ(item.pictureStructure, "Frame Structure");
  EXPECT_EQ(item.gopSize, "15 frames");
  EXPECT_EQ(item.gopStructure, "N/A");
  EXPECT_EQ(log_.Texts(),
            std::vector<std::string>{"Create file t01_v002c001.m2v / Duration: 00:01:02:03"});
}

// MakeFile ran only for the v002 name, so the v003 video path and the audio path both point at
// files that were never written.
TEST_F(DataItemsTest, MissingFilesMakeNoItemAndNoLogLine) {
  VideoFileRecord video = VideoRecord("t01_v002c001.m2v");
  video.file = folder_.path() / "t01_v003c001.m2v";
  AudioFileRecord audio;
  audio.file = folder_.path() / "t01_v003c001_80.ac3";

  EXPECT_FALSE(store_.AddVideoItem(video));
  EXPECT_FALSE(store_.AddAudioItem(audio));
  EXPECT_TRUE(store_.VideoItems().empty());
  EXPECT_TRUE(store_.AudioItems().empty());
  EXPECT_TRUE(log_.lines.empty());
}

// Codes 1 and 3 give 1:1 and 16:9, and code 2 gives 4:3 with pan-scan unless pan-scan is
// disallowed. Out-of-range codes 0 and 4, and any code on MPEG-1, fall back to plain "4 : 3".
TEST(AspectRatioTextTest, FollowsCodingCodeAndPanScanPermission) {
  struct Case {
    std::uint16_t attributes;
    int code;
    const char* text;
  };
  const Case cases[] = {
      {kMpeg2Pal, 1, "1 : 1"},          {kMpeg2Pal, 2, "4 : 3 (Pan-scan)"},
      {kMpeg2PalNoPanScan, 2, "4 : 3"}, {kMpeg2Pal, 3, "16 : 9"},
      {kMpeg2Pal, 0, "4 : 3"},          {kMpeg2Pal, 4, "4 : 3"},
      {kMpeg1Pal, 3, "4 : 3"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(AspectRatioText(DecodeVideoAttributes(c.attributes), c.code), c.text)
        << "attributes " << c.attributes << " code " << c.code;
  }
}

// A zero in either dimension replaces both from the attributes. For example {720, 0} on PAL yields
// 720x576. The captioned NTSC word yields 352x480, sizeCode 2.
TEST_F(DataItemsTest, FrameSizeFallsBackToTheAttributesWhenTheFileGaveNone) {
  struct Case {
    std::uint16_t attributes;
    int width, height;
    int expectedWidth, expectedHeight, sizeCode;
  };
  const Case cases[] = {
      {kMpeg2Pal, 704, 576, 704, 576, 5},
      {kMpeg2Pal, 0, 576, 720, 576, 4},
      {kMpeg2Pal, 720, 0, 720, 576, 4},
      {kMpeg2NtscHalfWidthCaptions, 0, 0, 352, 480, 2},
  };
  int number = 1;
  for (const Case& c : cases) {
    // number runs 1 to 4, giving t01_v001c001 to t01_v004c001, so each case adds a distinct file
    // and item.
    VideoFileRecord record = VideoRecord("t01_v00" + std::to_string(number++) + "c001.m2v");
    record.videoAttributes = c.attributes;
    record.width = c.width;
    record.height = c.height;
    ASSERT_TRUE(store_.AddVideoItem(record));
    const TVideoItem& item = store_.VideoItems().back();
    EXPECT_EQ(item.width, c.expectedWidth) << record.file;
    EXPECT_EQ(item.height, c.expectedHeight) << record.file;
    EXPECT_EQ(item.sizeCode, c.sizeCode) << record.file;
  }
  const TVideoItem& captioned = store_.VideoItems().back();
  EXPECT_EQ(captioned.resolution, 0);
  EXPECT_TRUE(captioned.line21Switch1);
  EXPECT_TRUE(captioned.line21Switch2);
}

// On MPEG-1, average and minimum are both 1856000, while MPEG-2 gets 6000000 and 4000000. The
// menus domain gives domainKey 0, but the title set number is kept.
TEST_F(DataItemsTest, Mpeg1VideoGetsItsOwnBitRates) {
  VideoFileRecord record = VideoRecord("m01_v001c001.m2v");
  record.videoAttributes = kMpeg1Pal;
  record.domain = VobDomain::Menus;
  ASSERT_TRUE(store_.AddVideoItem(record));
  const TVideoItem& item = store_.VideoItems()[0];
  EXPECT_EQ(item.encodeType, "MPEG 1");
  EXPECT_EQ(item.averageBitRate, 1856000);
  EXPECT_EQ(item.minimumBitRate, 1856000);
  EXPECT_EQ(item.domainKey, 0);
  EXPECT_EQ(item.titleSetNumber, 1);
}

TEST_F(DataItemsTest, DropTypeOfTitlesAt30FramesFollowsTheEngineSetting) {
  struct Case {
    double rate;
    bool engineDropFrame;
    VobDomain domain;
    bool recordDropFrame;
    int videoDropType;
    int audioDropType;
  };
  // Only titles at exactly 30 fps follow the engine flag for both items: engine drop frame gives
  // 0, otherwise 1. In every other row audio is 1, and video is 0 only where the record itself is
  // marked drop frame.
  const Case cases[] = {
      {25.0, true, VobDomain::Titles, false, 1, 1},  {25.0, false, VobDomain::Titles, true, 0, 1},
      {29.97, true, VobDomain::Titles, false, 1, 1}, {30.0, true, VobDomain::Titles, false, 0, 0},
      {30.0, false, VobDomain::Titles, true, 1, 1},  {30.0, true, VobDomain::Menus, false, 1, 1},
  };
  int number = 1;
  for (const Case& c : cases) {
    // The context applies to items added after this call, so each case first sets its own rate and
    // engine flag.
    store_.SetContext({c.rate, c.engineDropFrame});
    // Numbers from 11 upward keep these names apart from the fixture's other files, e.g.
    // t01_v011c001.
    const std::string base = "t01_v0" + std::to_string(10 + number++) + "c001";
    VideoFileRecord video = VideoRecord(base + ".m2v");
    video.domain = c.domain;
    video.dropFrame = c.recordDropFrame;
    AudioFileRecord audio;
    audio.file = MakeFile(base + "_80.ac3");
    audio.domain = c.domain;
    ASSERT_TRUE(store_.AddVideoItem(video));
    ASSERT_TRUE(store_.AddAudioItem(audio));
    EXPECT_EQ(store_.VideoItems().back().dropType, c.videoDropType) << base;
    EXPECT_EQ(store_.AudioItems().back().dropType, c.audioDropType) << base;
  }
}

// The existence check is made on the .pcm file, but the item points at a .wav of the same stem in
// the same folder.
TEST_F(DataItemsTest, LpcmItemIsListedAsItsWavFileWithTheBitRateOfItsHeader) {
  AudioFileRecord record;
  record.file = MakeFile("t01_v002c001_a0.pcm");
  record.videoAttributes = kMpeg2Ntsc;
  record.titleSetNumber = 1;
  record.subStream = 0xA0;
  record.attributes.format = 4;
  // The fields are, in order: 16-bit quantization, 48000 Hz, 2 channels, emphasis on, mute off,
  // and dynamic range X=3 and Y=5.
  record.lpcm = {16, 48000, 2, true, false, 3, 5};
  record.startTime = {0, 0, 0, 7};

  ASSERT_TRUE(store_.AddAudioItem(record));

  const TAudioItem& item = store_.AudioItems()[0];
  EXPECT_EQ(item.name, "t01_v002c001_a0");
  EXPECT_EQ(item.file, folder_.path() / "t01_v002c001_a0.wav");
  EXPECT_EQ(item.audioType, AudioItemType::Pcm);
  // 16 bits × 48000 Hz × 2 channels = 1536000, while samplingRate is reported in kHz as 48.
  EXPECT_EQ(item.bitRate, 1536000);
  EXPECT_EQ(item.channels, 2);
  EXPECT_EQ(item.quantization, 16);
  EXPECT_EQ(item.samplingRate, 48);
  EXPECT_TRUE(item.emphasis);
  EXPECT_FALSE(item.mute);
  EXPECT_EQ(item.dynamicRangeX, 3);
  EXPECT_EQ(item.dynamicRangeY, 5);
  EXPECT_EQ(item.resolution, 0);
  EXPECT_EQ(item.startTime, (TTimeCode{0, 0, 0, 7}));
  EXPECT_EQ(item.domainKey, 1);
}

// Only coding modes 0, 2, 4 and 6 map to a type, and the gaps 1, 3 and 7 become Unknown.
TEST(AudioItemTypeTest, MapsTheIfoCodingMode) {
  const std::pair<int, AudioItemType> cases[] = {
      {0, AudioItemType::Ac3},     {2, AudioItemType::Mpeg}, {3, AudioItemType::Unknown},
      {4, AudioItemType::Pcm},     {6, AudioItemType::Dts},  {1, AudioItemType::Unknown},
      {7, AudioItemType::Unknown},
  };
  for (const auto& [mode, type] : cases) {
    EXPECT_EQ(AudioItemTypeOf(mode), type) << "coding mode " << mode;
  }
}

TEST_F(DataItemsTest, ItemLookupsByName) {
  for (const char* name : {"t01_v001c001", "t01_v002c001", "t01_v002c002"}) {
    ASSERT_TRUE(store_.AddVideoItem(VideoRecord(std::string(name) + ".m2v")));
    AudioFileRecord audio;
    audio.file = MakeFile(std::string(name) + "_80.ac3");
    ASSERT_TRUE(store_.AddAudioItem(audio));
  }

  // A prefix matches the earliest added name that starts with it, so "t01_v002" finds c001 rather
  // than c002.
  const TVideoItem* prefix = store_.FindVideoItem("t01_v002");
  ASSERT_NE(prefix, nullptr);
  EXPECT_EQ(prefix->name, "t01_v002c001");
  const TVideoItem* exact = store_.FindVideoItem("t01_v002c002");
  ASSERT_NE(exact, nullptr);
  EXPECT_EQ(exact->name, "t01_v002c002");
  EXPECT_EQ(store_.FindVideoItem("t01_v003"), nullptr);

  const TAudioItem* audio = store_.FindAudioItem("t01_v002c002_80");
  ASSERT_NE(audio, nullptr);
  EXPECT_EQ(audio->file.filename(), "t01_v002c002_80.ac3");
  // Unlike the video lookup, this prefix of an existing audio name finds nothing.
  EXPECT_EQ(store_.FindAudioItem("t01_v002c002"), nullptr);

  // Clear empties the store, so even the shortest common prefix no longer matches anything.
  store_.Clear();
  EXPECT_EQ(store_.FindVideoItem("t01"), nullptr);
}

}  // namespace
}  // namespace tarvella

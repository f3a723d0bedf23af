// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "audio/mpa_file.h"
#include "audio/mpa_frame.h"
#include "audio/mpa_test_frames.h"
#include "support/scratch_folder.h"

namespace tarvella {
namespace {

namespace fs = std::filesystem;
using testing::Append;
using testing::Bytes;
using testing::ID3Header;
using testing::InfoFrameBytes;
using testing::kLayerII48k;
using testing::MPAFrameBytes;
using testing::MPAHeader;
using testing::MPAHeaderCodes;

TEST(MPAFrameParserTest, DecodesEveryHeaderField) {
  MPAHeaderCodes codes;
  codes.version = 2;  // MPEG-2
  codes.layer = 1;    // Layer III
  codes.bitRateIndex = 8;
  codes.sampleRateIndex = 1;
  codes.padding = true;
  codes.channelMode = 1;
  codes.crc = true;
  // private, copyright, original, emphasis 2
  const std::uint32_t header = MPAHeader(codes) | 1u << 8 | 1u << 3 | 1u << 2 | 2u;

  const TMPAFrame frame = TMPAFrameParser::Decode(header);
  EXPECT_EQ(frame.header, header);
  EXPECT_EQ(frame.version, MPAVersion::Mpeg2);
  EXPECT_EQ(frame.layer, MPALayer::LayerIII);
  EXPECT_EQ(frame.bitRate, 64);
  EXPECT_EQ(frame.sampleRate, 24000);
  EXPECT_EQ(frame.channelMode, MPAChannelMode::JointStereo);
  EXPECT_TRUE(frame.valid);
  EXPECT_TRUE(frame.crcProtected);
  EXPECT_TRUE(frame.padding);
  EXPECT_TRUE(frame.privateBit);
  EXPECT_TRUE(frame.copyright);
  EXPECT_TRUE(frame.original);
  EXPECT_EQ(frame.emphasis, 2);

  const TMPAFrame plain = TMPAFrameParser::Decode(MPAHeader(kLayerII48k));
  EXPECT_FALSE(plain.crcProtected);
  EXPECT_FALSE(plain.padding);
  EXPECT_FALSE(plain.privateBit);
  EXPECT_FALSE(plain.copyright);
  EXPECT_FALSE(plain.original);
  EXPECT_EQ(plain.emphasis, 0);
}

TEST(MPAFrameParserTest, RatesLengthAndSamplesPerVersionAndLayer) {
  const struct {
    const char* name;
    MPAHeaderCodes codes;
    int bitRate;
    int sampleRate;
    bool valid;
    int length;
    int samples;
  } cases[] = {
      {"MPEG-1 Layer II 48 kHz 224", kLayerII48k, 224, 48000, true, 672, 1152},
      {"... with padding", {3, 2, 11, 1, true}, 224, 48000, true, 673, 1152},
      {"MPEG-1 Layer I 44.1 kHz 32", {3, 3, 1, 0}, 32, 44100, true, 32, 384},
      {"... padding adds a 4-byte slot", {3, 3, 1, 0, true}, 32, 44100, true, 36, 384},
      {"MPEG-1 Layer I 48 kHz 448", {3, 3, 14, 1}, 448, 48000, true, 448, 384},
      {"MPEG-1 Layer III 44.1 kHz 128", {3, 1, 9, 0}, 128, 44100, true, 417, 1152},
      {"... with padding", {3, 1, 9, 0, true}, 128, 44100, true, 418, 1152},
      {"MPEG-1 Layer III 32 kHz 320", {3, 1, 14, 2}, 320, 32000, true, 1440, 1152},
      {"MPEG-2 Layer I 22.05 kHz 256", {2, 3, 14, 0}, 256, 22050, true, 556, 384},
      {"MPEG-2 Layer II 24 kHz 160", {2, 2, 14, 1}, 160, 24000, true, 960, 1152},
      {"MPEG-2 Layer III 24 kHz 64", {2, 1, 8, 1}, 64, 24000, true, 192, 576},
      {"MPEG-2 Layer III 16 kHz 8", {2, 1, 1, 2}, 8, 16000, true, 36, 576},
      {"MPEG-2.5 Layer III 8 kHz 8", {0, 1, 1, 2}, 8, 8000, true, 72, 576},
      {"MPEG-2.5 Layer III 11.025 kHz 160", {0, 1, 14, 0}, 160, 11025, true, 1044, 576},
      {"free format: valid, length unknown", {3, 2, 0, 1}, 0, 48000, true, 0, 1152},
      {"bit rate index 15", {3, 2, 15, 1}, -1, 48000, false, 0, 1152},
      {"sample rate index 3", {3, 2, 11, 3}, 224, 0, false, 0, 1152},
      {"reserved version", {1, 2, 11, 1}, -1, 0, false, 0, 0},
      {"reserved layer", {3, 0, 11, 1}, -1, 48000, false, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const TMPAFrame frame = TMPAFrameParser::Decode(MPAHeader(c.codes));
    EXPECT_EQ(frame.bitRate, c.bitRate);
    EXPECT_EQ(frame.sampleRate, c.sampleRate);
    EXPECT_EQ(frame.valid, c.valid);
    EXPECT_EQ(frame.FrameLength(), c.length);
    EXPECT_EQ(frame.SamplesPerFrame(), c.samples);
  }
}

class MPAFileTest : public ::testing::Test {
 protected:
  fs::path Write(const Bytes& bytes) {
    const fs::path path = folder_.path() / ("stream" + std::to_string(++files_) + ".mpa");
    testing::WriteBytes(path, bytes);
    return path;
  }

  tarvella::testing::ScratchFolder folder_;
  int files_ = 0;
};

// The tag announces 1000 bytes after its 10-byte header, and its body is filled with ten
// real-looking frames, so the count of 3 can only come out right if the whole tag is jumped by its
// size rather than searched for sync words.
TEST_F(MPAFileTest, ID3v2TagIsSkippedByItsSize) {
  // The tag's body holds frame headers too (as a picture or a text might): only the tag's size
  // keeps them from being counted.
  Bytes bytes = ID3Header(1000);
  // Layer II at 32 kbit/s and 48 kHz gives 144 × 32000 / 48000 = 96 bytes, so the ten frames take
  // 960 bytes and end at 970, inside the tag.
  Append(bytes, MPAFrameBytes({3, 2, 1, 1}), 10);  // 96 bytes each
  // Pads the tag body with zeros up to 10 + 1000 bytes, so the real frames start exactly where the
  // tag ends.
  bytes.resize(1010, 0);
  Append(bytes, MPAFrameBytes(kLayerII48k), 3);
  const fs::path tagged = Write(bytes);

  TMPAFile file(tagged, FileAccess::Read);
  EXPECT_TRUE(file.SkipID3v2());
  // The tag's 10-byte header plus the 1000 bytes it announces.
  EXPECT_EQ(file.Position(), 1010);
  EXPECT_EQ(AnalyseMPA(tagged, true).frameCount, 3u);

  Bytes untagged;
  Append(untagged, MPAFrameBytes(kLayerII48k), 2);
  TMPAFile plain(Write(untagged), FileAccess::Read);
  ASSERT_TRUE(plain.FindSync());
  // Even after FindSync has read the first header, the test expects a file with no tag to report
  // false and a position of 0, the start of the file.
  EXPECT_FALSE(plain.SkipID3v2());
  EXPECT_EQ(plain.Position(), 0);
}

TEST_F(MPAFileTest, SkipFrameMovesToTheNextHeader) {
  Bytes bytes;
  Append(bytes, MPAFrameBytes(kLayerII48k), 2);
  TMPAFile file(Write(bytes), FileAccess::Read);

  // FindSync leaves the position just past the 4-byte header it matched.
  ASSERT_TRUE(file.FindSync());
  EXPECT_EQ(file.Position(), 4);
  ASSERT_EQ(file.NextFrame().FrameLength(), 672);
  // SkipFrame moves over the rest of the frame, 672 − 4 = 668 bytes, and lands on the next header.
  file.SkipFrame();
  EXPECT_EQ(file.Position(), 672);  // 668 past the header
  ASSERT_TRUE(file.FindSync());
  EXPECT_EQ(file.Position(), 676);
  EXPECT_TRUE(file.NextFrame().valid);
  file.SkipFrame();
  // After the second frame the file ends, so there is no further header to find.
  EXPECT_FALSE(file.FindSync());
}

// For MPEG-1 Layer III at 128 kbit/s and 44.1 kHz a frame is 144 × 128000 / 44100 = 417 bytes
// after truncation. The tag counts only at offset 32 after the header in this stereo frame.
TEST_F(MPAFileTest, ReadInfoFrameConsumesOnlyXingAndInfoFrames) {
  const MPAHeaderCodes mp3{3, 1, 9, 0};  // MPEG-1 Layer III 44.1 kHz 128 kbit/s, stereo
  {
    Bytes bytes = InfoFrameBytes(mp3, "Info", 32);
    Append(bytes, MPAFrameBytes(mp3));
    TMPAFile file(Write(bytes), FileAccess::Read);
    ASSERT_TRUE(file.ReadInfoFrame());
    EXPECT_EQ(file.InfoFrame().tag, MPAInfoTag::Info);
    // The payload is the frame without its 4-byte header: 417 − 4 = 413 bytes.
    EXPECT_EQ(file.InfoFrame().payload.size(), 413u);
    // A recognised tag frame is consumed whole, leaving the position on the first audio frame.
    EXPECT_EQ(file.Position(), 417);
  }
  {
    // The tag must stand at its offset; "Xing" anywhere else is audio data.
    Bytes bytes = InfoFrameBytes(mp3, "Xing", 17);
    TMPAFile file(Write(bytes), FileAccess::Read);
    // A refused frame is not consumed: the position stays at 0, and the same frame is still found
    // as an ordinary valid frame.
    EXPECT_FALSE(file.ReadInfoFrame());
    EXPECT_EQ(file.Position(), 0);
    ASSERT_TRUE(file.FindSync());
    EXPECT_TRUE(file.NextFrame().valid);
  }
}

TEST_F(MPAFileTest, AnalyseCountsFramesThatMatchTheFirst) {
  const MPAHeaderCodes mono = {3, 2, 11, 1, false, 3};
  const MPAHeaderCodes joint_stereo = {3, 2, 11, 1, false, 1};
  const MPAHeaderCodes at_44k = {3, 2, 11, 0};
  const MPAHeaderCodes at_192 = {3, 2, 10, 1};
  const MPAHeaderCodes mp3 = {3, 1, 9, 0};
  const MPAHeaderCodes mp3_mono = {3, 1, 9, 0, false, 3};
  const MPAHeaderCodes mpeg2_mp3 = {2, 1, 8, 1};
  const MPAHeaderCodes mpeg2_mp3_mono = {2, 1, 8, 1, false, 3};
  const Bytes frame = MPAFrameBytes(kLayerII48k);
  const auto stream = [](std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& part : parts) {
      Append(out, part);
    }
    return out;
  };
  const auto repeated = [](const Bytes& part, int times) {
    Bytes out;
    Append(out, part, times);
    return out;
  };
  const Bytes ten = repeated(frame, 10);
  // These headers decode to a frame length of 0, and MPAFrameBytes with length 0 would resize the
  // frame to nothing. Passing 4 keeps the bare headers in the stream.
  const Bytes bad_bit_rate = MPAFrameBytes({3, 2, 15, 1}, 4);
  const Bytes bad_sample_rate = MPAFrameBytes({3, 2, 11, 3}, 4);

  const struct {
    const char* name;
    Bytes bytes;
    bool allFrames;
    std::uint32_t frames;
    std::uint32_t samples;
    int bitRate;
    int sampleRate;
  } cases[] = {
      {"plain Layer II", ten, true, 10, 11520, 224, 48000},
      {"first frame only", ten, false, 1, 1152, 224, 48000},
      {"junk before the first frame", stream({Bytes{1, 2, 3, 0xFF, 0xF0}, ten}), true, 10, 11520,
       224, 48000},
      {"invalid headers between frames are passed over",
       stream({frame, bad_bit_rate, frame, bad_sample_rate, frame}), true, 3, 3456, 224, 48000},
      {"a mono frame in a stereo stream is skipped, not counted",
       stream({repeated(frame, 5), MPAFrameBytes(mono), repeated(frame, 5)}), true, 10, 11520, 224,
       48000},
      {"joint stereo counts as two channels like stereo",
       stream({repeated(frame, 5), MPAFrameBytes(joint_stereo)}), true, 6, 6912, 224, 48000},
      {"a frame of another sample rate is not counted",
       stream({repeated(frame, 5), MPAFrameBytes(at_44k), frame}), true, 6, 6912, 224, 48000},
      {"another bit rate is counted; the first frame's is reported",
       stream({MPAFrameBytes(at_192), repeated(frame, 3)}), true, 4, 4608, 192, 48000},
      {"Xing frame, MPEG-1 Layer III stereo",
       stream({InfoFrameBytes(mp3, "Xing", 32), repeated(MPAFrameBytes(mp3), 4)}), true, 4, 4608,
       128, 44100},
      {"Info frame after an ID3v2 tag",
       stream({ID3Header(20), Bytes(20, 0), InfoFrameBytes(mp3, "Info", 32),
               repeated(MPAFrameBytes(mp3), 4)}),
       true, 4, 4608, 128, 44100},
      {"Xing frame, MPEG-1 Layer III mono",
       stream({InfoFrameBytes(mp3_mono, "Xing", 17), repeated(MPAFrameBytes(mp3_mono), 4)}), true,
       4, 4608, 128, 44100},
      {"Xing frame, MPEG-2 Layer III stereo",
       stream({InfoFrameBytes(mpeg2_mp3, "Xing", 17), repeated(MPAFrameBytes(mpeg2_mp3), 4)}), true,
       4, 2304, 64, 24000},
      {"Info frame, MPEG-2 Layer III mono",
       stream(
           {InfoFrameBytes(mpeg2_mp3_mono, "Info", 9), repeated(MPAFrameBytes(mpeg2_mp3_mono), 4)}),
       true, 4, 2304, 64, 24000},
  };
  // Each case is written to its own file and analysed. Samples are frames times samples per frame:
  // 1152 for MPEG-1 Layer II and III, 576 for MPEG-2 Layer III (4 × 576 = 2304). The bad headers,
  // the mono frame and the 44.1 kHz frame are skipped without being counted. A frame with another
  // bit rate is counted, and the first frame's bit rate is the one reported. A Xing or Info frame
  // is never counted as audio.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const MPAInfo info = AnalyseMPA(Write(c.bytes), c.allFrames);
    EXPECT_EQ(info.frameCount, c.frames);
    EXPECT_EQ(info.totalSamples, c.samples);
    EXPECT_EQ(info.bitRate, c.bitRate);
    EXPECT_EQ(info.sampleRate, c.sampleRate);
  }
}

TEST_F(MPAFileTest, ResultDescribesTheFirstCountedFrame) {
  MPAHeaderCodes codes{2, 1, 8, 1, false, 3, true};  // MPEG-2 Layer III mono with CRC
  Bytes bytes;
  Append(bytes, MPAFrameBytes(codes), 3);
  bytes[3] |= 0x0E;  // copyright, original, emphasis 2 in the first header only

  const MPAInfo info = AnalyseMPA(Write(bytes), true);
  EXPECT_EQ(info.version, MPAVersion::Mpeg2);
  EXPECT_EQ(info.layer, MPALayer::LayerIII);
  EXPECT_EQ(info.channelMode, MPAChannelMode::Mono);
  EXPECT_EQ(MPAChannelCount(info.channelMode), 1);
  EXPECT_TRUE(info.crcProtected);
  EXPECT_TRUE(info.copyright);
  EXPECT_TRUE(info.original);
  EXPECT_EQ(info.emphasis, 2);
  EXPECT_EQ(info.frameCount, 3u);
  EXPECT_EQ(info.totalSamples, 3u * 576u);
}

}  // namespace
}  // namespace tarvella

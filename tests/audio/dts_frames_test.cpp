// SPDX-License-Identifier: GPL-2.0-or-later
#include "audio/dts_frames.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "audio/ac3_dts_fixtures.h"
#include "support/scratch_folder.h"

namespace tarvella {
namespace {

namespace fs = std::filesystem;
using testing::Bytes;
using testing::DtsFields;
using testing::DtsHeaderBytes;
using testing::Frames;
using testing::ScratchFolder;
using testing::WriteFile;

TEST(DTSTables, RatesAndArrangements) {
  EXPECT_EQ(DTSBitRate(0), 32000u);
  EXPECT_EQ(DTSBitRate(15), 754500u);
  EXPECT_EQ(DTSBitRate(16), 896000u);
  EXPECT_EQ(DTSBitRate(24), 1509750u);
  EXPECT_EQ(DTSBitRate(28), 3840000u);
  EXPECT_EQ(DTSBitRate(29), 0u);
  EXPECT_EQ(DTSSampleRate(0), 0u);
  EXPECT_EQ(DTSSampleRate(13), 48000u);
  EXPECT_EQ(DTSSampleRate(16), 0u);
  EXPECT_EQ(DTSChannelCount(14), 8u);
  EXPECT_EQ(DTSChannelArrangementText(15), "");
  EXPECT_EQ(DTSChannelCount(15), 0u);
}

struct FileCase {
  const char* name;
  Bytes contents;
  std::uint64_t frameCount;
  std::uint32_t sampleRate, bitRate;
  unsigned lfeOn, channels;
  std::string_view channelText;
};

// `frames` frames of FSIZE + 1 bytes.
Bytes Stream(const DtsFields& f, std::size_t frames) {
  return Frames(DtsHeaderBytes(f), f.fsize + 1, frames);
}

DtsFields With(void (*change)(DtsFields&)) {
  DtsFields f;
  change(f);
  return f;
}

class DTSFileReads : public ::testing::TestWithParam<FileCase> {};

TEST_P(DTSFileReads, GiveTheFirstFramesAttributes) {
  const FileCase& c = GetParam();
  ScratchFolder folder;
  const fs::path file = folder.path() / "stream.dts";
  WriteFile(file, c.contents);

  EXPECT_EQ(GetDTSFrameCount(file), c.frameCount);
  EXPECT_EQ(GetDTSSampleRate(file), c.sampleRate);
  EXPECT_EQ(GetDTSLfeOn(file), c.lfeOn);

  const DTSAttributes attributes = ReadDTSAttributes(file);
  EXPECT_EQ(attributes.frameCount, c.frameCount);
  EXPECT_EQ(attributes.samples, c.frameCount * 512);
  EXPECT_EQ(attributes.sampleRate, c.sampleRate);
  EXPECT_EQ(attributes.bitRate, c.bitRate);
  EXPECT_EQ(attributes.lfeOn, c.lfeOn);
  EXPECT_EQ(attributes.channels, c.channels);
  EXPECT_EQ(attributes.channelText, c.channelText);
}

INSTANTIATE_TEST_SUITE_P(
    Streams, DTSFileReads,
    ::testing::Values(
        // 754.5 kbit/s at 48 kHz, 1006-byte frames, LFE: 5.1.
        FileCase{"754k5_48k_1006_byte_frames", Stream({}, 10), 10, 48000, 754500, 1, 6,
                 "C + L + R + SL + SR"},
        // The bytes after the first frame are not a frame: 2048-byte frames are counted.
        FileCase{"second_frame_elsewhere",
                 [] {
                   Bytes b = Stream({}, 1);
                   b.resize(10 * 2048, 0x55);
                   return b;
                 }(),
                 10, 48000, 754500, 1, 6, "C + L + R + SL + SR"},
        // A single frame has no second one to check.
        FileCase{"single_frame", Stream({}, 1), 1, 48000, 754500, 1, 6, "C + L + R + SL + SR"},
        // The header CRC follows HFLAG, so it does not move LFF.
        FileCase{"crc_present_lfe_on", Stream(With([](DtsFields& f) { f.cpf = 1; }), 3), 3, 48000,
                 754500, 1, 6, "C + L + R + SL + SR"},
        FileCase{"crc_present_lfe_off",
                 Stream(With([](DtsFields& f) {
                          f.cpf = 1;
                          f.lff = 0;
                        }),
                        3),
                 3, 48000, 754500, 0, 5, "C + L + R + SL + SR"},
        FileCase{"44k1_stereo_1509k75",
                 Stream(With([](DtsFields& f) {
                          f.sfreq = 8;
                          f.rate = 24;
                          f.amode = 2;
                          f.lff = 0;
                          f.fsize = 2012;
                        }),
                        4),
                 4, 44100, 1509750, 0, 2, "A + B (stereo)"},
        FileCase{"88k2_lff_2",
                 Stream(With([](DtsFields& f) {
                          f.sfreq = 9;
                          f.lff = 2;
                        }),
                        2),
                 2, 88200, 754500, 1, 6, "C + L + R + SL + SR"}),
    [](const ::testing::TestParamInfo<FileCase>& param_info) {
      return std::string(param_info.param.name);
    });

TEST(DTSFileReads, WithoutTheSyncWordGiveZerosButTheLfeTest) {
  ScratchFolder folder;
  const fs::path file = folder.path() / "stream.dts";
  WriteFile(file, Stream(With([](DtsFields& f) { f.sync = 0x7FFE8000; }), 2));

  EXPECT_EQ(GetDTSFrameCount(file), 0u);
  EXPECT_EQ(GetDTSSampleRate(file), 0u);
  // The LFE test takes its bytes whether or not the sync word is there.
  EXPECT_EQ(GetDTSLfeOn(file), 1u);
  const DTSAttributes attributes = ReadDTSAttributes(file);
  EXPECT_FALSE(attributes.startsWithSync);
  EXPECT_EQ(attributes.channels, 0u);
  EXPECT_EQ(attributes.lfeOn, 0u);
  EXPECT_EQ(attributes.header.sync, 0x7FFE8000u);
}

TEST(DTSHeader, HoldsTheFirstFramesFields) {
  ScratchFolder folder;
  DtsFields f;
  f.ftype = 1;
  f.shortCount = 31;  // SHORT + 1 keeps 5 bits: 0
  f.nblks = 15;
  f.fsize = 1005;
  f.amode = 9;
  f.sfreq = 13;
  f.rate = 15;
  const Bytes frames = Stream(f, 2);
  for (const char* name : {"a.dts", "b.DTS", "c.bin"}) {
    WriteFile(folder.path() / name, frames);
  }
  DtsHeader expected;
  expected.sync = 0x7FFE8001;
  expected.frameType = 1;
  expected.deficitSamples = 0;
  expected.sampleBlocks = 16;
  expected.frameSize = 1006;
  expected.channelArrangement = 9;
  expected.sampleRateIndex = 12;
  expected.bitRateIndex = 15;

  EXPECT_EQ(ReadDTSHeader(folder.path() / "a.dts", false), expected);
  EXPECT_EQ(ReadDTSHeader(folder.path() / "b.DTS", false), expected);
  // Another extension is read only when forced.
  EXPECT_EQ(ReadDTSHeader(folder.path() / "c.bin", false), DtsHeader{});
  EXPECT_EQ(ReadDTSHeader(folder.path() / "c.bin", true), expected);

  f.shortCount = 14;
  f.sfreq = 0;
  WriteFile(folder.path() / "d.dts", Stream(f, 1));
  const DtsHeader other = ReadDTSHeader(folder.path() / "d.dts", false);
  EXPECT_EQ(other.deficitSamples, 15);
  EXPECT_EQ(other.sampleRateIndex, 0);

  // Without the sync word only the first four bytes are kept.
  f.sync = 0x12345678;
  WriteFile(folder.path() / "e.dts", Stream(f, 1));
  DtsHeader syncOnly;
  syncOnly.sync = 0x12345678;
  EXPECT_EQ(ReadDTSHeader(folder.path() / "e.dts", false), syncOnly);
}

}  // namespace
}  // namespace tarvella

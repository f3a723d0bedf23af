// SPDX-License-Identifier: GPL-2.0-or-later
#include "audio/ac3_frames.h"

#include <gtest/gtest.h>
#ifndef _WIN32
#include <unistd.h>
#endif

#include <filesystem>
#include <string>

#include "audio/ac3_dts_fixtures.h"
#include "support/scratch_folder.h"

namespace tarvella {
namespace {

namespace fs = std::filesystem;
using testing::Ac3Fields;
using testing::Ac3HeaderBytes;
using testing::Bytes;
using testing::Frames;
using testing::ReadFile;
using testing::ScratchFolder;
using testing::WriteFile;

// The frame size table against the rule it comes from: 1536 samples at the bit rate, in 16-bit
// words; at 44.1 kHz the size is rounded down and the odd codes add one word of padding.
TEST(AC3Tables, FrameSizesFollowFromBitRateAndSampleRate) {
  for (unsigned fscod = 0; fscod < 3; ++fscod) {
    const std::uint64_t rate = GetAC3SampleRate(fscod);
    for (unsigned code = 0; code < 38; ++code) {
      const std::uint64_t bitRate = AC3BitRate(code >> 1);
      std::uint64_t words = bitRate * kAC3SamplesPerFrame / (rate * 16);
      if (fscod == 1) {
        words += code & 1u;
      }
      EXPECT_EQ(AC3FrameSize(fscod, code), 2 * words) << "fscod " << fscod << " code " << code;
    }
  }
  EXPECT_EQ(AC3FrameSize(0, 30), 1792u);
  EXPECT_EQ(AC3FrameSize(3, 30), 0u) << "reserved sample rate code";
  EXPECT_EQ(AC3FrameSize(0, 38), 0u) << "beyond the table";
  EXPECT_EQ(AC3BitRate(0), 32000u);
  EXPECT_EQ(AC3BitRate(18), 640000u);
  EXPECT_EQ(AC3BitRate(19), 0u);
  EXPECT_EQ(GetAC3SampleRate(3), 48000u);
  EXPECT_EQ(GetAC3SampleRate(4), 0u);
  EXPECT_EQ(AC3ServiceText(8), "");
  EXPECT_EQ(AC3ChannelModeText(8), "");
}

struct FileCase {
  const char* name;
  Bytes contents;
  unsigned fscod, bsmod, acmod, bitRateIndex, lfeon;
  std::uint32_t sampleRate, bitRate;
  unsigned channels;
  std::uint64_t samples;
};

FileCase Stream(const char* name, Ac3Fields f, std::size_t frameSize, std::size_t frames,
                std::uint32_t sampleRate, std::uint32_t bitRate, unsigned channels,
                std::uint64_t samples, std::size_t extraBytes = 0) {
  Bytes contents = Frames(Ac3HeaderBytes(f), frameSize, frames);
  contents.resize(contents.size() + extraBytes, 0x55);
  return {name,    std::move(contents), f.fscod, f.bsmod,  f.acmod, f.frmsizecod >> 1,
          f.lfeon, sampleRate,          bitRate, channels, samples};
}

class AC3FileReads : public ::testing::TestWithParam<FileCase> {};

TEST_P(AC3FileReads, GiveTheFirstFramesFields) {
  const FileCase& c = GetParam();
  ScratchFolder folder;
  const fs::path file = folder.path() / "stream.ac3";
  WriteFile(file, c.contents);

  EXPECT_EQ(GetAC3SampleRateCode(file), c.fscod);
  EXPECT_EQ(GetAC3SampleRate(GetAC3SampleRateCode(file)), c.sampleRate);
  EXPECT_EQ(GetAC3BsMode(file), c.bsmod);
  EXPECT_EQ(GetAC3ChannelMode(file), c.acmod);
  EXPECT_EQ(GetAC3BitRateIndex(file), c.bitRateIndex);
  EXPECT_EQ(GetAC3LfeOn(file), c.lfeon);
  EXPECT_EQ(GetAC3Samples(file), c.samples);

  const AC3Attributes attributes = ReadAC3Attributes(file);
  EXPECT_EQ(attributes.sampleRateCode, c.fscod);
  EXPECT_EQ(attributes.sampleRate, c.sampleRate);
  EXPECT_EQ(attributes.bsMode, c.bsmod);
  EXPECT_EQ(attributes.channelMode, c.acmod);
  EXPECT_EQ(attributes.bitRate, c.bitRate);
  EXPECT_EQ(attributes.lfeOn, c.lfeon);
  EXPECT_EQ(attributes.channels, c.channels);
  EXPECT_EQ(attributes.samples, c.samples);
  EXPECT_EQ(attributes.frameCount, c.samples / kAC3SamplesPerFrame);
}

INSTANTIATE_TEST_SUITE_P(
    Streams, AC3FileReads,
    ::testing::Values(
        // 448 kbit/s at 48 kHz: 1792-byte frames, 100 of them.
        Stream("stereo_448k_48k_100_frames", {0, 30, 0, 2, 0}, 1792, 100, 48000, 448000, 2, 153600),
        // A cut-off last frame does not count.
        Stream("partial_last_frame", {0, 30, 0, 2, 0}, 1792, 100, 48000, 448000, 2, 153600, 1000),
        Stream("five_one_at_44k1_odd_code", {1, 29, 0, 7, 1}, 836 * 2, 3, 44100, 384000, 6,
               3 * 1536),
        Stream("mono_commentary_at_32k", {2, 4, 5, 1, 0}, 288, 4, 32000, 48000, 1, 4 * 1536),
        Stream("dual_mono_is_two_channels", {0, 18, 0, 0, 0}, 640, 2, 48000, 160000, 2, 2 * 1536),
        // Reserved sample rate code: read as 48 kHz, but no frame size, so no samples.
        Stream("reserved_sample_rate_code", {3, 30, 0, 2, 0}, 1792, 2, 48000, 448000, 2, 0),
        Stream("voice_over_3_2_with_lfe", {0, 36, 7, 7, 1}, 2560, 1, 48000, 640000, 6, 1536),
        // Without the sync word the fields are still read where they stand; no samples.
        FileCase{"no_sync_word",
                 [] {
                   Bytes b = Frames(Ac3HeaderBytes({0, 30, 3, 6, 1}), 1792, 2);
                   b[0] = 0x0C;
                   return b;
                 }(),
                 0, 3, 6, 15, 1, 48000, 448000, 5, 0}),
    [](const ::testing::TestParamInfo<FileCase>& param_info) {
      return std::string(param_info.param.name);
    });

// lfeon sits after acmod and the 2-bit fields acmod calls for; the fixture sets those fields to
// ones, so a reader one field off reads the wrong bit.
TEST(AC3LfeOn, FollowsTheMixLevelFieldsOfEveryChannelMode) {
  for (unsigned acmod = 0; acmod < 8; ++acmod) {
    for (unsigned lfeon = 0; lfeon < 2; ++lfeon) {
      EXPECT_EQ(AC3LfeOnFromHeader(Ac3HeaderBytes({0, 30, 0, acmod, lfeon})), lfeon)
          << "acmod " << acmod;
    }
  }
  // Hand-typed byte 6: acmod 7 puts lfeon in bit 0, acmod 2 in bit 2.
  const auto lfeOnWithByte6 = [](std::uint8_t byte6) {
    return AC3LfeOnFromHeader(Bytes{0x0B, 0x77, 0, 0, 0x1E, 0x40, byte6, 0xFF, 0, 0});
  };
  EXPECT_EQ(lfeOnWithByte6(0xE1), 1u);  // 111 00 00 1
  EXPECT_EQ(lfeOnWithByte6(0xFE), 0u);  // 111 11 11 0
  EXPECT_EQ(lfeOnWithByte6(0x44), 1u);  // 010 00 1 00
  EXPECT_EQ(lfeOnWithByte6(0x5B), 0u);  // 010 11 0 11
}

TEST(AC3SamplesToTimeCode, GivesTheLastVideoFrameTheAudioCovers) {
  // 153 600 samples at 48 kHz are 3.2 s: 80 frames at 25 fps, the last one 00:00:03.04.
  EXPECT_EQ(AC3SamplesToTimeCode(0, 153600, 25, false), (TTimeCode{0, 0, 3, 4}));
  EXPECT_EQ(AC3SamplesToTimeCode(3, 153600, 25, false), (TTimeCode{0, 0, 3, 4}));
  // 44.1 kHz: 1 h of samples at non-drop 30 fps runs short of an hour of time code.
  EXPECT_EQ(AC3SamplesToTimeCode(1, 44100ull * 3600, 29.97, false), (TTimeCode{0, 59, 56, 11}));
  EXPECT_EQ(AC3SamplesToTimeCode(5, 153600, 25, false), TTimeCode{}) << "unknown sample rate";
}

struct CorrectionCase {
  const char* name;
  Bytes before;
  bool corrected;
  Bytes after;  // the contents the file must have afterwards
};

Bytes Junk(std::size_t count) {
  return Bytes(count, 0xAA);
}

Bytes Concat(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// 50 frames of 448 kbit/s, large enough to need several 16000-byte copy chunks.
const Bytes kFrames = Frames(Ac3HeaderBytes({}), 1792, 50);

Bytes SyncAt(std::size_t offset, std::size_t size) {
  Bytes b = Junk(size);
  b[offset] = 0x0B;
  b[offset + 1] = 0x77;
  return b;
}

CorrectionCase Corrected(const char* name, std::size_t junk) {
  return {name, Concat(Junk(junk), kFrames), true, kFrames};
}

CorrectionCase Unchanged(const char* name, Bytes contents) {
  return {name, contents, false, contents};
}

class AC3HeaderCorrection : public ::testing::TestWithParam<CorrectionCase> {};

TEST_P(AC3HeaderCorrection, DropsTheBytesBeforeTheFirstFrame) {
  const CorrectionCase& c = GetParam();
  ScratchFolder folder;
  const fs::path file = folder.path() / "stream.ac3";
  WriteFile(file, c.before);

  EXPECT_EQ(CorrectAC3Header(file), c.corrected);
  EXPECT_EQ(ReadFile(file), c.after);
  EXPECT_FALSE(fs::exists(folder.path() / "stream.ac3.tmp"));
}

INSTANTIATE_TEST_SUITE_P(
    Files, AC3HeaderCorrection,
    ::testing::Values(Corrected("five_junk_bytes", 5), Corrected("one_junk_byte", 1),
                      // The last offset at which a whole sync word fits in 2048 bytes.
                      CorrectionCase{"sync_at_2046", Concat(SyncAt(2046, 2048), Junk(100)), true,
                                     Concat(Bytes{0x0B, 0x77}, Junk(100))},
                      Unchanged("already_starts_with_a_frame", kFrames),
                      Unchanged("shorter_than_2048_bytes",
                                Concat(Junk(5), Bytes(kFrames.begin(), kFrames.begin() + 995))),
                      Unchanged("no_sync_in_the_first_2048_bytes", Concat(Junk(2048), kFrames)),
                      // 0B at 2047 and 77 at 2048: the word is not within the bytes searched.
                      Unchanged("sync_across_the_search_end", Concat(SyncAt(2047, 2049), Junk(9))),
                      Unchanged("empty", {})),
    [](const ::testing::TestParamInfo<CorrectionCase>& param_info) {
      return std::string(param_info.param.name);
    });

TEST(AC3HeaderCorrection, ReplacesAStaleCopy) {
  ScratchFolder folder;
  const fs::path file = folder.path() / "stream.ac3";
  WriteFile(file, Concat(Junk(5), kFrames));
  WriteFile(folder.path() / "stream.ac3.tmp", Junk(70000));

  EXPECT_TRUE(CorrectAC3Header(file));
  EXPECT_EQ(ReadFile(file), kFrames);
  EXPECT_FALSE(fs::exists(folder.path() / "stream.ac3.tmp"));
}

// When the copy cannot be written the file keeps every byte, and whatever stands at the copy's
// name and was not written by the correction stays too.
TEST(AC3HeaderCorrection, LeavesTheFileAloneWhenTheCopyCannotBeMade) {
  ScratchFolder folder;
  const fs::path file = folder.path() / "stream.ac3";
  const Bytes before = Concat(Junk(5), kFrames);
  WriteFile(file, before);
  fs::create_directory(folder.path() / "stream.ac3.tmp");
  WriteFile(folder.path() / "stream.ac3.tmp" / "inside", Junk(3));

  EXPECT_FALSE(CorrectAC3Header(file));
  EXPECT_EQ(ReadFile(file), before);
  EXPECT_EQ(ReadFile(folder.path() / "stream.ac3.tmp" / "inside"), Junk(3));
}

// Windows keeps no permission bits: a folder's read-only attribute does not
// stop anyone making files in it.
#ifndef _WIN32
TEST(AC3HeaderCorrection, LeavesTheFileAloneInAReadOnlyFolder) {
  if (geteuid() == 0) {
    GTEST_SKIP() << "a read-only folder does not stop root";
  }
  ScratchFolder folder;
  const fs::path sub = folder.path() / "read-only";
  fs::create_directory(sub);
  const fs::path file = sub / "stream.ac3";
  const Bytes before = Concat(Junk(5), kFrames);
  WriteFile(file, before);
  fs::permissions(sub, fs::perms::owner_read | fs::perms::owner_exec);

  EXPECT_FALSE(CorrectAC3Header(file));
  fs::permissions(sub, fs::perms::owner_all);
  EXPECT_EQ(ReadFile(file), before);
  EXPECT_FALSE(fs::exists(sub / "stream.ac3.tmp"));
}
#endif

}  // namespace
}  // namespace tarvella

// SPDX-License-Identifier: GPL-2.0-or-later
#include "audio/wave_lib.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "audio/lpcm_groups.h"
#include "support/scratch_folder.h"

namespace tarvella {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

Bytes ReadBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const fs::path& file, const Bytes& bytes) {
  std::ofstream out(file, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

Bytes DataOf(const Bytes& wav) {
  return wav.size() < WavHeader::kSize ? Bytes{} : Bytes(wav.begin() + WavHeader::kSize, wav.end());
}

WavHeader HeaderOf(const Bytes& wav) {
  return WavHeader::Decode(std::span<const std::uint8_t, WavHeader::kSize>(wav.data(), 44));
}

struct ReorderCase {
  const char* name;
  int bits;
  int channels;
  int rate;
  Bytes pcm;
  Bytes wav;  // the data chunk
  int wavBits;
  int blockAlign;
};

class ConvertPcmToWavTest : public ::testing::TestWithParam<ReorderCase> {};

TEST_P(ConvertPcmToWavTest, ReordersTheSamplesBehindAMatchingHeader) {
  const ReorderCase& test = GetParam();
  testing::ScratchFolder folder;
  const fs::path pcm = folder.path() / "t01_v001c001_a0.pcm";
  WriteBytes(pcm, test.pcm);

  ASSERT_TRUE(ConvertPCMToWAV(pcm, test.bits, test.channels, test.rate));

  const Bytes wav = ReadBytes(folder.path() / "t01_v001c001_a0.wav");
  ASSERT_EQ(wav.size(), WavHeader::kSize + test.wav.size());
  EXPECT_EQ(HeaderOf(wav),
            PcmWavHeader(test.channels, test.rate, test.wavBits, test.blockAlign, test.wav.size()));
  EXPECT_EQ(DataOf(wav), test.wav);
  // The source stays; deleting it is the caller's choice.
  EXPECT_EQ(ReadBytes(pcm), test.pcm);
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, ConvertPcmToWavTest,
    ::testing::Values(
        ReorderCase{
            "Stereo16", 16, 2, 48000, {0x12, 0x34, 0x56, 0x78}, {0x34, 0x12, 0x78, 0x56}, 16, 4},
        ReorderCase{"Mono16At96k", 16, 1, 96000, {0x01, 0x02, 0x03}, {0x02, 0x01, 0x03}, 16, 2},
        // Six channels: every sample swapped, the channel order kept; the
        // last two bytes are a partial sample period and stay as they are.
        ReorderCase{
            "SixChannels16",
            16,
            6,
            48000,
            {0xA1, 0xA2, 0xB1, 0xB2, 0xC1, 0xC2, 0xD1, 0xD2, 0xE1, 0xE2, 0xF1, 0xF2, 0x01, 0x02},
            {0xA2, 0xA1, 0xB2, 0xB1, 0xC2, 0xC1, 0xD2, 0xD1, 0xE2, 0xE1, 0xF2, 0xF1, 0x01, 0x02},
            16,
            12},
        // Four channels are swapped too: big-endian bytes in a WAV would
        // be noise.
        ReorderCase{"FourChannels16",
                    16,
                    4,
                    48000,
                    {0xA1, 0xA2, 0xB1, 0xB2, 0xC1, 0xC2, 0xD1, 0xD2},
                    {0xA2, 0xA1, 0xB2, 0xB1, 0xC2, 0xC1, 0xD2, 0xD1},
                    16,
                    8},
        // H0 M0 H1 M1 L0 L1, then a partial group.
        ReorderCase{"Mono24",
                    24,
                    1,
                    48000,
                    {0x10, 0x11, 0x20, 0x21, 0x12, 0x22, 0x77},
                    {0x12, 0x11, 0x10, 0x22, 0x21, 0x20, 0x77},
                    24,
                    3},
        // High and middle bytes of left 0, right 0, left 1, right 1, then
        // their low bytes.
        ReorderCase{"Stereo24",
                    24,
                    2,
                    48000,
                    {0xA0, 0xA1, 0xB0, 0xB1, 0xC0, 0xC1, 0xD0, 0xD1, 0xA2, 0xB2, 0xC2, 0xD2},
                    {0xA2, 0xA1, 0xA0, 0xB2, 0xB1, 0xB0, 0xC2, 0xC1, 0xC0, 0xD2, 0xD1, 0xD0},
                    24,
                    6},
        // Three channels: two periods of three samples in 18 bytes.
        ReorderCase{"ThreeChannels24",
                    24,
                    3,
                    96000,
                    {0x10, 0x11, 0x20, 0x21, 0x30, 0x31, 0x40, 0x41, 0x50, 0x51, 0x60, 0x61, 0x12,
                     0x22, 0x32, 0x42, 0x52, 0x62},
                    {0x12, 0x11, 0x10, 0x22, 0x21, 0x20, 0x32, 0x31, 0x30, 0x42, 0x41, 0x40, 0x52,
                     0x51, 0x50, 0x62, 0x61, 0x60},
                    24,
                    9},
        // 20-bit stereo: eight high and middle bytes, then one byte of low
        // nibbles per period, the first sample's nibble on top. The WAV
        // holds 24-bit samples with the nibble in the top of the low byte.
        ReorderCase{"Stereo20",
                    20,
                    2,
                    96000,
                    {0xA0, 0xA1, 0xB0, 0xB1, 0xC0, 0xC1, 0xD0, 0xD1, 0x5B, 0xCD, 0xEE},
                    {0x50, 0xA1, 0xA0, 0xB0, 0xB1, 0xB0, 0xC0, 0xC1, 0xC0, 0xD0, 0xD1, 0xD0, 0xEE},
                    24,
                    6},
        ReorderCase{"Mono20",
                    20,
                    1,
                    48000,
                    {0x10, 0x11, 0x20, 0x21, 0x9F},
                    {0x90, 0x11, 0x10, 0xF0, 0x21, 0x20},
                    24,
                    3}),
    [](const ::testing::TestParamInfo<ReorderCase>& param) {
      return std::string(param.param.name);
    });

// A six-channel 24-bit group: the high and middle bytes of 12 samples, then
// their 12 low bytes. Sample k has the bytes 0xk0 0xk1 and low byte 0xk2.
TEST(ConvertPcmToWav, SixChannels24TakesThirtySixByteGroups) {
  Bytes group;
  Bytes expected;
  for (std::uint8_t k = 0; k < 12; ++k) {
    group.push_back(static_cast<std::uint8_t>(k << 4));
    group.push_back(static_cast<std::uint8_t>(k << 4 | 1));
    expected.insert(expected.end(),
                    {static_cast<std::uint8_t>(k << 4 | 2), static_cast<std::uint8_t>(k << 4 | 1),
                     static_cast<std::uint8_t>(k << 4)});
  }
  for (std::uint8_t k = 0; k < 12; ++k) {
    group.push_back(static_cast<std::uint8_t>(k << 4 | 2));
  }
  testing::ScratchFolder folder;
  const fs::path pcm = folder.path() / "a.pcm";
  WriteBytes(pcm, group);
  ASSERT_TRUE(ConvertPCMToWAV(pcm, 24, 6, 48000));
  const Bytes wav = ReadBytes(folder.path() / "a.wav");
  EXPECT_EQ(DataOf(wav), expected);
  EXPECT_EQ(HeaderOf(wav).blockAlign, 18);
  EXPECT_EQ(HeaderOf(wav).byteRate, 48000u * 18);
}

TEST(ConvertPcmToWav, TheHeaderOfTheSmallestExampleIsByteExact) {
  testing::ScratchFolder folder;
  const fs::path pcm = folder.path() / "a.pcm";
  WriteBytes(pcm, {0x12, 0x34, 0x56, 0x78});
  ASSERT_TRUE(ConvertPCMToWAV(pcm, 16, 2, 48000));
  const Bytes expected = {'R',  'I',  'F', 'F', 40,   0,    0,    0,    'W',  'A',  'V',  'E',
                          'f',  'm',  't', ' ', 16,   0,    0,    0,    1,    0,    2,    0,
                          0x80, 0xBB, 0,   0,   0x00, 0xEE, 0x02, 0x00, 4,    0,    16,   0,
                          'd',  'a',  't', 'a', 4,    0,    0,    0,    0x34, 0x12, 0x78, 0x56};
  EXPECT_EQ(ReadBytes(folder.path() / "a.wav"), expected);
}

// Streams larger than the buffer: every chunk starts on a group, and the
// last, short chunk ends in a partial group.
TEST(ConvertPcmToWav, StreamsFilesLargerThanItsBuffer) {
  struct Case {
    int bits;
    int channels;
  };
  for (const Case test : {Case{24, 6}, Case{20, 2}, Case{16, 2}}) {
    SCOPED_TRACE(std::to_string(test.bits) + " bits, " + std::to_string(test.channels) + " ch");
    const LpcmGroupLayout layout = *LpcmLayoutOf(test.bits, test.channels);
    Bytes pcm(700001);
    for (std::size_t i = 0; i < pcm.size(); ++i) {
      pcm[i] = static_cast<std::uint8_t>(i * 7 + i / 251);
    }
    Bytes expected(pcm.size() / layout.pcmBytes * layout.wavBytes + pcm.size() % layout.pcmBytes);
    for (std::size_t g = 0; g < pcm.size() / layout.pcmBytes; ++g) {
      ReorderLpcmGroup(layout, pcm.data() + g * layout.pcmBytes,
                       expected.data() + g * layout.wavBytes);
    }
    std::copy(pcm.end() - static_cast<std::ptrdiff_t>(pcm.size() % layout.pcmBytes), pcm.end(),
              expected.end() - static_cast<std::ptrdiff_t>(pcm.size() % layout.pcmBytes));

    testing::ScratchFolder folder;
    WriteBytes(folder.path() / "big.pcm", pcm);
    ASSERT_TRUE(ConvertPCMToWAV(folder.path() / "big.pcm", test.bits, test.channels, 48000));
    const Bytes wav = ReadBytes(folder.path() / "big.wav");
    EXPECT_EQ(HeaderOf(wav).dataSize, expected.size());
    EXPECT_TRUE(DataOf(wav) == expected);
  }
}

TEST(ConvertPcmToWav, ReplacesAnExistingWav) {
  testing::ScratchFolder folder;
  WriteBytes(folder.path() / "a.wav", Bytes(1000, 0xEE));
  WriteBytes(folder.path() / "a.pcm", {0x12, 0x34});
  ASSERT_TRUE(ConvertPCMToWAV(folder.path() / "a.pcm", 16, 1, 48000));
  EXPECT_EQ(DataOf(ReadBytes(folder.path() / "a.wav")), (Bytes{0x34, 0x12}));
}

// A stretch of a stream converted into a WAV file written before: appended
// after its data with the header updated, or into a file of its own.
TEST(ConvertPcmToWavTarget, AppendsFromTheFirstUnconvertedByteOrWritesTheTargetFile) {
  testing::ScratchFolder folder;
  const fs::path pcm = folder.path() / "a.pcm";
  WriteBytes(pcm, {0x12, 0x34, 0x56, 0x78});
  ASSERT_TRUE(ConvertPCMToWAV(pcm, 16, 2, 48000));
  // The .pcm file was kept and goes on: its first four bytes are converted.
  WriteBytes(pcm, {0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xDE, 0xF0});
  ASSERT_TRUE(ConvertPCMToWAV(pcm, {folder.path() / "a.wav", true, 4}, 16, 2, 48000));
  const Bytes wav = ReadBytes(folder.path() / "a.wav");
  EXPECT_EQ(DataOf(wav), (Bytes{0x34, 0x12, 0x78, 0x56, 0xBC, 0x9A, 0xF0, 0xDE}));
  EXPECT_EQ(HeaderOf(wav), PcmWavHeader(2, 48000, 16, 4, 8));

  ASSERT_TRUE(ConvertPCMToWAV(pcm, {folder.path() / "a_2.wav", false, 4}, 16, 2, 48000));
  EXPECT_EQ(DataOf(ReadBytes(folder.path() / "a_2.wav")), (Bytes{0xBC, 0x9A, 0xF0, 0xDE}));
  EXPECT_EQ(DataOf(ReadBytes(folder.path() / "a.wav")).size(), 8u) << "left alone";
}

// Appending needs the header the conversion writes for that format, with
// the data running to the end of the file; anything else stays as it is.
TEST(ConvertPcmToWavTarget, AppendsOnlyToItsOwnWavOfTheSameFormat) {
  struct Case {
    const char* name;
    int bits;              // of the stretch appended
    std::size_t extraEnd;  // bytes after the data chunk
  };
  for (const Case test : {Case{"another format", 24, 0}, Case{"bytes after the data", 16, 1}}) {
    SCOPED_TRACE(test.name);
    testing::ScratchFolder folder;
    const fs::path pcm = folder.path() / "a.pcm";
    WriteBytes(pcm, Bytes(12, 0x11));
    ASSERT_TRUE(ConvertPCMToWAV(pcm, 16, 2, 48000));
    Bytes before = ReadBytes(folder.path() / "a.wav");
    before.resize(before.size() + test.extraEnd);
    WriteBytes(folder.path() / "a.wav", before);
    EXPECT_FALSE(ConvertPCMToWAV(pcm, {folder.path() / "a.wav", true, 0}, test.bits, 2, 48000));
    EXPECT_EQ(ReadBytes(folder.path() / "a.wav"), before);
  }
}

TEST(ConvertPcmToWav, AnEmptyPcmGivesAnEmptyDataChunk) {
  testing::ScratchFolder folder;
  WriteBytes(folder.path() / "a.pcm", {});
  ASSERT_TRUE(ConvertPCMToWAV(folder.path() / "a.pcm", 24, 2, 96000));
  const Bytes wav = ReadBytes(folder.path() / "a.wav");
  ASSERT_EQ(wav.size(), WavHeader::kSize);
  EXPECT_EQ(HeaderOf(wav).riffSize, 36u);
}

struct RefusedCase {
  const char* name;
  int bits;
  int channels;
  int rate;
};

class RefusedFormatTest : public ::testing::TestWithParam<RefusedCase> {};

// A header with a reserved code gives no WAV at all: a guessed one would
// play as noise or at the wrong speed.
TEST_P(RefusedFormatTest, WritesNoWav) {
  const RefusedCase& test = GetParam();
  testing::ScratchFolder folder;
  WriteBytes(folder.path() / "a.pcm", Bytes(120, 0x42));
  EXPECT_FALSE(ConvertPCMToWAV(folder.path() / "a.pcm", test.bits, test.channels, test.rate));
  EXPECT_FALSE(fs::exists(folder.path() / "a.wav"));
  EXPECT_EQ(ReadBytes(folder.path() / "a.pcm"), Bytes(120, 0x42));
}

INSTANTIATE_TEST_SUITE_P(ReservedCodes, RefusedFormatTest,
                         ::testing::Values(RefusedCase{"ReservedQuantization", 0, 2, 48000},
                                           RefusedCase{"ReservedRate", 16, 2, 0},
                                           RefusedCase{"NoChannels", 16, 0, 48000},
                                           RefusedCase{"NineChannels", 16, 9, 48000}),
                         [](const ::testing::TestParamInfo<RefusedCase>& param) {
                           return std::string(param.param.name);
                         });

TEST(ConvertPcmToWav, AMissingPcmIsAFailure) {
  testing::ScratchFolder folder;
  EXPECT_FALSE(ConvertPCMToWAV(folder.path() / "a.pcm", 16, 2, 48000));
  EXPECT_FALSE(fs::exists(folder.path() / "a.wav"));
}

TEST(ConvertPcmToWav, AWavThatCannotBeCreatedIsAFailure) {
  testing::ScratchFolder folder;
  WriteBytes(folder.path() / "a.pcm", {1, 2, 3, 4});
  // A folder where the file should go cannot be opened as a file.
  fs::create_directory(folder.path() / "a.wav");
  EXPECT_FALSE(ConvertPCMToWAV(folder.path() / "a.pcm", 16, 2, 48000));
  EXPECT_TRUE(fs::is_directory(folder.path() / "a.wav"));
  EXPECT_EQ(ReadBytes(folder.path() / "a.pcm"), (Bytes{1, 2, 3, 4}));
}

#ifdef __linux__
// /dev/full accepts the file but fails every write, as a full disk does:
// the conversion must say so, and leave nothing half-written behind.
TEST(ConvertPcmToWav, AFullDiskIsAFailureAndLeavesNoPartialWav) {
  if (!fs::exists("/dev/full")) {
    GTEST_SKIP() << "no /dev/full";
  }
  testing::ScratchFolder folder;
  WriteBytes(folder.path() / "a.pcm", Bytes(600000, 0x11));
  fs::create_symlink("/dev/full", folder.path() / "a.wav");
  EXPECT_FALSE(ConvertPCMToWAV(folder.path() / "a.pcm", 16, 2, 48000));
  EXPECT_FALSE(fs::exists(fs::symlink_status(folder.path() / "a.wav")));
  EXPECT_EQ(fs::file_size(folder.path() / "a.pcm"), 600000u);
}
#endif

// ---------------------------------------------------------------- reading

// A chunk: id, little-endian size, body.
Bytes Chunk(const std::string& id, const Bytes& body, std::uint32_t size) {
  Bytes chunk(id.begin(), id.end());
  for (int shift = 0; shift < 32; shift += 8) {
    chunk.push_back(static_cast<std::uint8_t>(size >> shift));
  }
  chunk.insert(chunk.end(), body.begin(), body.end());
  return chunk;
}

Bytes Chunk(const std::string& id, const Bytes& body) {
  return Chunk(id, body, static_cast<std::uint32_t>(body.size()));
}

// A 16-byte format body (stereo, 44.1 kHz, 16 bit) with `extra` bytes after.
Bytes FormatBody(std::size_t extra) {
  Bytes body = {1, 0, 2, 0, 0x44, 0xAC, 0, 0, 0x10, 0xB1, 0x02, 0, 4, 0, 16, 0};
  body.resize(16 + extra, 0);
  return body;
}

Bytes Riff(const std::vector<Bytes>& chunks) {
  Bytes body = {'W', 'A', 'V', 'E'};
  for (const Bytes& chunk : chunks) {
    body.insert(body.end(), chunk.begin(), chunk.end());
  }
  return Chunk("RIFF", body);
}

struct HeaderCase {
  const char* name;
  Bytes file;
  std::uint32_t formatSize;
  std::uint16_t channels;  // 0 when the format is not read
  std::uint32_t dataSize;
};

class ReadWavHeaderTest : public ::testing::TestWithParam<HeaderCase> {};

TEST_P(ReadWavHeaderTest, WalksTheChunksToTheData) {
  const HeaderCase& test = GetParam();
  testing::ScratchFolder folder;
  WriteBytes(folder.path() / "a.wav", test.file);
  const WavHeader header = ReadWAVHeader(folder.path() / "a.wav");
  EXPECT_EQ(header.riffId, ChunkIdOf("RIFF"));
  EXPECT_EQ(header.waveId, ChunkIdOf("WAVE"));
  EXPECT_EQ(header.formatSize, test.formatSize);
  EXPECT_EQ(header.channels, test.channels);
  EXPECT_EQ(header.dataSize, test.dataSize);
  if (test.channels != 0) {
    EXPECT_EQ(header.formatTag, 1);
    EXPECT_EQ(header.sampleRate, 44100u);
    EXPECT_EQ(header.byteRate, 176400u);
    EXPECT_EQ(header.blockAlign, 4);
    EXPECT_EQ(header.bitsPerSample, 16);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Files, ReadWavHeaderTest,
    ::testing::Values(
        HeaderCase{"Plain", Riff({Chunk("fmt ", FormatBody(0)), Chunk("data", Bytes(8))}), 16, 2,
                   8},
        HeaderCase{"ListBeforeData",
                   Riff({Chunk("fmt ", FormatBody(0)), Chunk("LIST", Bytes(26, 'x')),
                         Chunk("data", Bytes(12))}),
                   16, 2, 12},
        HeaderCase{
            "FormatOf18Bytes",
            Riff({Chunk("fmt ", FormatBody(2)), Chunk("fact", Bytes(4)), Chunk("data", Bytes(4))}),
            18, 2, 4},
        HeaderCase{"FormatOf40Bytes",
                   Riff({Chunk("fmt ", FormatBody(24)), Chunk("data", Bytes(4))}), 40, 2, 4},
        // An odd-sized chunk is followed by a pad byte.
        HeaderCase{"OddChunkWithPad",
                   Riff({Chunk("fmt ", FormatBody(0)), Chunk("LIST", Bytes(5, 'x')), Bytes{0},
                         Chunk("data", Bytes(6))}),
                   16, 2, 6},
        HeaderCase{"OtherFormatSize", Riff({Chunk("fmt ", FormatBody(4)), Chunk("data", Bytes(4))}),
                   20, 0, 0},
        HeaderCase{"NoDataChunk", Riff({Chunk("fmt ", FormatBody(0))}), 16, 2, 0},
        // A chunk that claims more than the file holds ends the walk.
        HeaderCase{"ChunkBeyondTheEnd",
                   Riff({Chunk("fmt ", FormatBody(0)), Chunk("LIST", Bytes(4), 0xFFFFFFF0u)}), 16,
                   2, 0}),
    [](const ::testing::TestParamInfo<HeaderCase>& param) {
      return std::string(param.param.name);
    });

TEST(ReadWavHeader, ReadsBackWhatTheConversionWrote) {
  testing::ScratchFolder folder;
  WriteBytes(folder.path() / "a.pcm", Bytes(36 * 3 + 5, 0x10));
  ASSERT_TRUE(ConvertPCMToWAV(folder.path() / "a.pcm", 24, 6, 96000));
  EXPECT_EQ(ReadWAVHeader(folder.path() / "a.wav"), PcmWavHeader(6, 96000, 24, 18, 36 * 3 + 5));
}

// Garbage gives zeros where the file says nothing, and never a crash.
TEST(ReadWavHeader, GarbageGivesZeros) {
  testing::ScratchFolder folder;
  std::vector<Bytes> files = {
      {},
      Bytes(3, 'R'),
      Bytes(44, 0),
      Bytes(1000, 0xFF),
      {'R', 'I', 'F', 'F', 1, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm'},
      {'R', 'I', 'F', 'F', 1, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ', 16, 0, 0, 0, 1, 0}};
  Bytes noise(4096);
  std::uint32_t state = 12345;
  for (std::uint8_t& byte : noise) {
    state = state * 1103515245u + 12345u;
    byte = static_cast<std::uint8_t>(state >> 24);
  }
  files.push_back(noise);
  for (std::size_t i = 0; i < files.size(); ++i) {
    SCOPED_TRACE(i);
    WriteBytes(folder.path() / "g.wav", files[i]);
    const WavHeader header = ReadWAVHeader(folder.path() / "g.wav");
    EXPECT_EQ(header.dataSize, 0u);
    EXPECT_EQ(header.channels, 0);
  }
  EXPECT_EQ(ReadWAVHeader(folder.path() / "missing.wav"), WavHeader{});
}

}  // namespace
}  // namespace tarvella

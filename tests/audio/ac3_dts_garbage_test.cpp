// SPDX-License-Identifier: GPL-2.0-or-later
// Every AC-3 and DTS reader over files that are not streams: each gives zeros or false and
// never reads outside its buffers (run under AddressSanitizer).

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <random>
#include <string>

#include "audio/ac3_dts_fixtures.h"
#include "audio/ac3_frames.h"
#include "audio/dts_frames.h"
#include "support/scratch_folder.h"

namespace tarvella {
namespace {

namespace fs = std::filesystem;
using testing::Bytes;
using testing::ScratchFolder;
using testing::WriteFile;

Bytes RandomBytes(std::size_t count, std::uint32_t seed, Bytes prefix = {}) {
  std::mt19937 random(seed);
  Bytes bytes = std::move(prefix);
  while (bytes.size() < count) {
    bytes.push_back(static_cast<std::uint8_t>(random()));
  }
  return bytes;
}

Bytes Prefix(const Bytes& bytes, std::size_t count) {
  return Bytes(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(count));
}

// A garbage input: how to make it in a folder, and whether the readers must give zeros. Random
// bytes may hold values anywhere in the fields' ranges.
struct GarbageCase {
  std::string name;
  std::function<void(const fs::path&)> make;
  bool zeros;
  // A prefix of 7 to 9 bytes holds the AC-3 sample rate code, but no more fields.
  unsigned fscod = 0;
};

GarbageCase FileOf(std::string name, Bytes bytes, bool zeros = true, unsigned fscod = 0) {
  return {std::move(name), [bytes](const fs::path& path) { WriteFile(path, bytes); }, zeros, fscod};
}

std::vector<GarbageCase> Cases() {
  const Bytes ac3 = testing::Ac3HeaderBytes({1, 30, 5, 7, 1});
  const Bytes dts = testing::DtsHeaderBytes({});
  std::vector<GarbageCase> cases = {
      FileOf("zero_length", {}),
      FileOf("ac3_sync_then_nothing", {0x0B, 0x77}),
      FileOf("dts_sync_then_nothing", {0x7F, 0xFE, 0x80, 0x01}),
      {"missing_file", [](const fs::path&) {}, true},
      {"folder", [](const fs::path& path) { fs::create_directory(path); }, true},
      FileOf("random", RandomBytes(5000, 1), false),
      FileOf("random_after_ac3_sync", RandomBytes(5000, 2, {0x0B, 0x77}), false),
      FileOf("random_after_dts_sync", RandomBytes(5000, 3, {0x7F, 0xFE, 0x80, 0x01}), false),
      // A DTS header whose frame size points far past the end of a short file.
      FileOf("dts_header_alone", Prefix(dts, 15), false),
  };
  for (std::size_t size = 1; size < 10; ++size) {
    cases.push_back(FileOf("ac3_header_of_" + std::to_string(size) + "_bytes", Prefix(ac3, size),
                           true, size >= 7 ? 1 : 0));
    // The AC-3 readers take their fields where they stand, sync word or not.
    cases.push_back(FileOf("dts_header_of_" + std::to_string(size) + "_bytes", Prefix(dts, size),
                           true, size >= 7 ? dts[4] >> 6 : 0));
  }
  return cases;
}

class GarbageInput : public ::testing::TestWithParam<GarbageCase> {};

TEST_P(GarbageInput, GivesZerosOrFalse) {
  const GarbageCase& c = GetParam();
  ScratchFolder folder;
  const fs::path file = folder.path() / "garbage.dts";
  c.make(file);

  const unsigned fscod = GetAC3SampleRateCode(file);
  const unsigned acmod = GetAC3ChannelMode(file);
  const unsigned bsmod = GetAC3BsMode(file);
  const unsigned bitRateIndex = GetAC3BitRateIndex(file);
  const unsigned lfeon = GetAC3LfeOn(file);
  const std::uint64_t samples = GetAC3Samples(file);
  const AC3Attributes ac3 = ReadAC3Attributes(file);
  const DtsHeader header = ReadDTSHeader(file, true);
  const std::uint64_t frames = GetDTSFrameCount(file);
  const std::uint32_t dtsRate = GetDTSSampleRate(file);
  const unsigned dtsLfe = GetDTSLfeOn(file);
  const DTSAttributes dts = ReadDTSAttributes(file);
  const bool corrected = CorrectAC3Header(file);

  if (c.zeros) {
    EXPECT_EQ(fscod, c.fscod);
    // The attribute record gives what the single readers give, also for a
    // file too short for the whole header.
    EXPECT_EQ(ac3.sampleRateCode, c.fscod);
    EXPECT_EQ(acmod, 0u);
    EXPECT_EQ(bsmod, 0u);
    EXPECT_EQ(bitRateIndex, 0u);
    EXPECT_EQ(lfeon, 0u);
    EXPECT_EQ(samples, 0u);
    EXPECT_EQ(ac3.samples, 0u);
    EXPECT_EQ(ac3.channels, 0u);
    EXPECT_EQ(header, DtsHeader{});
    EXPECT_EQ(frames, 0u);
    EXPECT_EQ(dtsRate, 0u);
    EXPECT_EQ(dtsLfe, 0u);
    EXPECT_EQ(dts.channels, 0u);
    EXPECT_EQ(dts.frameCount, 0u);
    EXPECT_FALSE(corrected);
  } else {
    EXPECT_LE(fscod, 3u);
    EXPECT_LE(acmod, 7u);
    EXPECT_LE(bsmod, 7u);
    EXPECT_LE(bitRateIndex, 31u);
    EXPECT_LE(lfeon, 1u);
    EXPECT_LE(ac3.channels, 6u);
    EXPECT_LE(dtsLfe, 1u);
    EXPECT_LE(dts.channels, 9u);
  }
}

INSTANTIATE_TEST_SUITE_P(Files, GarbageInput, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<GarbageCase>& param_info) {
                           return param_info.param.name;
                         });

}  // namespace
}  // namespace tarvella

// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <random>
#include <string>

#include "audio/mpa_file.h"
#include "audio/mpa_test_frames.h"
#include "media/parser_exceptions.h"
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
using testing::MPAHeaderCodes;

// A fixed seed makes the "random" file the same on every run, so a failure can be repeated.
Bytes RandomBytes(std::size_t size, unsigned seed) {
  std::mt19937 random(seed);
  Bytes bytes(size);
  for (auto& byte : bytes) {
    byte = static_cast<std::uint8_t>(random());
  }
  return bytes;
}

// What a result with no frames must look like, field by field: every count, rate and flag zero or
// false.
bool AllZero(const MPAInfo& info) {
  return info.version == MPAVersion::Mpeg1 && info.layer == MPALayer::LayerI && info.bitRate == 0 &&
         info.sampleRate == 0 && info.totalSamples == 0 && info.frameCount == 0 &&
         info.channelMode == MPAChannelMode::Stereo && info.emphasis == 0 && !info.crcProtected &&
         !info.privateBit && !info.copyright && !info.original;
}

// Every case must end, must not touch memory it does not own (run under the sanitizer build),
// and must give either the frames that really are there or a result of zeros.
TEST(MPAGarbageTest, BrokenFilesGiveZerosOrTheirRealFrames) {
  const MPAHeaderCodes free_format{3, 2, 0, 1};
  const MPAHeaderCodes mp3{3, 1, 9, 0};
  const Bytes frame = MPAFrameBytes(kLayerII48k);
  const auto join = [](std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& part : parts) {
      Append(out, part);
    }
    return out;
  };
  // Twenty free-format frames of 500 bytes each. Their headers give no length, so the count of 20
  // depends on finding each next header in the data.
  Bytes free_format_stream;
  for (int i = 0; i < 20; ++i) {
    Append(free_format_stream, MPAFrameBytes(free_format, 500));
  }
  Bytes xing_cut_short = InfoFrameBytes(mp3, "Xing", 32);
  // Keeps the 4-byte header, the 32 bytes before the tag and the 4 tag bytes, but not the rest of
  // the 417-byte frame, so the tag is readable while its frame runs past the end of the file.
  xing_cut_short.resize(4 + 36);
  Bytes mp3_cut_before_its_tag = MPAFrameBytes(mp3);
  // Twenty bytes end before offset 36, where a tag would be. The frame is still expected to count
  // as one frame.
  mp3_cut_before_its_tag.resize(20);

  const struct {
    const char* name;
    Bytes bytes;
    int frames;  // -1: whatever the random data holds, as long as the result is consistent
  } cases[] = {
      {"zero length", {}, 0},
      {"random bytes", RandomBytes(256 * 1024, 20240611), -1},
      {"random bytes after an ID3 tag", join({ID3Header(100), RandomBytes(64 * 1024, 7)}), -1},
      {"all ones", Bytes(4096, 0xFF), 0},
      {"truncated header", {0xFF, 0xFD, 0xB4}, 0},
      {"sync word, then nothing", {0xFF, 0xE0}, 0},
      {"a header, then nothing", Bytes(frame.begin(), frame.begin() + 4), 1},
      {"truncated ID3 tag header", {'I', 'D', '3', 4, 0, 0, 0x10}, 0},
      {"ID3 tag claiming more than the file", join({ID3Header(0x0FFFFFFF), frame, frame}), 0},
      {"free-format frames", free_format_stream, 20},
      {"free-format header over sync-like data",
       join({MPAFrameBytes(free_format, 4), Bytes(9000, 0xFF)}), 1},
      {"Xing frame longer than the file", xing_cut_short, 0},
      {"frame cut before where its tag would be", mp3_cut_before_its_tag, 1},
      {"last frame cut short", join({frame, frame, Bytes(frame.begin(), frame.begin() + 100)}), 3},
  };
  tarvella::testing::ScratchFolder folder;
  int index = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path path = folder.path() / ("garbage" + std::to_string(++index) + ".mpa");
    testing::WriteBytes(path, c.bytes);
    // Each file is analysed both ways. Without allFrames, at most the first frame is expected,
    // hence min(frames, 1).
    for (const bool allFrames : {true, false}) {
      const MPAInfo info = AnalyseMPA(path, allFrames);
      // Either the result is entirely empty, or it is consistent: a real sample rate, and a sample
      // total that is a whole multiple of the frame count.
      if (info.frameCount == 0) {
        EXPECT_TRUE(AllZero(info));
      } else {
        EXPECT_GT(info.sampleRate, 0);
        EXPECT_EQ(info.totalSamples % info.frameCount, 0u);
      }
      // A case marked -1 skips the exact count and keeps only the consistency checks above.
      if (c.frames >= 0) {
        EXPECT_EQ(info.frameCount, allFrames ? c.frames : std::min(c.frames, 1));
      }
    }
  }
}

TEST(MPAGarbageTest, MissingFileIsAFileError) {
  tarvella::testing::ScratchFolder folder;
  const fs::path missing = folder.path() / "missing.mpa";
  // A missing file must throw EParserFileException carrying this exact detail text. A return
  // without a throw is recorded as a failure, and an exception of another type escapes and fails
  // the test.
  try {
    AnalyseMPA(missing, true);
    ADD_FAILURE() << "no exception";
  } catch (const EParserFileException& error) {
    EXPECT_EQ(error.Detail(), "Unable to open file " + missing.string() + " for reading.");
  }
}

}  // namespace
}  // namespace tarvella

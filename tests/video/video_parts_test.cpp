// SPDX-License-Identifier: GPL-2.0-or-later
// The pieces of the video analysis on their own: the start code search, the frame-count rules,
// the caption bytes, the info record layout and the file time.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "media/byte_source.h"
#include "media/windows_file_time.h"
#include "support/scratch_folder.h"
#include "video/frame_counter.h"
#include "video/line21_captions.h"
#include "video/m2v_builder.h"
#include "video/start_code_reader.h"
#include "video/video_info_record.h"

namespace tarvella {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The plain search the fast one must agree with.
std::vector<std::size_t> NaivePrefixes(const Bytes& bytes) {
  // Reports each 00 00 01 whose value byte also lies inside the range, since i + 3 < size. {00 00
  // 01} alone gives nothing, and {00 00 01 B3} gives offset 0.
  std::vector<std::size_t> found;
  for (std::size_t i = 0; i + 3 < bytes.size(); ++i) {
    if (bytes[i] == 0 && bytes[i + 1] == 0 && bytes[i + 2] == 1) {
      found.push_back(i);
    }
  }
  return found;
}

// Builds 20,000 bytes of noise in which about a quarter are drawn from 0..2. It then plants 40
// prefixes at offsets up to size - 5, so each keeps a value byte inside; a later plant may
// overwrite an earlier one.
Bytes NoiseWithStartCodes(std::uint32_t seed) {
  std::mt19937 random(seed);
  Bytes bytes(20'000);
  for (auto& byte : bytes) {
    // Mostly small values, so that runs of zeros and ones are common.
    byte = static_cast<std::uint8_t>(random() % 4 == 0 ? random() % 3 : random());
  }
  for (int i = 0; i < 40; ++i) {
    const std::size_t at = random() % (bytes.size() - 4);
    bytes[at] = 0;
    bytes[at + 1] = 0;
    bytes[at + 2] = 1;
  }
  return bytes;
}

// Each search resumes one byte after the last hit until FindStartCodePrefix returns null. The
// offsets must equal the plain search for seeds 1 to 5.
TEST(StartCodeSearchTest, FindsEveryPrefixThePlainSearchFinds) {
  for (std::uint32_t seed = 1; seed <= 5; ++seed) {
    const Bytes bytes = NoiseWithStartCodes(seed);
    std::vector<std::size_t> found;
    const std::uint8_t* p = bytes.data();
    const std::uint8_t* const end = bytes.data() + bytes.size();
    while (const std::uint8_t* hit = FindStartCodePrefix(p, end)) {
      found.push_back(static_cast<std::size_t>(hit - bytes.data()));
      p = hit + 1;
    }
    EXPECT_EQ(found, NaivePrefixes(bytes)) << "seed " << seed;
  }
}

// A prefix counts only when its value byte lies inside the range, wherever the range ends
// relative to the blocks the search tests at once.
TEST(StartCodeSearchTest, PrefixNeedsItsValueByteInsideTheRange) {
  // The buffer always has 41 bytes of 0xFF, so bytes just past the range are readable but never
  // zero. at runs until the prefix's 01 sits at most at index size. A hit is expected only when
  // the value byte at at + 3 is below size: size 10 finds a prefix at 6 but not at 7.
  for (std::size_t size = 0; size <= 40; ++size) {
    for (std::size_t at = 0; at + 3 <= size + 1 && at + 3 <= 40; ++at) {
      Bytes bytes(41, 0xFF);
      bytes[at] = 0;
      bytes[at + 1] = 0;
      bytes[at + 2] = 1;
      const std::uint8_t* hit = FindStartCodePrefix(bytes.data(), bytes.data() + size);
      if (at + 4 <= size) {
        EXPECT_EQ(hit, bytes.data() + at) << "size " << size << ", prefix at " << at;
      } else {
        EXPECT_EQ(hit, nullptr) << "size " << size << ", prefix at " << at;
      }
    }
  }
}

// Tiny blocks put start codes and header bytes across every possible block boundary.
TEST(StartCodeSearchTest, ReaderFindsPrefixesAcrossBlocksAndHandsOutWholeHeaders) {
  // Block sizes run from 1 byte up to 1 MiB, larger than the file. Following(300) must give the
  // bytes after the 4-byte start code, fewer near the end: at offset 19,900 of 20,000 it gives 96.
  tarvella::testing::ScratchFolder scratch;
  const Bytes bytes = NoiseWithStartCodes(9);
  const auto file = scratch.path() / "noise.m2v";
  tarvella::testing::M2VBuilder::Write(file, bytes);
  for (const std::size_t block : {1u, 5u, 4096u, 7000u, 1u << 20}) {
    StartCodeReader reader(file, block);
    std::vector<std::size_t> found;
    while (reader.Next()) {
      found.push_back(reader.Offset());
      const auto following = reader.Following(300);
      const std::size_t available = std::min<std::size_t>(300, bytes.size() - reader.Offset() - 4);
      ASSERT_EQ(following.size(), available);
      EXPECT_TRUE(std::equal(following.begin(), following.end(),
                             bytes.begin() + static_cast<std::ptrdiff_t>(reader.Offset() + 4)));
      EXPECT_EQ(reader.Value(), bytes[reader.Offset() + 3]);
    }
    EXPECT_EQ(found, NaivePrefixes(bytes)) << "block " << block;
  }
}

// A source that hands out at most a few bytes per read, as a pipe or a
// file still being written may.
class TrickleSource final : public ByteSource {
 public:
  TrickleSource(const Bytes& bytes, std::size_t perRead) : bytes_(bytes), perRead_(perRead) {}
  std::size_t Read(std::uint8_t* to, std::size_t count) override {
    const std::size_t taken = std::min({count, perRead_, bytes_.size() - position_});
    std::memcpy(to, bytes_.data() + position_, taken);
    position_ += taken;
    return taken;
  }
  std::uint64_t Size() const override { return bytes_.size(); }
  std::string Name() const override { return "trickle"; }

 private:
  const Bytes& bytes_;
  std::size_t perRead_;
  std::size_t position_ = 0;
};

TEST(StartCodeSearchTest, AReaderWhoseSourceHandsOutFewBytesPerReadStillGivesWholeHeaders) {
  const Bytes bytes = NoiseWithStartCodes(9);
  for (const std::size_t perRead : {1u, 3u, 291u}) {
    // Even at one byte per read, Following(300) must return as many bytes as the stream holds
    // after the start code, so a short read must not cut a header.
    StartCodeReader reader(std::make_unique<TrickleSource>(bytes, perRead), 0);
    std::vector<std::size_t> found;
    while (reader.Next()) {
      found.push_back(reader.Offset());
      const std::size_t available = std::min<std::size_t>(300, bytes.size() - reader.Offset() - 4);
      ASSERT_EQ(reader.Following(300).size(), available) << "per read " << perRead;
    }
    EXPECT_EQ(found, NaivePrefixes(bytes)) << "per read " << perRead;
  }
}

PictureFlags P(std::uint32_t type, bool tff, bool rff) {
  return {type, tff, rff};
}

// Each combination of the last three pictures and the pulldown flag fixes the rule number and the
// frames made from 61 fields. 61 fields are 30 frames with one field over, which some rules count
// as a frame (31) and others drop (30).
TEST(FrameCountRulesTest, LastThreePicturesChooseTheRule) {
  const struct {
    std::array<PictureFlags, 3> last;  // T0, T1, T2
    bool pulldown;
    int rule;
    std::uint64_t framesOf61Fields;
  } cases[] = {
      {{P(1, false, false), P(1, false, false), P(1, false, false)}, false, 14, 31},
      {{P(1, false, false), P(1, false, false), P(1, false, false)}, true, 0, 30},
      {{P(1, false, true), P(1, false, false), P(1, false, false)}, true, 0, 31},
      {{P(1, false, false), P(3, true, true), P(1, false, false)}, true, 1, 31},
      {{P(1, false, false), P(2, true, true), P(1, false, false)}, true, 2, 30},
      {{P(2, true, true), P(3, true, true), P(1, false, false)}, true, 7, 30},
      {{P(3, false, false), P(3, true, true), P(2, false, true)}, true, 8, 30},
      {{P(2, false, true), P(3, true, true), P(1, false, false)}, true, 9, 30},
      {{P(2, true, false), P(2, false, true), P(1, false, false)}, true, 11, 31},
      {{P(3, false, false), P(2, false, false), P(1, false, false)}, false, 15, 31},
      {{P(2, false, false), P(3, true, false), P(1, false, false)}, true, 16, 31},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FrameCountRule(c.last, c.pulldown), c.rule);
    EXPECT_EQ(FramesFromFields(61, c.last, c.pulldown), c.framesOf61Fields) << "rule " << c.rule;
  }
}

// All eight numbers count, so Frames is 8 and Fields is 16, with no repeats; even the second
// 2,000,000 is not taken as a repeat. Only 1,999,999, sent again after other pictures, is found as
// one.
TEST(FrameCounterTest, Mpeg1PictureNumbersAtTheEdgesOfTheMarkTable) {
  FrameCounter counter;
  // Numbers 0..2 look below zero for their predecessors; the last ones lie past the table.
  for (const std::uint64_t number :
       {0ull, 1ull, 0ull, 2ull, 1'999'999ull, 2'000'000ull, 2'000'000ull, 9'000'000'000ull}) {
    counter.AddMpeg1Picture(1, number);
  }
  // 0 again is no repeat (1 was marked last) and 0's predecessors are unmarked: it counts.
  EXPECT_EQ(counter.Frames(), 8.0);
  EXPECT_EQ(counter.Fields(), 16u);
  EXPECT_EQ(counter.Repeats(), 0u);
  counter.AddMpeg1Picture(1, 1'999'999);
  EXPECT_EQ(counter.Repeats(), 1u);
}

// Byte 4 is the attribute, and byte triples follow at 5 and 8, each valid when it starts with
// 0xFF. With the first triple valid, attribute 0x8F marks field 1 and 0x0F marks field 2. With
// only the second triple valid, the choice flips.
TEST(Line21DetectorTest, AttributeAndMarkerBytesSetTheFieldFlags) {
  const struct {
    Bytes payload;
    bool field1, field2;
  } cases[] = {
      {{'C', 'C', 0x01, 0xF8, 0x8F, 0xFF, 0x94, 0x20, 0xFE, 0x00, 0x00}, true, false},
      {{'C', 'C', 0x01, 0xF8, 0x0F, 0xFF, 0x94, 0x20, 0xFE, 0x00, 0x00}, false, true},
      {{'C', 'C', 0x01, 0xF8, 0x0F, 0xFE, 0x00, 0x00, 0xFF, 0x94, 0x20}, true, false},
      {{'C', 'C', 0x01, 0xF8, 0x8F, 0xFE, 0x00, 0x00, 0xFF, 0x94, 0x20}, false, true},
      // Attributes 1 and 129 decide alone once byte 9 has arrived.
      {{'C', 'C', 0x01, 0xF8, 0x01, 0xFF, 0x94, 0x20, 0xFF, 0x94, 0x20}, false, true},
      {{'C', 'C', 0x01, 0xF8, 0x81, 0xFF, 0x94, 0x20, 0xFF, 0x94, 0x20}, true, false},
      // Attribute 128 names no field; nothing valid sets nothing.
      {{'C', 'C', 0x01, 0xF8, 0x80, 0xFF, 0x94, 0x20, 0xFF, 0x94, 0x20}, false, false},
      {{'C', 'C', 0x01, 0xF8, 0x8F, 0xFE, 0x00, 0x00, 0xFE, 0x00, 0x00}, false, false},
      // Cut short: byte 6 arrived, byte 9 did not.
      {{'C', 'C', 0x01, 0xF8, 0x8F, 0xFF}, true, false},
      {{'C', 'C', 0x01}, false, false},
  };
  for (const auto& c : cases) {
    Line21Detector detector;
    detector.Examine(c.payload);
    EXPECT_EQ(detector.Field1(), c.field1) << ::testing::PrintToString(c.payload);
    EXPECT_EQ(detector.Field2(), c.field2) << ::testing::PrintToString(c.payload);
  }
}

// Flags persist across Examine calls: a later payload with attribute 1 turns field 1 off and field
// 2 on.
TEST(Line21DetectorTest, AttributeOneClearsAFieldOneFlagSetEarlier) {
  Line21Detector detector;
  detector.Examine(Bytes{'C', 'C', 0x01, 0xF8, 0x8F, 0xFF, 0x94, 0x20, 0xFE, 0x00, 0x00});
  ASSERT_TRUE(detector.Field1());
  detector.Examine(Bytes{'C', 'C', 0x01, 0xF8, 0x01, 0xFF, 0x94, 0x20, 0xFE, 0x00, 0x00});
  EXPECT_FALSE(detector.Field1());
  EXPECT_TRUE(detector.Field2());
}

// The signature at offset 0 is NUL-terminated text. Multi-byte values are little-endian:
// frameCount spans bytes 133 to 140 with 0x08 first, width 720 is D0 02 at 141, fileTime spans 179
// to 186, and displayHeight 576 is 40 02 at 199. The time codes take one byte per part, from 101
// and 105. A record cut to 442 bytes is refused.
TEST(VideoInfoRecordTest, FieldsLieAtTheirOffsetsLittleEndian) {
  VideoInfoRecord r;
  r.firstGopTimeCode = {1, 2, 3, 4};
  r.duration = {0, 0, 10, 0};
  r.frameRate = 25;
  r.aspectCode = 3;
  r.line21Field2 = true;
  r.frameCount = 0x0102030405060708ull;
  r.width = 720;
  r.pulldown = true;
  r.fileTime = 0x1122334455667788ull;
  r.displayHeight = 576;
  const auto bytes = SerializeVideoInfo(r);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.data())), "MPEG Kestrune Info File");
  EXPECT_EQ(bytes[101], 1);
  EXPECT_EQ(bytes[104], 4);
  EXPECT_EQ(bytes[107], 10);
  EXPECT_EQ(bytes[113], 25);
  EXPECT_EQ(bytes[117], 3);
  EXPECT_EQ(bytes[128], 1);
  EXPECT_EQ(bytes[133], 0x08);
  EXPECT_EQ(bytes[140], 0x01);
  EXPECT_EQ(bytes[141], 720 & 0xFF);
  EXPECT_EQ(bytes[142], 720 >> 8);
  EXPECT_EQ(bytes[173], 1);
  EXPECT_EQ(bytes[179], 0x88);
  EXPECT_EQ(bytes[186], 0x11);
  EXPECT_EQ(bytes[199], 576 & 0xFF);
  EXPECT_EQ(bytes[200], 576 >> 8);
  EXPECT_EQ(ParseVideoInfo(bytes), r);
  EXPECT_FALSE(ParseVideoInfo(std::span(bytes).first(442)));
}

// Windows file times count 100 ns ticks, so the Unix epoch maps to 116,444,736,000,000,000. Adding
// 1,577,836,800 seconds, or 15,778,368,000,000,000 ticks, gives 132,223,104,000,000,000.
TEST(WindowsFileTimeTest, KnownTimesConvertToTheirFileTimes) {
  using namespace std::chrono;
  const auto at = [](sys_seconds time) { return ToWindowsFileTime(file_clock::from_sys(time)); };
  EXPECT_EQ(at(sys_days{1970y / 1 / 1}), 116'444'736'000'000'000u);
  // 2020-01-01 00:00:00 UTC.
  EXPECT_EQ(at(sys_days{2020y / 1 / 1}), 132'223'104'000'000'000u);
}

}  // namespace
}  // namespace tarvella

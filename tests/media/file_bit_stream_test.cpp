// SPDX-License-Identifier: GPL-2.0-or-later
#include "media/file_bit_stream.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "media/bit_stream.h"
#include "media/parser_exceptions.h"

namespace tarvella {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// Each test gets its own folder in the temporary directory, named from the test and a random
// number, and TearDown removes it with every file written into it.
class FileBitStreamTest : public testing::Test {
 protected:
  void SetUp() override {
    const auto* test = testing::UnitTest::GetInstance()->current_test_info();
    dir_ = fs::temp_directory_path() / ("tarvella-fbs-" + std::string(test->name()) + "-" +
                                        std::to_string(std::random_device{}()));
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // The counter gives each call a new file, so a later WriteFile in the same test never overwrites
  // an earlier one.
  fs::path WriteFile(const Bytes& bytes) {
    const fs::path path = dir_ / ("input" + std::to_string(++files_) + ".m2v");
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // its path is returned.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    return path;
  }

  // Bytes 00 01 02 ...: every byte tells its own offset.
  static Bytes Counting(std::size_t size) {
    Bytes bytes(size);
    // Values wrap after 255, so in files longer than 256 bytes each byte is its offset modulo 256.
    std::iota(bytes.begin(), bytes.end(), std::uint8_t{0});
    return bytes;
  }

  fs::path dir_;
  int files_ = 0;
};

// Both failures throw from the constructor: the missing file cannot be opened, while the empty one
// opens and then its first read gets nothing. what() is the same fixed text in both cases, and
// only Detail() names the path and the cause.
TEST_F(FileBitStreamTest, OpenFailureThrowsWithTheTextForTheUser) {
  const fs::path missing = dir_ / "missing.m2v";
  const fs::path empty = WriteFile({});
  const struct {
    fs::path path;
    std::string detail;
  } cases[] = {
      {missing, "Unable to open file " + missing.string() + " for reading."},
      {empty, "Unable to read from file " + empty.string() + "."},
  };
  for (const auto& c : cases) {
    try {
      TFileBitStream reader(c.path, 8);
      // Reached only if the constructor returned without throwing.
      ADD_FAILURE() << "no exception for " << c.path;
    } catch (const EParserFileException& error) {
      EXPECT_STREQ(error.what(), "File error!");
      EXPECT_EQ(error.Detail(), c.detail);
    }
  }
}

// A folder opens like a file on POSIX and fails on the first read; elsewhere it fails to open.
// Either way the caller gets the parser's exception, not the file buffer's own error.
TEST_F(FileBitStreamTest, FolderGivenAsTheFileThrowsTheParserException) {
  try {
    TFileBitStream reader(dir_, kVideoBufferCapacity);
    ADD_FAILURE() << "no exception";
  } catch (const EParserFileException& error) {
    EXPECT_STREQ(error.what(), "File error!");
    EXPECT_TRUE(error.Detail() == "Unable to read from file " + dir_.string() + "." ||
                error.Detail() == "Unable to open file " + dir_.string() + " for reading.")
        << error.Detail();
  }
}

// Random field widths, peeked and then read, across buffers of many sizes; the memory reader
// over the same bytes is the reference.
TEST_F(FileBitStreamTest, MatchesMemoryReaderAcrossRefills) {
  std::mt19937 random(7151);
  Bytes data(203);
  for (auto& byte : data) {
    byte = static_cast<std::uint8_t>(random());
  }
  const fs::path path = WriteFile(data);
  const std::uint64_t total_bits = data.size() * 8;
  std::uniform_int_distribution<int> width_of(0, 32);

  // Capacities below 5 bytes are smaller than an unaligned 32-bit field, so one field can span
  // several refills; 4096 holds the whole 203-byte file.
  for (const std::size_t capacity : {1, 2, 3, 5, 7, 8, 64, 4096}) {
    SCOPED_TRACE("capacity " + std::to_string(capacity));
    TFileBitStream reader(path, capacity);
    TBitStream reference(data);
    std::uint64_t consumed = 0;
    while (true) {
      const int width = width_of(random);
      // Stops before a read would pass the end, so neither reader overruns and Overrun must stay
      // false below.
      if (consumed + static_cast<std::uint64_t>(width) > total_bits) {
        break;
      }
      const std::uint32_t expected = reference.ReadBits(width);
      ASSERT_EQ(reader.PeekBits(width), expected) << "peek at bit " << consumed;
      // GetPosition counts whole bytes consumed, so after 13 bits it is 1; the peek just done must
      // not have moved it.
      ASSERT_EQ(reader.GetPosition(), consumed / 8);
      ASSERT_EQ(reader.ReadBits(width), expected) << "read at bit " << consumed;
      consumed += static_cast<std::uint64_t>(width);
      ASSERT_EQ(reader.GetPosition(), consumed / 8);
      // EndOfData turns true only once every bit of the file has been read, not when the last
      // buffer is loaded.
      ASSERT_EQ(reader.EndOfData(), consumed == total_bits);
    }
    EXPECT_FALSE(reader.Overrun());
  }
}

// In each case the last byte's read sets EndOfData but not Overrun; only reads after it return 0
// and set Overrun.
TEST_F(FileBitStreamTest, EndFlagIsSetByTheReadOfTheLastByte) {
  const struct {
    std::size_t file_size;
    std::size_t capacity;
  } cases[] = {
      {16, 8},    // exact multiple: the refill after the last full buffer reads nothing
      {8, 8},     // exactly one buffer
      {5, 8},     // shorter than one buffer
      {17, 8},    // one byte in the last buffer
      {1, 4096},  // a single byte
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.file_size) + " bytes, capacity " + std::to_string(c.capacity));
    TFileBitStream reader(WriteFile(Counting(c.file_size)), c.capacity);
    // All bytes but the last; with Counting and sizes under 256, byte i is i.
    for (std::size_t i = 0; i + 1 < c.file_size; ++i) {
      ASSERT_EQ(reader.ReadBits(8), i);
    }
    EXPECT_FALSE(reader.EndOfData());
    EXPECT_EQ(reader.ReadBits(8), c.file_size - 1);
    EXPECT_TRUE(reader.EndOfData());
    EXPECT_EQ(reader.GetPosition(), c.file_size);
    EXPECT_FALSE(reader.Overrun());
    EXPECT_EQ(reader.ReadBit(), 0u);
    EXPECT_EQ(reader.PeekBits(8), 0u);
    EXPECT_TRUE(reader.Overrun());
  }
}

// Worked case "unaligned, five bytes wide": skipping 60 bits leaves the low nibble 7 of byte 7,
// then bytes 08 09 0A and the top nibble 0 of byte 0B, which gives 0x708090A0 across the refill at
// byte 8. Cases marked false run past the file and must peek 0.
TEST_F(FileBitStreamTest, PeekAtTheBufferEndSeesTheNextBytesOfTheFile) {
  const struct {
    const char* name;
    std::size_t file_size;
    std::size_t capacity;
    std::size_t skip_bits;
    int width;
    std::uint32_t expected;
    bool within_file;
  } cases[] = {
      {"two bytes before a full video buffer's end", kVideoBufferCapacity + 8, kVideoBufferCapacity,
       (kVideoBufferCapacity - 2) * 8, 24, 0xF6F7F8, true},
      {"two bytes before a full buffer's end", 16, 8, 48, 24, 0x060708, true},
      {"unaligned, five bytes wide", 16, 8, 60, 32, 0x708090A0, true},
      {"only two bytes follow the buffer", 10, 8, 56, 24, 0x070809, true},
      {"past the end of the file", 10, 8, 56, 32, 0, false},
      {"the full buffer is the last", 8, 8, 56, 16, 0, false},
      {"inside the last, partial buffer", 5, 8, 24, 16, 0x0304, true},
      {"past the last, partial buffer", 5, 8, 24, 24, 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TFileBitStream reader(WriteFile(Counting(c.file_size)), c.capacity);
    // Every skip_bits value is a multiple of 4, so stepping by 4 skips exactly that many bits.
    for (std::size_t skipped = 0; skipped < c.skip_bits; skipped += 4) {
      reader.ReadBits(4);
    }
    const std::uint64_t position = reader.GetPosition();
    EXPECT_EQ(reader.PeekBits(c.width), c.expected);
    EXPECT_EQ(reader.GetPosition(), position);
    if (c.within_file) {
      // The look-ahead must not have moved the file: the refill reads the same bytes.
      EXPECT_EQ(reader.ReadBits(c.width), c.expected);
    }
  }
}

// When found, the position is just past the pattern; when not, the search has consumed the whole
// file and EndOfData is true. In "search begins at the next byte" the 3 skipped bits start byte 0,
// so the code in bytes 0 to 2 is passed over and the one ending at byte 6 is found. In "unaligned
// match does not count" the 24 bits from bit 1 hold 0x000001, but they do not start on a byte.
TEST_F(FileBitStreamTest, FindPatternStopsJustAfterAByteAlignedMatch) {
  constexpr std::uint32_t kStartCode = 0x000001;
  const struct {
    const char* name;
    Bytes data;
    int skip_bits;
    std::uint32_t pattern;
    int width;
    bool found;
    std::uint64_t position_after;
    bool end_after;
  } cases[] = {
      {"no start code",
       {0xFF, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x02, 0x01, 0x01},
       0,
       kStartCode,
       24,
       false,
       12,
       true},
      {"at the start", {0x00, 0x00, 0x01, 0xB3, 0x12}, 0, kStartCode, 24, true, 3, false},
      {"after extra zeros",
       {0x00, 0x00, 0x00, 0x00, 0x01, 0xB8},
       0,
       kStartCode,
       24,
       true,
       5,
       false},
      {"ending the file", {0xAA, 0x00, 0x00, 0x01}, 0, kStartCode, 24, true, 4, true},
      {"search begins at the next byte",
       {0x00, 0x00, 0x01, 0x00, 0x00, 0x01, 0xB5},
       3,
       kStartCode,
       24,
       true,
       6,
       false},
      {"unaligned match does not count",
       {0x00, 0x00, 0x00, 0x80, 0xFF},
       0,
       kStartCode,
       24,
       false,
       5,
       true},
      {"file shorter than the pattern", {0x00, 0x00}, 0, 0x000000, 24, false, 2, true},
      {"pattern as long as the file", {0x00, 0x00}, 0, 0x0000, 16, true, 2, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Capacity 4 puts buffer ends inside most of these patterns.
    TFileBitStream reader(WriteFile(c.data), 4);
    // A skip of 0 reads nothing, so most cases search from the first byte.
    reader.ReadBits(c.skip_bits);
    EXPECT_EQ(reader.FindPattern(c.pattern, c.width), c.found);
    EXPECT_EQ(reader.GetPosition(), c.position_after);
    EXPECT_EQ(reader.EndOfData(), c.end_after);
  }
}

// Offsets 0 to 12 with capacities 1 to 8 place the three code bytes on every side of a buffer end;
// the 0xFF fill cannot start a false match.
TEST_F(FileBitStreamTest, FindPatternFindsStartCodesSplitByBufferEnds) {
  for (const std::size_t capacity : {1, 2, 3, 4, 8}) {
    for (std::size_t offset = 0; offset + 4 <= 16; ++offset) {
      SCOPED_TRACE("capacity " + std::to_string(capacity) + ", offset " + std::to_string(offset));
      Bytes data(16, 0xFF);
      data[offset] = 0x00;
      data[offset + 1] = 0x00;
      data[offset + 2] = 0x01;
      data[offset + 3] = 0xB3;
      TFileBitStream reader(WriteFile(data), capacity);
      ASSERT_TRUE(reader.FindPattern(0x000001, 24));
      EXPECT_EQ(reader.GetPosition(), offset + 3);
      // The search consumed the code and nothing after it, so the next byte read is the one that
      // follows.
      EXPECT_EQ(reader.ReadBits(8), 0xB3u);
    }
  }
}

TEST_F(FileBitStreamTest, ReportsSizeAndLastWriteTimeOfTheFile) {
  const fs::path path = WriteFile({0x00, 0x00, 0x01, 0xB3});
  // Sparse, so it costs nothing; the size needs more than 32 bits.
  constexpr std::uint64_t kFiveGiB = std::uint64_t{5} << 30;
  // 5 GiB is above 2^32, so a size kept in 32 bits would fail this check.
  fs::resize_file(path, kFiveGiB);
  const std::chrono::sys_seconds new_year_2020 =
      std::chrono::sys_days{std::chrono::year{2020} / 1 / 1};
  fs::last_write_time(path, std::chrono::file_clock::from_sys(new_year_2020));

  TFileBitStream reader(path, kVideoBufferCapacity);
  EXPECT_EQ(reader.GetFileSize(), kFiveGiB);
  // 2020-01-01 00:00 UTC as a Windows file time.
  EXPECT_EQ(reader.GetFileTime(), 132'223'104'000'000'000u);
}

}  // namespace
}  // namespace tarvella

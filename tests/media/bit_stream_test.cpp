// SPDX-License-Identifier: GPL-2.0-or-later
#include "media/bit_stream.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

namespace tarvella {
namespace {

// The widths are read in turn and each result is compared with expected at the same index, so
// expected must be at least as long as widths; overrun is the flag expected after the last read.
struct ReadCase {
  const char* name;
  std::vector<std::uint8_t> data;
  std::vector<int> widths;
  std::vector<std::uint32_t> expected;
  bool overrun;
};

class BitStreamReads : public testing::TestWithParam<ReadCase> {};

TEST_P(BitStreamReads, ReturnsFieldsMostSignificantBitFirst) {
  const ReadCase& c = GetParam();
  TBitStream bits(c.data);
  for (std::size_t i = 0; i < c.widths.size(); ++i) {
    EXPECT_EQ(bits.ReadBits(c.widths[i]), c.expected[i]) << "read " << i;
  }
  EXPECT_EQ(bits.Overrun(), c.overrun);
}

// Worked case fields_across_bytes: 0xF0 0x0F is 11110000 00001111; 3 bits give 111 = 7, the next 7
// give 1000000 = 0x40, the last 6 give 001111 = 0xF. In the eleven-byte case 32 + 32 + 23 = 87
// bits come first, so the fourth read takes bit 88, the final 1 of 0x01, and only the fifth
// overruns.
INSTANTIATE_TEST_SUITE_P(
    Patterns, BitStreamReads,
    testing::Values(
        ReadCase{"single_bits", {0xA5}, {1, 1, 1, 1, 1, 1, 1, 1}, {1, 0, 1, 0, 0, 1, 0, 1}, false},
        ReadCase{"zero_width_reads_nothing", {0x80}, {0, 1, 0}, {0, 1, 0}, false},
        ReadCase{"nibbles", {0x12, 0x34}, {4, 4, 8}, {0x1, 0x2, 0x34}, false},
        ReadCase{"unaligned_32_bits_over_five_bytes",
                 {0x12, 0x34, 0x56, 0x78, 0x9A},
                 {4, 32, 4},
                 {0x1, 0x23456789, 0xA},
                 false},
        ReadCase{"fields_across_bytes", {0xF0, 0x0F}, {3, 7, 6}, {0x7, 0x40, 0xF}, false},
        ReadCase{"whole_32_bits", {0xDE, 0xAD, 0xBE, 0xEF}, {32}, {0xDEADBEEF}, false},
        // 88 bits of 11 bytes: the very last bit keeps its value, the next read gets 0.
        ReadCase{"eleven_bytes_to_the_last_bit",
                 {0xFF, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x01},
                 {32, 32, 23, 1, 1},
                 {0xFF000000, 0, 0, 1, 0},
                 true},
        ReadCase{"read_past_end_fills_with_zeros", {0xFF}, {12, 1}, {0xFF0, 0}, true},
        ReadCase{"empty_data", {}, {8}, {0}, true},
        // Widths from disc data are clamped, never used as shift counts.
        ReadCase{"negative_width_reads_nothing", {0xC0}, {-3, 2}, {0, 0x3}, false},
        ReadCase{"too_wide_is_clamped_to_32",
                 {0x12, 0x34, 0x56, 0x78, 0x9A},
                 {40, 8},
                 {0x12345678, 0x9A},
                 false}),
    [](const testing::TestParamInfo<ReadCase>& param_info) { return param_info.param.name; });

// Writes fields most significant bit first, the inverse of the reader.
class BitWriter {
 public:
  // A width of 0 or less writes nothing; each bit goes into position 7 - used_bits_ % 8, so the
  // first bit of a byte lands in its top bit.
  void Write(std::uint32_t value, int width) {
    for (int bit = width - 1; bit >= 0; --bit) {
      // A new zero byte is started whenever the bits used so far fill whole bytes, so
      // bytes_.size() stays the bit count rounded up to whole bytes.
      if (used_bits_ % 8 == 0) {
        bytes_.push_back(0);
      }
      const unsigned one = (value >> bit) & 1u;
      bytes_.back() = static_cast<std::uint8_t>(bytes_.back() | (one << (7 - used_bits_ % 8)));
      ++used_bits_;
    }
  }
  const std::vector<std::uint8_t>& Bytes() const { return bytes_; }

 private:
  std::vector<std::uint8_t> bytes_;
  std::size_t used_bits_ = 0;
};

// Widths include 0 and 32, the two ends the reader must handle.
TEST(BitStreamTest, RandomFieldsRoundTripThroughWriter) {
  std::mt19937 random(20240611);
  std::uniform_int_distribution<int> width_of(0, 32);
  for (int round = 0; round < 50; ++round) {
    BitWriter writer;
    std::vector<std::pair<int, std::uint32_t>> fields;
    for (int i = 0; i < 64; ++i) {
      const int width = width_of(random);
      // The value is the top width bits of a 32-bit random number; width 0 is handled apart
      // because shifting a 32-bit value by 32 is undefined.
      const std::uint32_t value =
          width == 0 ? 0 : static_cast<std::uint32_t>(random()) >> (32 - width);
      writer.Write(value, width);
      fields.emplace_back(width, value);
    }
    TBitStream bits(writer.Bytes());
    for (const auto& [width, value] : fields) {
      ASSERT_EQ(bits.ReadBits(width), value) << "round " << round << " width " << width;
    }
    // The unused low bits of the last byte are zero padding; reading exactly the written fields
    // never reaches past them, so no overrun.
    EXPECT_FALSE(bits.Overrun());
  }
}

}  // namespace
}  // namespace tarvella

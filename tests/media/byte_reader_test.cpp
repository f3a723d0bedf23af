// SPDX-License-Identifier: GPL-2.0-or-later
#include "media/byte_reader.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>

#include "media/little_endian.h"

namespace tarvella {
namespace {

constexpr std::array<std::uint8_t, 6> kBytes = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06};

// Both byte orders share one bounds rule: a read that does not fit gives
// zero and the sticky overrun flag, whatever the order of the bytes.
TEST(ByteReader, ReadsBothOrdersWithTheSameBounds) {
  struct Case {
    std::size_t at;
    std::uint32_t bigEndian;
    std::uint32_t littleEndian;
    bool overrun;
    const char* what;
  };
  const Case cases[] = {
      {0, 0x01020304, 0x04030201, false, "from the start"},
      {2, 0x03040506, 0x06050403, false, "ending on the last byte"},
      {3, 0, 0, true, "one byte short"},
      {7, 0, 0, true, "past the end"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ByteReader big(kBytes);
    LittleEndianReader little(kBytes);
    EXPECT_EQ(big.At(c.at).U32(), c.bigEndian);
    EXPECT_EQ(little.At(c.at).U32(), c.littleEndian);
    EXPECT_EQ(big.Overrun(), c.overrun);
    EXPECT_EQ(little.Overrun(), c.overrun);
  }
}

TEST(ByteReader, AnOverrunStaysSetAfterAReadThatFits) {
  LittleEndianReader reader(kBytes, 5);
  EXPECT_EQ(reader.U16(), 0);
  EXPECT_EQ(reader.At(0).U16(), 0x0201);
  EXPECT_TRUE(reader.Overrun());
}

}  // namespace
}  // namespace tarvella

// SPDX-License-Identifier: GPL-2.0-or-later
#include "vob/pes_header.h"

#include <gtest/gtest.h>

#include <string>

#include "media/clock_90khz.h"
#include "vob/pack_builder.h"

namespace tarvella {
namespace {

using testing::Append;
using testing::Bytes;
using testing::ExtendedHeader;
using testing::TimeStampField;

Bytes Concat(std::initializer_list<Bytes> parts) {
  Bytes bytes;
  for (const Bytes& part : parts) {
    Append(bytes, part);
  }
  return bytes;
}

// Every optional field of the second flags byte, and an extension with
// private data, sequence counter, P-STD buffer and a 3-byte extension 2.
const Bytes kEveryField =
    Concat({TimeStampField(1000, 3), TimeStampField(900, 1), Bytes(6, 0xE1),  // ESCR
            Bytes(3, 0xE2),                                                   // ES rate
            Bytes{0xE3},                                                      // DSM trick mode
            Bytes{0xE4},     // additional copy info
            Bytes(2, 0xE5),  // previous PES CRC
            Bytes{0xB1},     // extension flags
            Bytes(16, 0xE6), Bytes(2, 0xE7), Bytes(2, 0xE8), Bytes{0x83}, Bytes(3, 0xE9)});

// optionalFieldBytes is what the flagged fields use, and stuffingBytes is what is left of the
// header data. fieldsPastLength is set when the flagged fields need more bytes than the header
// data holds.
struct HeaderCase {
  std::string name;
  std::uint8_t flags2;
  Bytes headerData;
  bool hasPts;
  bool hasDts;
  std::size_t optionalFieldBytes;
  std::size_t stuffingBytes;
  bool fieldsPastLength = false;
};

TEST(PesHeaderTest, OptionalFieldsAreSteppedOverAndThePayloadStartsAfterTheHeaderData) {
  // The every-field case adds up to 10 + 6 + 3 + 1 + 1 + 2 + 1 + 16 + 2 + 2 + 1 + 3 = 48, ahead of
  // 2 stuffing bytes. In the pack header case, extension flags 0x50 select the pack field and the
  // P-STD buffer, giving 1 + 1 + 14 + 2 = 18. Extension 2 length 0x7F runs past the 3 bytes given,
  // so all of them count as fields.
  const HeaderCase cases[] = {
      {"no optional fields", 0x00, {}, false, false, 0, 0},
      {"PTS only", 0x80, TimeStampField(1000), true, false, 5, 0},
      {"PTS and DTS", 0xC0, Concat({TimeStampField(1000, 3), TimeStampField(900, 1)}), true, true,
       10, 0},
      {"PTS and stuffing", 0x80, Concat({TimeStampField(1000), Bytes(3, 0xFF)}), true, false, 5, 3},
      {"every optional field", 0xFF, Concat({kEveryField, Bytes(2, 0xFF)}), true, true, 48, 2},
      {"pack header field and P-STD buffer", 0x01,
       Concat({Bytes{0x50, 14}, testing::PackHeader(), Bytes(2, 0xE8)}), false, false, 18, 0},
      {"forbidden PTS_DTS value 1 reads nothing", 0x40, Bytes(5, 0xFF), false, false, 0, 5},
      {"PTS flagged but the header data holds 2 bytes", 0x80, Bytes(2, 0x21), false, false, 2, 0,
       true},
      {"extension 2 longer than the header data", 0x01, Bytes{0x01, 0x7F, 0x00}, false, false, 3, 0,
       true},
  };
  for (const HeaderCase& test : cases) {
    SCOPED_TRACE(test.name);
    Bytes packet = ExtendedHeader(test.flags2, test.headerData);
    // Two marker bytes after the header data, so the payload offset can be checked against the
    // first of them.
    Append(packet, Bytes{0xAA, 0xBB});
    const PesHeader header = ParseExtendedPesHeader(packet);
    EXPECT_EQ(header.headerDataLength, test.headerData.size());
    EXPECT_EQ(header.ptsDtsFlags, test.flags2 >> 6);
    EXPECT_EQ(header.pts.has_value(), test.hasPts);
    EXPECT_EQ(header.dts.has_value(), test.hasDts);
    EXPECT_EQ(header.optionalFieldBytes, test.optionalFieldBytes);
    EXPECT_EQ(header.stuffingBytes, test.stuffingBytes);
    EXPECT_EQ(header.fieldsPastLength, test.fieldsPastLength);
    EXPECT_FALSE(header.lengthPastPacket);
    // The payload follows the declared header data, whatever the flags say.
    EXPECT_EQ(header.payloadOffset, 3 + test.headerData.size());
    EXPECT_EQ(packet[header.payloadOffset], 0xAA);
  }
}

TEST(PesHeaderTest, PtsAndDtsAreKeptApart) {
  // Bit 32 shows what the two conversions keep. The 32-bit tick value drops it and gives 12345,
  // while the millisecond value divides the full 33-bit count by 90.
  const std::uint64_t pts = (std::uint64_t{1} << 32) + 12345;  // bit 32 set
  const PesHeader header = ParseExtendedPesHeader(
      ExtendedHeader(0xC0, Concat({TimeStampField(pts, 3), TimeStampField(777, 1)})));
  ASSERT_TRUE(header.pts && header.dts);
  EXPECT_EQ(PtsBytesToTicks32(*header.pts), 12345u);
  EXPECT_DOUBLE_EQ(PtsBytesToMs(*header.pts), static_cast<double>(pts) / 90);
  EXPECT_EQ(PtsBytesToTicks32(*header.dts), 777u);
}

TEST(PesHeaderTest, HeaderDataLengthPastThePacketIsCutAtItsEnd) {
  Bytes packet = ExtendedHeader(0x80, TimeStampField(1000));
  // The offset is cut to the packet end, 3 + 5 = 8, instead of 3 + 40.
  packet[2] = 40;  // claims 40 bytes of header data; 5 follow
  const PesHeader header = ParseExtendedPesHeader(packet);
  EXPECT_TRUE(header.lengthPastPacket);
  EXPECT_EQ(header.payloadOffset, packet.size());

  // Two bytes lack even the header data length byte, so the offset stops at 2.
  const PesHeader tooShort = ParseExtendedPesHeader(Bytes{0x81, 0x80});
  EXPECT_TRUE(tooShort.lengthPastPacket);
  EXPECT_EQ(tooShort.payloadOffset, 2u);
}

}  // namespace
}  // namespace tarvella

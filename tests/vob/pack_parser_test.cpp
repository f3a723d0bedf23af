// SPDX-License-Identifier: GPL-2.0-or-later
#include "vob/pack_parser.h"

#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "ifo/recording_log.h"
#include "support/scratch_folder.h"
#include "vob/pack_builder.h"
#include "vob/recording_consumer.h"
#include "vob/vob_input_file.h"

namespace tarvella {
namespace {

using testing::Append;
using testing::Bytes;
using testing::Counting;
using testing::ElementaryPacket;
using testing::Pack;
using testing::PesPacket;
using testing::TimeStampField;

// The parser is built from consumer and log, which are declared above it, so both exist by the
// time it is constructed.
class PackParserTest : public ::testing::Test {
 protected:
  // Returns what ParsePack returns; the tests compare it with 2048, the size of every pack that
  // Pack builds.
  std::size_t Parse(const Bytes& pack) { return parser.ParsePack(pack); }

  testing::RecordingConsumer consumer;
  testing::RecordingLog log;
  PackParser parser{consumer, log};
};

// A private stream 1 packet: sub-stream number, then `payload`.
Bytes PrivatePacket(std::uint8_t subStream, const Bytes& payload) {
  // The sub-stream number goes first in the body, so the parser meets it as the first byte after
  // the header. flags2 is 0 and the header data is empty, so the packet carries no PTS.
  Bytes body{subStream};
  Append(body, payload);
  return ElementaryPacket(0xBD, 0x00, {}, body);
}

// Only some stream ids are handed to Payload. Among the cases, these are 0xE0 for video, 0xC0 to
// 0xC7 for MPEG audio, and private stream 1 sub-streams 0x20 to 0x3F, 0x87, 0x88 and 0xAF.
// Neighbours such as 0xE1, 0xC8, 0x40 and 0xB0 are only reported as seen. For video, the "seen"
// event carries 00, while the payload event carries 10, the first payload byte read ahead
// (Counting starts at 0x10).
TEST_F(PackParserTest, StreamsAreClassifiedAndOnlyExtractedOnesAreHandedOut) {
  struct Case {
    const char* name;
    Bytes packet;
    std::vector<std::string> events;
    std::optional<StreamClass> handedAs;
  };
  const Bytes payload = Counting(40, 0x10);
  const Case cases[] = {
      {"video",
       ElementaryPacket(0xE0, 0, {}, payload),
       {"seen E0/00", "payload E0/10", "times"},
       StreamClass::Video},
      {"second video stream", ElementaryPacket(0xE1, 0, {}, payload), {"seen E1/00"}, {}},
      {"MPEG audio first",
       ElementaryPacket(0xC0, 0, {}, payload),
       {"seen C0/00", "payload C0/00"},
       StreamClass::MpegAudio},
      {"MPEG audio last",
       ElementaryPacket(0xC7, 0, {}, payload),
       {"seen C7/00", "payload C7/00"},
       StreamClass::MpegAudio},
      {"MPEG audio 9", ElementaryPacket(0xC8, 0, {}, payload), {"seen C8/00"}, {}},
      {"subpicture first",
       PrivatePacket(0x20, payload),
       {"seen BD/20", "payload BD/20"},
       StreamClass::Subpicture},
      {"subpicture last",
       PrivatePacket(0x3F, payload),
       {"seen BD/3F", "payload BD/3F"},
       StreamClass::Subpicture},
      {"sub-stream 0x40", PrivatePacket(0x40, payload), {"seen BD/40"}, {}},
      {"AC-3", PrivatePacket(0x87, payload), {"seen BD/87", "payload BD/87"}, StreamClass::Ac3},
      {"DTS", PrivatePacket(0x88, payload), {"seen BD/88", "payload BD/88"}, StreamClass::Dts},
      {"LPCM", PrivatePacket(0xAF, payload), {"seen BD/AF", "payload BD/AF"}, StreamClass::Lpcm},
      {"sub-stream 0xB0", PrivatePacket(0xB0, payload), {"seen BD/B0"}, {}},
      {"program stream map", PesPacket(0xBC, payload), {"seen BC/00"}, {}},
      {"ECM", PesPacket(0xF0, payload), {"seen F0/00"}, {}},
      {"private stream 2, neither PCI nor DSI",
       PesPacket(0xBF, Bytes(40, 0x02)),
       {"seen BF/00", "times"},
       {}},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    // Resetting the consumer also puts consumeAtMost back to its maximum. StartPass runs before
    // each case so that the tally checks below count this one pack only.
    consumer = {};
    parser.StartPass();
    // The padding packet that fills the pack is seen too.
    EXPECT_EQ(Parse(Pack({test.packet})), 2048u);
    // Pack fills the rest of the 2048 bytes with a padding packet, so every case ends with its
    // BE/00 event.
    std::vector<std::string> events = test.events;
    events.push_back("seen BE/00");
    EXPECT_EQ(consumer.events, events);
    // The received payload is the full 40 bytes. For video this includes the read-ahead byte, and
    // for private stream 1 it excludes the sub-stream number.
    ASSERT_EQ(consumer.received.size(), test.handedAs ? 1u : 0u);
    if (test.handedAs) {
      EXPECT_EQ(consumer.received[0].packet.Class, *test.handedAs);
      EXPECT_EQ(consumer.received[0].payload, payload);
    }
    // Total covers every byte of the pack (pack header, packet headers, padding and unextracted
    // packets), while payload grows only for the packet that was handed out.
    EXPECT_EQ(parser.Tally().Total(), 2048u);
    EXPECT_EQ(parser.Tally().payload, test.handedAs ? payload.size() : 0u);
  }
  // None of these stream kinds is treated as damage, so nothing is logged.
  EXPECT_TRUE(log.lines.empty());
}

TEST_F(PackParserTest, PacketContextDescribesTheHeaderAndThePayloadStart) {
  // flags2 0x80 sets the PTS-only flags, and the 5-byte PTS field is the whole header data, so
  // HeaderDataLength is 5 and Consumed is 9 + 5.
  const Bytes video = ElementaryPacket(0xE0, 0x80, TimeStampField(90000), Counting(100, 0x42));
  const Bytes ac3 =
      PrivatePacket(0x80, Bytes{0x01, 0x00, 0x05, 0x0B, 0x77, 0x11});  // 3-byte private header
  Parse(Pack({video, ac3}));
  ASSERT_EQ(consumer.received.size(), 2u);

  const PacketContext& v = consumer.received[0].packet;
  EXPECT_EQ(v.StartCode, 0x000001E0u);
  // video.size() is 6 + 3 + 5 + 100 = 114, so PacketLength is 108. The check below then expects
  // 108 - 5 - 4 = 99, which is the 100 payload bytes less the one read ahead.
  EXPECT_EQ(v.PacketLength, video.size() - 6);
  EXPECT_EQ(v.HeaderDataLength, 5);
  EXPECT_EQ(v.PtsDtsFlags, 2);
  EXPECT_TRUE(v.HasPts);
  EXPECT_EQ(v.SubStreamId, 0x42);  // the read-ahead byte
  EXPECT_EQ(v.Consumed, 14u);      // 9 + header data length
  // What the video writer writes: PacketLength - HeaderDataLength - 4 bytes
  // after the read-ahead byte.
  EXPECT_EQ(consumer.received[0].payload.size() - 1, v.PacketLength - v.HeaderDataLength - 4u);

  const PacketContext& a = consumer.received[1].packet;
  EXPECT_EQ(a.SubStreamId, 0x80);
  // 10 is 9 header bytes with empty header data, plus the sub-stream byte.
  EXPECT_EQ(a.Consumed, 10u);  // the sub-stream number is consumed too
  EXPECT_FALSE(a.HasPts);
  // The private payload starts right after the sub-stream number, so the 3-byte private header is
  // part of it.
  EXPECT_EQ(consumer.received[1].payload, (Bytes{0x01, 0x00, 0x05, 0x0B, 0x77, 0x11}));
}

TEST_F(PackParserTest, WhatTheConsumerLeavesIsSkippedAndTheNextPacketFollows) {
  // The consumer takes only 10 bytes of each payload. The parser must skip the rest by the packet
  // length to find the private packet that follows.
  consumer.consumeAtMost = 10;
  Parse(Pack({ElementaryPacket(0xE0, 0, {}, Counting(500)), PrivatePacket(0x81, Counting(300))}));
  ASSERT_EQ(consumer.received.size(), 2u);
  EXPECT_EQ(consumer.received[1].packet.SubStreamId, 0x81);
  EXPECT_EQ(consumer.received[1].payload, Counting(300));
  EXPECT_EQ(parser.Tally().payload, 20u);
  // Video leaves 490 and the private packet leaves 290 (its payload excludes the sub-stream byte),
  // 780 in all.
  EXPECT_EQ(parser.Tally().skipped, 500u + 300u - 20u);
  EXPECT_EQ(parser.Tally().Total(), 2048u);
}

TEST_F(PackParserTest, TimeStampsOfVideoAndOtherPackets) {
  const Bytes ptsAndDts = [] {
    Bytes fields = TimeStampField(180000, 3);
    Append(fields, TimeStampField(90000, 1));
    return fields;
  }();
  // A reference to the parser's own state, so it shows the effect of each Parse below.
  const PackParseState& state = parser.State();

  // 45000 ticks at 90 per millisecond is 500 ms. A video PTS also sets LastVideoPtsMs and
  // VideoPtsSeen.
  Parse(Pack({ElementaryPacket(0xE0, 0x80, TimeStampField(45000), Counting(8))}));
  EXPECT_DOUBLE_EQ(state.PacketPtsMs, 500.0);
  EXPECT_DOUBLE_EQ(state.LastVideoPtsMs, 500.0);
  EXPECT_TRUE(state.VideoPtsSeen);

  // State() yields a writable reference here, so the flag can be cleared before the audio packet.
  parser.State().VideoPtsSeen = false;  // as the .times bookkeeping does
  // flags2 0xC0 carries PTS 180000 and DTS 90000. PacketPtsMs takes the PTS, 180000 / 90 = 2000
  // ms. The audio packet leaves both video fields unchanged.
  Parse(Pack({ElementaryPacket(0xC0, 0xC0, ptsAndDts, Counting(8))}));
  EXPECT_DOUBLE_EQ(state.PacketPtsMs, 2000.0);  // the PTS, not the DTS
  EXPECT_EQ(state.PacketPts32, 180000u);
  EXPECT_DOUBLE_EQ(state.LastVideoPtsMs, 500.0);
  EXPECT_FALSE(state.VideoPtsSeen);

  // A video packet without a PTS keeps the last packet PTS (2000 ms) and does not set
  // VideoPtsSeen.
  Parse(Pack({ElementaryPacket(0xE0, 0x00, {}, Counting(8))}));
  EXPECT_DOUBLE_EQ(state.PacketPtsMs, 2000.0);
  EXPECT_FALSE(state.VideoPtsSeen);
  EXPECT_FALSE(consumer.received.back().packet.HasPts);
}

// A navigation pack: system header, PCI and DSI, as DVD authoring lays it
// out.
Bytes NavPack(std::uint16_t vobId, std::uint8_t cellId, std::uint32_t vobuStartTicks) {
  // The PCI body is sub-stream 0 plus 979 bytes, and index 1 + n is PCI offset n. VOBU_S_PTM goes
  // big-endian at offset 12.
  Bytes pci(980, 0);
  pci[0] = 0x00;
  pci[1 + 12] = static_cast<std::uint8_t>(vobuStartTicks >> 24);
  pci[1 + 13] = static_cast<std::uint8_t>(vobuStartTicks >> 16);
  pci[1 + 14] = static_cast<std::uint8_t>(vobuStartTicks >> 8);
  pci[1 + 15] = static_cast<std::uint8_t>(vobuStartTicks);
  // The DSI body is sub-stream 1 plus 1017 bytes. The VOB id is at DSI offset 24, the cell id at
  // 27, and the C_ELTM frame byte at 31.
  Bytes dsi(1018, 0);
  dsi[0] = 0x01;
  dsi[1 + 24] = static_cast<std::uint8_t>(vobId >> 8);
  dsi[1 + 25] = static_cast<std::uint8_t>(vobId);
  dsi[1 + 27] = cellId;
  dsi[1 + 31] = 0x12;  // 12 frames elapsed
  // 14 + (6 + 18) + (6 + 980) + (6 + 1018) is exactly 2048, so Pack adds no padding packet.
  return Pack({PesPacket(0xBB, Bytes(18, 0x80)), PesPacket(0xBF, pci), PesPacket(0xBF, dsi)});
}

// The first step's VOB id 1 is stored, and the later 1s are not stored again. A VOB id of 0 still
// becomes NavVobID but is not stored. So SeenVobIDs holds each nonzero id once, in first-seen
// order.
TEST_F(PackParserTest, NavigationPacksUpdateTheNavigationState) {
  struct Step {
    std::uint16_t vobId;
    std::uint8_t cellId;
    std::vector<std::uint16_t> seen;
  };
  const Step steps[] = {{1, 1, {1}},    {1, 2, {1}},
                        {2, 1, {1, 2}}, {0, 0, {1, 2}},  // a VobID of 0 is not remembered
                        {1, 3, {1, 2}}, {3, 1, {1, 2, 3}}};
  const PackParseState& state = parser.State();
  std::uint32_t ticks = 0;
  std::uint16_t previousVob = 0;
  std::uint8_t previousCell = 0;
  for (const Step& step : steps) {
    SCOPED_TRACE(step.vobId);
    consumer.events.clear();
    // A copy taken before parsing, to show that the PCI of this pack moves the previous CurrentNav
    // into PreviousNav.
    const ConvertedPci before = state.CurrentNav;
    // Each pack gets a different VOBU start, 45000 ticks later than the last, so CurrentNav can be
    // told apart from PreviousNav.
    ticks += 45000;
    EXPECT_EQ(Parse(NavPack(step.vobId, step.cellId, ticks)), 2048u);
    // The system header packet (0xBB) raises no event. The DSI step reports the 1017 bytes after
    // the sub-stream number.
    EXPECT_EQ(consumer.events, (std::vector<std::string>{"seen BF/00", "pci", "times", "seen BF/00",
                                                         "dsi " + std::to_string(step.vobId) + "/" +
                                                             std::to_string(step.cellId) + " 1017",
                                                         "times"}));
    EXPECT_EQ(state.NavVobID, step.vobId);
    EXPECT_EQ(state.NavCellID, step.cellId);
    EXPECT_EQ(state.PrevNavVobID, previousVob);
    EXPECT_EQ(state.PrevNavCellID, previousCell);
    EXPECT_EQ(state.NavCellElapsed, (TTimeCode{0, 0, 0, 12}));
    EXPECT_EQ(state.SeenVobIDs, step.seen);
    EXPECT_EQ(state.CurrentNav.VobuStartTicks(), ticks);
    EXPECT_EQ(state.PreviousNav, before);
    previousVob = step.vobId;
    previousCell = step.cellId;
  }
  // Each navigation pack here adds two to NavPackCount, one for each private stream 2 packet.
  EXPECT_EQ(state.NavPackCount, 2 * std::size(steps));
  EXPECT_EQ(parser.Tally().Total(), 2048 * std::size(steps));
  EXPECT_TRUE(log.lines.empty());

  // A new pass clears the navigation counts, the seen VOB ids and the current PCI.
  parser.StartPass();
  EXPECT_EQ(state.NavPackCount, 0u);
  EXPECT_TRUE(state.SeenVobIDs.empty());
  EXPECT_EQ(state.CurrentNav, ConvertedPci{});
}

TEST_F(PackParserTest, AnExtensionStartCodeIsReportedAndSkipped) {
  // Stream id 0xB5 produces an "extension" event instead of "seen", and the video packet after it
  // is parsed as usual.
  Parse(Pack({PesPacket(0xB5, Bytes(10, 0)), ElementaryPacket(0xE0, 0, {}, Counting(8))}));
  EXPECT_EQ(consumer.events, (std::vector<std::string>{"extension", "seen E0/00", "payload E0/00",
                                                       "times", "seen BE/00"}));
}

// Damaged packs between two good ones, read from a file as the
// demultiplexer reads them.
class DamagedPackTest : public PackParserTest {
 protected:
  void ParseFile(const std::vector<Bytes>& packs) {
    // The packs are written to a file in the scratch folder and read back through VobInputFile,
    // the way the demultiplexer reads them.
    const auto file = scratch.path() / "VTS_01_1.VOB";
    std::ofstream out(file, std::ios::binary);
    for (const Bytes& pack : packs) {
      out.write(reinterpret_cast<const char*>(pack.data()),
                static_cast<std::streamsize>(pack.size()));
    }
    // Closing the stream flushes the bytes before VobInputFile opens the file.
    out.close();
    VobInputFile input(file);
    // ReadPack is called until it returns 0, which here happens at the end of the file.
    while (parser.ReadPack(input) != 0) {
    }
  }

  testing::ScratchFolder scratch;
};

TEST_F(DamagedPackTest, WarningsAreLoggedAndParsingResumesAtTheNextPack) {
  const Bytes video = ElementaryPacket(0xE0, 0, {}, Counting(100));
  struct Case {
    const char* name;
    Bytes pack;
    std::string warning;
    std::size_t payloadFromDamagedPack;
  };
  const Bytes pesLengthPastPack = [&] {
    Bytes pack = Pack({video, ElementaryPacket(0xE0, 0, {}, Counting(200))});
    // This byte is the high byte of the second packet's length field, 4 bytes past its start. The
    // parser then hands out everything up to the pack end.
    pack[14 + video.size() + 4] = 0x0F;  // the second packet claims 0x0F00 bytes more
    return pack;
  }();
  const Bytes headerLengthPastPacket = [&] {
    Bytes pack = Pack({video, ElementaryPacket(0xE0, 0x80, TimeStampField(9000), Counting(20))});
    // This byte is the header data length, 8 bytes past the packet start. It is set to 200, past
    // the packet's end, so the second packet yields no payload.
    pack[14 + video.size() + 8] = 200;  // header data length
    return pack;
  }();
  const Bytes endsThreeBytesAfterLastPacket = [&] {
    Bytes pack = Pack({video});
    // The last packet is sized to end 3 bytes before the pack end: 2048 - 14 - 114 - 3 bytes in
    // all, with 9 of them header. The 3 zero bytes left are too few for a padding packet.
    Bytes last = ElementaryPacket(0xE0, 0, {}, Counting(2048 - 14 - video.size() - 3 - 9));
    std::copy(last.begin(), last.end(), pack.begin() + 14 + static_cast<long>(video.size()));
    std::fill(pack.end() - 3, pack.end(), 0);
    return pack;
  }();
  const Bytes noStartCodeForAPacket = [&] {
    Bytes pack = Pack({video});
    // This overwrites the first byte of the padding start code. The word read there is 47 00 01
    // BE, which the warning prints as 1191182782 in decimal.
    pack[14 + video.size()] = 0x47;  // where the padding packet began
    return pack;
  }();
  const Bytes notAPack = [&] {
    Bytes pack = Pack({video});
    // The pack start code becomes 00 00 01 E0, 480 in decimal. The whole pack is passed over, so
    // it yields no payload.
    pack[3] = 0xE0;
    return pack;
  }();
  const Case cases[] = {
      {"wrong pack start code", notAPack, "MPEG is not correct. StartCode: 480, Pack Number: 1", 0},
      {"no start code where a packet begins", noStartCodeForAPacket,
       "MPEG is not correct. StartCode: 1191182782, Pack Number: 1", 100},
      {"PES length past the pack", pesLengthPastPack,
       "PES packet length past the end of the pack, Pack Number: 1",
       100 + 2048 - 14 - video.size() - 9},
      {"header length past the packet", headerLengthPastPacket,
       "PES header length past the end of the packet, Pack Number: 1", 100},
      {"pack ends 3 bytes after its last packet", endsThreeBytesAfterLastPacket,
       "Align pack length, Pack Number: 1", 100 + 2048 - 14 - video.size() - 3 - 9},
  };
  // The payload of this pack is distinct, so the last received payload shows that parsing resumed
  // after the damaged pack.
  const Bytes good = Pack({ElementaryPacket(0xE0, 0, {}, Counting(60, 0xA0))});
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    consumer = {};
    log.lines.clear();
    parser.StartPass();
    ParseFile({good, test.pack, good});

    // Each kind of damage logs exactly one red warning. It names the second pack in the file as
    // Pack Number 1, while PackNumber is 3 after all three packs.
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0].text, test.warning);
    EXPECT_EQ(log.lines[0].category, LogCategory::Warning);
    EXPECT_EQ(log.lines[0].colour, colours::kRed);
    EXPECT_EQ(parser.State().PackNumber, 3u);
    ASSERT_FALSE(consumer.received.empty());
    EXPECT_EQ(consumer.received.back().payload, Counting(60, 0xA0));
    EXPECT_EQ(parser.Tally().payload, 60u + test.payloadFromDamagedPack + 60u);
    // Every byte of the damaged pack is still counted, so the three packs always total 3 * 2048.
    EXPECT_EQ(parser.Tally().Total(), 3 * 2048u);
  }
}

TEST_F(DamagedPackTest, AFileThatEndsInsideAPackIsParsedToItsEnd) {
  Bytes cut = Pack({ElementaryPacket(0xE0, 0, {}, Counting(1000))});
  // The file ends 500 bytes into the second pack, so its video packet claims more bytes than
  // remain.
  cut.resize(500);
  ParseFile({Pack({}), cut});
  EXPECT_EQ(
      log.Warnings(),
      (std::vector<std::string>{"PES packet length past the end of the pack, Pack Number: 1"}));
  ASSERT_EQ(consumer.received.size(), 1u);
  // Payload is handed out up to the file's end: 500 - 14 pack header bytes - 9 packet header bytes
  // = 477.
  EXPECT_EQ(consumer.received[0].payload, Counting(500 - 14 - 9));
  EXPECT_EQ(parser.Tally().Total(), 2048u + 500u);
}

}  // namespace
}  // namespace tarvella

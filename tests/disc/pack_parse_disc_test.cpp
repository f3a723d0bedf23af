// SPDX-License-Identifier: GPL-2.0-or-later
// Pack parsing of the authored test discs: every byte of a VOB set is
// accounted for, and the elementary streams handed out agree in size with
// what ffmpeg extracts from the same files.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "disc/ffmpeg_streams.h"
#include "disc/test_discs.h"
#include "ifo/recording_log.h"
#include "support/scratch_folder.h"
#include "vob/pack_parser.h"
#include "vob/vob_input_file.h"
#include "vob/vob_set.h"

namespace tarvella {
namespace {

namespace fs = std::filesystem;

using StreamKey = std::pair<std::uint8_t, std::uint8_t>;  // stream id, sub-stream

struct StreamBytes {
  std::uint64_t bytes = 0;
  std::uint64_t packets = 0;
};

// Takes every payload whole and sums it per stream.
class SummingConsumer final : public PacketConsumer {
 public:
  std::size_t Payload(const PacketContext& packet, std::span<const std::uint8_t> payload,
                      PackParseState& /*state*/) override {
    const std::uint8_t sub = packet.StreamId == kPrivateStream1Id ? packet.SubStreamId : 0;
    StreamBytes& stream = streams[{packet.StreamId, sub}];
    stream.bytes += payload.size();
    ++stream.packets;
    return payload.size();
  }

  void DamagedSectors(const fs::path& file, std::uint64_t first, std::uint64_t last) override {
    damaged.push_back({file.filename().string(), first, last});
  }

  std::uint64_t Total() const {
    std::uint64_t total = 0;
    for (const auto& [key, stream] : streams) {
      total += stream.bytes;
    }
    return total;
  }

  std::map<StreamKey, StreamBytes> streams;
  std::vector<std::tuple<std::string, std::uint64_t, std::uint64_t>> damaged;
};

struct ParsedSet {
  std::uint64_t fileBytes = 0;
  std::uint64_t packs = 0;
  PackByteTally tally;
  PackParseState state;
};

// One pass over the files, as the demultiplexer makes it.
ParsedSet ParseSet(const std::vector<fs::path>& files, PacketConsumer& consumer, LogSink& log) {
  PackParser parser(consumer, log);
  parser.StartPass();
  ParsedSet parsed;
  for (const fs::path& file : files) {
    VobInputFile input(file);
    parsed.fileBytes += input.Size();
    while (parser.ReadPack(input) != 0) {
      ++parsed.packs;
    }
  }
  parsed.tally = parser.Tally();
  parsed.state = parser.State();
  return parsed;
}

using testing::FfmpegStreamSize;
using testing::TitleSetIfos;

class PackParseDiscTest : public ::testing::TestWithParam<const char*> {};

TEST_P(PackParseDiscTest, EveryByteOfEveryTitleSetIsAccountedFor) {
  const fs::path disc = testing::TestDiscFolder(GetParam());
  const std::vector<fs::path> ifos = TitleSetIfos(disc);
  ASSERT_FALSE(ifos.empty());
  testing::ScratchFolder scratch;
  for (const fs::path& ifo : ifos) {
    SCOPED_TRACE(ifo.filename().string());
    const std::vector<fs::path> vobs = TitleVobFiles(ifo);
    ASSERT_FALSE(vobs.empty());
    SummingConsumer consumer;
    testing::RecordingLog log;
    const ParsedSet parsed = ParseSet(vobs, consumer, log);

    EXPECT_TRUE(log.lines.empty());
    EXPECT_EQ(parsed.packs, parsed.fileBytes / 2048);
    EXPECT_EQ(parsed.state.PackNumber, parsed.packs);
    EXPECT_EQ(parsed.tally.Total(), parsed.fileBytes);
    EXPECT_EQ(parsed.tally.payload, consumer.Total());
    EXPECT_GT(parsed.state.NavPackCount, 0u);
    EXPECT_FALSE(parsed.state.SeenVobIDs.empty());

    // Each test disc's title set is one file: ffmpeg reads it alone.
    ASSERT_EQ(vobs.size(), 1u);
    const StreamBytes video = consumer.streams[{kVideoStreamId, 0}];
    EXPECT_GT(video.bytes, 0u);
    EXPECT_EQ(video.bytes, FfmpegStreamSize(vobs[0], "0:i:0x1e0", "mpeg2video", scratch.path()));
    for (const auto& [key, stream] : consumer.streams) {
      if (key.first != kPrivateStream1Id ||
          ClassifyStream(key.first, key.second) != StreamClass::Ac3) {
        continue;
      }
      // AC-3 payloads carry a 3-byte private header (frame count, first
      // access unit) in front of the frames.
      char map[16];
      std::snprintf(map, sizeof map, "0:i:0x%02x", key.second);
      EXPECT_EQ(stream.bytes - 3 * stream.packets,
                FfmpegStreamSize(vobs[0], map, "ac3", scratch.path()))
          << map;
    }
  }
}

TEST_P(PackParseDiscTest, MenuVobsAreAccountedForToo) {
  const fs::path disc = testing::TestDiscFolder(GetParam());
  std::vector<fs::path> ifos = TitleSetIfos(disc);
  ifos.insert(ifos.begin(), disc / "VIDEO_TS.IFO");
  for (const fs::path& ifo : ifos) {
    const fs::path menu = MenuVobFile(ifo);
    if (menu.empty()) {
      continue;
    }
    SCOPED_TRACE(menu.filename().string());
    SummingConsumer consumer;
    testing::RecordingLog log;
    const ParsedSet parsed = ParseSet({menu}, consumer, log);
    EXPECT_TRUE(log.lines.empty());
    EXPECT_TRUE(consumer.damaged.empty());
    EXPECT_EQ(parsed.tally.Total(), parsed.fileBytes);
    EXPECT_EQ(parsed.tally.payload, consumer.Total());
    EXPECT_GT((consumer.streams[{kVideoStreamId, 0}].bytes), 0u);
  }
}

INSTANTIATE_TEST_SUITE_P(IntactDiscs, PackParseDiscTest, ::testing::Values("pal_4x3", "ntsc_16x9"));

TEST(PackParseDamagedDiscTest, ADamagedTitleIsParsedToItsEndWithWarnings) {
  const fs::path disc = testing::TestDiscFolder("damaged_vob");
  const std::vector<fs::path> vobs = TitleVobFiles(disc / "VTS_01_0.IFO");
  ASSERT_FALSE(vobs.empty());
  SummingConsumer consumer;
  testing::RecordingLog log;
  const ParsedSet parsed = ParseSet(vobs, consumer, log);

  EXPECT_EQ(parsed.tally.Total(), parsed.fileBytes);
  EXPECT_EQ(parsed.tally.payload, consumer.Total());
  EXPECT_EQ(parsed.packs, (parsed.fileBytes + 2047) / 2048);
  ASSERT_FALSE(log.lines.empty());
  for (const testing::RecordingLog::Line& line : log.lines) {
    EXPECT_EQ(line.category, LogCategory::Warning);
    EXPECT_EQ(line.colour, colours::kRed);
    EXPECT_NE(line.text.find(", Pack Number: "), std::string::npos) << line.text;
  }
  EXPECT_GT((consumer.streams[{kVideoStreamId, 0}].bytes), 0u);
  // Each damaged pack is reported once with its sector in the file: the
  // eight garbage sectors and the pack cut off by the end of the file.
  std::vector<std::tuple<std::string, std::uint64_t, std::uint64_t>> expected;
  for (std::uint64_t sector = 400; sector <= 407; ++sector) {
    expected.emplace_back("VTS_01_1.VOB", sector, sector);
  }
  expected.emplace_back("VTS_01_1.VOB", parsed.packs - 1, parsed.packs - 1);
  EXPECT_EQ(consumer.damaged, expected);
}

}  // namespace
}  // namespace tarvella

// SPDX-License-Identifier: GPL-2.0-or-later
// The small pieces of the demultiplexing engine: the PreDemux table of a
// domain's program chains, the headers the stream writers read, the .times
// file and the subpicture index record.

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "demux/elementary_headers.h"
#include "demux/pgc_lists.h"
#include "demux/still_durations.h"
#include "demux/subpicture_index_record.h"
#include "ifo/recording_log.h"
#include "media/frame_rate.h"
#include "support/scratch_folder.h"

namespace tarvella {
namespace {

namespace fs = std::filesystem;

// Reads a whole file as bytes; a file that cannot be opened gives an empty vector.
std::vector<std::uint8_t> ReadAll(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A cell: VobID, CellID and the first category byte (block mode in bits
// 7-6, block type in 5-4, seamless playback in bit 3).
struct Cell {
  std::uint16_t vobId;
  std::uint8_t cellId;
  std::uint8_t category;
};

// Builds a program chain with one cell position and one playback entry per cell, in order; only
// the first category byte is set and everything else keeps its default.
PgcInfo Chain(const std::vector<Cell>& cells) {
  PgcInfo pgc;
  for (const Cell& cell : cells) {
    pgc.cellPosition.push_back({cell.vobId, 0, cell.cellId});
    CellPlayback playback;
    playback.category[0] = cell.category;
    pgc.cellPlayback.push_back(playback);
  }
  return pgc;
}

TEST(PreDemuxTableTest, CellsGetAnglePositionsAndVobIdsTheirSeamlessFlag) {
  constexpr std::uint8_t kSeamless = 0x08;
  constexpr std::uint8_t kFirstOfBlock = 0x50;  // mode 1, type 1
  constexpr std::uint8_t kInBlock = 0x90;       // mode 2
  constexpr std::uint8_t kLastOfBlock = 0xD0;   // mode 3
  // VobID 1 has cells 1 and 2 with only the second seamless; VobIDs 2, 3 and 4 each hold one cell
  // of an angle block, first, inside and last; VobID 5 has one seamless cell.
  const PgcInfo first = Chain({{1, 1, 0},
                               {1, 2, kSeamless},
                               {2, 1, kFirstOfBlock},
                               {3, 1, kInBlock},
                               {4, 1, kLastOfBlock},
                               {5, 1, kSeamless}});
  // A second chain repeats a cell: it is counted once.
  const PgcInfo second = Chain({{1, 2, 0}, {6, 1, 0}, {6, 2, 0}});
  // Both chains are title chains, numbered 1 and 2, with no language.
  const TPGCList pgcs = {{1, VobDomain::Titles, "", &first}, {2, VobDomain::Titles, "", &second}};
  const TVobInfoArray table = TVobInfoArray::Build(pgcs);

  // VobIDs 1 to 6 each appear once, and VobID 1 has two cells because cell 2, played in both
  // chains, is counted once.
  ASSERT_EQ(table.VobIds().size(), 6u);
  EXPECT_EQ(table.CellCountOf(1), 2u);
  EXPECT_TRUE(table.SeamlessOf(1));
  // One seamless cell alone makes no seamless VobID; nor do cells without
  // the flag.
  EXPECT_FALSE(table.SeamlessOf(5));
  EXPECT_FALSE(table.SeamlessOf(6));
  // The angle position follows the block mode, 1, 2 and 3 for first, inside and last, and is 0 for
  // a cell outside any block.
  EXPECT_EQ(table.Find(2)->cells.front().anglePosition, 1);
  EXPECT_EQ(table.Find(3)->cells.front().anglePosition, 2);
  EXPECT_EQ(table.Find(4)->cells.front().anglePosition, 3);
  EXPECT_EQ(table.Find(5)->cells.front().anglePosition, 0);
  // An unknown VobID reports no cells rather than failing.
  EXPECT_EQ(table.CellCountOf(9), 0u);
}

TEST(PgcOfCellTest, TitlesFallBackToTheLastChainThatPlaysTheVobId) {
  const PgcInfo first = Chain({{1, 1, 0}, {2, 1, 0}});
  const PgcInfo second = Chain({{2, 2, 0}});
  const PgcInfo third = Chain({{2, 3, 0}});
  const TPGCList pgcs = {{1, VobDomain::Titles, "", &first},
                         {2, VobDomain::Titles, "", &second},
                         {3, VobDomain::Titles, "", &third}};
  // An exact VobID and CellID match picks chain 2; CellID 9 is in no chain, so the last chain that
  // holds VobID 2, number 3, is used.
  EXPECT_EQ(FindPgcOf(pgcs, 2, 2, VobDomain::Titles)->pgcNumber, 2);
  EXPECT_EQ(FindPgcOf(pgcs, 2, 9, VobDomain::Titles)->pgcNumber, 3);
  // The same lookup for menus finds nothing, and so does an unknown VobID.
  EXPECT_EQ(FindPgcOf(pgcs, 2, 9, VobDomain::Menus), nullptr);
  EXPECT_EQ(FindPgcOf(pgcs, 7, 1, VobDomain::Titles), nullptr);
}

TEST(MenuPgcListTest, AMenuUnitWithoutLanguageCodeIsXx) {
  IfoEntry entry;
  entry.kind = IfoKind::Vts;
  MenuLanguageUnit english;
  english.languageCode = {'e', 'n'};
  english.pgcs.resize(2);
  MenuLanguageUnit unnamed;
  unnamed.pgcs.resize(1);
  entry.vts.menus.units = {english, unnamed};
  // Each chain of each language unit becomes one entry numbered from 1 within its unit: entries 0
  // and 1 are English chains 1 and 2, entry 2 is chain 1 of the unnamed unit.
  const TPGCList list = MenuPgcList(entry);
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[1].language, "en");
  EXPECT_EQ(list[1].pgcNumber, 2);
  EXPECT_EQ(list[2].language, "xx");
  EXPECT_EQ(list[2].pgcNumber, 1);
}

TEST(LpcmPrivateHeaderTest, SampleFormatComesFromTheFifthByte) {
  struct Case {
    std::uint8_t formatByte;
    LpcmFormat expected;
  };
  // The last two cases yield zero bits or a zero rate, the values that LpcmCutOffset refuses to
  // cut by.
  const Case cases[] = {
      {0x01, {16, 2, 48000}}, {0x45, {20, 6, 48000}}, {0x90, {24, 1, 96000}},
      {0xE7, {0, 8, 0}},      {0x31, {16, 2, 0}},
  };
  for (const Case& c : cases) {
    // Only the fifth byte changes between cases, so emphasis, mute and the dynamic range value of
    // 4 are the same in every one.
    const std::array<std::uint8_t, 6> header = {0x01, 0x00, 0x04, 0xC0, c.formatByte, 0x80};
    const std::optional<LpcmPrivateHeader> lpcm = ReadLpcmPrivateHeader(header);
    ASSERT_TRUE(lpcm.has_value());
    EXPECT_EQ(lpcm->format, c.expected) << int{c.formatByte};
    EXPECT_TRUE(lpcm->emphasis);
    EXPECT_TRUE(lpcm->mute);
    EXPECT_EQ(lpcm->dynamicRangeX, 4);
  }
  // A five-byte header is too short to read.
  EXPECT_FALSE(ReadLpcmPrivateHeader(std::array<std::uint8_t, 5>{}).has_value());
}

TEST(SequenceHeaderTest, SizeAspectAndBitRateAreRead) {
  // 720 x 576, aspect code 2 (4:3), frame rate code 3, bit rate value
  // 0x1F400 (51200 x 400 = 20.48 Mbit/s).
  const std::array<std::uint8_t, 12> header = {0x00, 0x00, 0x01, 0xB3, 0x2D, 0x02,
                                               0x40, 0x23, 0x7D, 0x00, 0x03, 0x00};
  const std::optional<SequenceHeaderFields> fields = ReadSequenceHeader(header);
  ASSERT_TRUE(fields.has_value());
  EXPECT_EQ(fields->width, 720);
  EXPECT_EQ(fields->height, 576);
  EXPECT_EQ(fields->aspectRatioCode, 2);
  // The field counts units of 400 bit/s.
  EXPECT_EQ(fields->bitRate, 0x1F400 * 400);
  // A GOP header, and a header cut short, give nothing.
  std::array<std::uint8_t, 12> gop = header;
  gop[3] = 0xB8;
  EXPECT_FALSE(ReadSequenceHeader(gop).has_value());
  // Eleven bytes are one short, so all twelve must be present.
  EXPECT_FALSE(ReadSequenceHeader(std::span(header).first(11)).has_value());
}

// Builds a navigation packet whose PCI holds the start and end times at bytes 12 and 16, most
// significant byte first; FromPci is expected to accept this 980-byte buffer.
ConvertedPci NavWithTimes(std::uint32_t start, std::uint32_t end) {
  std::vector<std::uint8_t> pci(980, 0);
  for (int i = 0; i < 4; ++i) {
    pci[12 + i] = static_cast<std::uint8_t>(start >> (24 - 8 * i));
    pci[16 + i] = static_cast<std::uint8_t>(end >> (24 - 8 * i));
  }
  return *ConvertedPci::FromPci(pci);
}

TEST(StillDurationsTest, EntriesAreATimeCodeAndALittleEndianCellId) {
  testing::ScratchFolder folder;
  testing::RecordingLog log;
  OutputFailures failures(log);
  StillDurations times(folder.path() / "t01_v001c001.m2v");
  times.Widen(NavWithTimes(0, 90000));  // nothing to widen yet
  // This opens an entry for CellID 3 from 0 to 90000, and the Widen after it moves that end to
  // 180000.
  times.Append(NavWithTimes(0, 90000), 3);
  // A VOBU without video lengthens the still before it.
  times.Widen(NavWithTimes(90000, 180000));
  times.Append(NavWithTimes(180000, 216000), 0x104);
  // Each entry is four time-code bytes, hours first, then a four-byte CellID stored low byte
  // first: at 25 fps the first still lasts 180000 ticks, 2 s, the second lasts 36000 ticks, 10
  // frames, and CellID 0x104 becomes 4, 1, 0, 0.
  times.Write(25.0, failures);
  EXPECT_EQ(ReadAll(folder.path() / "t01_v001c001.m2v.times"),
            (std::vector<std::uint8_t>{0, 0, 2, 0, 3, 0, 0, 0, 0, 0, 0, 10, 4, 1, 0, 0}));
  // Written again (the file goes on in the next VOB file): every entry
  // stays.
  times.Append(NavWithTimes(216000, 252000), 5);
  times.Write(25.0, failures);
  // Three entries of eight bytes each.
  EXPECT_EQ(ReadAll(folder.path() / "t01_v001c001.m2v.times").size(), 24u);
  EXPECT_FALSE(failures.Any());
}

TEST(SubpictureIndexRecordTest, FieldsLieAtTheirOffsetsAndSurviveARoundTrip) {
  SubpictureIndexRecord record;
  record.streamId = 0x21;
  record.folderHandle = 2;
  record.supOffset = 0x01020304;
  record.languageCode = {'d', 'e'};
  record.domain = VobDomain::Titles;
  record.vobId = 0x0102;
  record.cellId = 3;
  record.position = 0xA0B0C0D0;
  record.navPackCount = 77;
  record.descriptionHandle = 4;
  record.startTime = TTimeCode{1, 2, 3, 4};
  record.titleSet = 5;
  record.titleSetFromName = 5;
  record.nameHandle = 6;
  // Multi-byte fields are stored low byte first: supOffset 0x01020304 fills bytes 8 to 11 from
  // 0x04 up to 0x01, vobId 0x0102 fills bytes 15 and 16, and position starts with 0xD0 at byte 24.
  const std::array<std::uint8_t, SubpictureIndexRecord::kSize> bytes = record.Encode();
  EXPECT_EQ(bytes[0], 0x21);
  EXPECT_EQ(bytes[8], 0x04);
  EXPECT_EQ(bytes[11], 0x01);
  EXPECT_EQ(bytes[12], 'd');
  EXPECT_EQ(bytes[14], 2);
  EXPECT_EQ(bytes[15], 0x02);
  EXPECT_EQ(bytes[16], 0x01);
  EXPECT_EQ(bytes[19], 3);
  EXPECT_EQ(bytes[23], 0);
  EXPECT_EQ(bytes[24], 0xD0);
  EXPECT_EQ(bytes[36], 1);  // hours first
  EXPECT_EQ(bytes[39], 4);
  EXPECT_EQ(bytes[48], 6);
  // Decode must turn the encoded bytes back into an equal record.
  EXPECT_EQ(SubpictureIndexRecord::Decode(bytes), record);
}

TEST(SubpictureIndexFilesTest, RecordsAppendAndEachFileIsListedOnce) {
  testing::ScratchFolder folder;
  testing::RecordingLog log;
  OutputFailures failures(log);
  SubpictureIndexFiles index;
  // Intern hands out handles from 1 in first-use order and returns the existing handle for a
  // repeated text; Text of an unknown handle is empty.
  EXPECT_EQ(index.Intern("English"), 1u);
  EXPECT_EQ(index.Intern("Not Specified"), 2u);
  EXPECT_EQ(index.Intern("English"), 1u);
  EXPECT_EQ(index.Text(2), "Not Specified");
  EXPECT_EQ(index.Text(9), "");
  const fs::path dat = folder.path() / "t01_v001c001.dat";
  SubpictureIndexRecord record;
  // Both records go to the same file, which AppendIndexRecord opens on first use.
  EXPECT_TRUE(index.AppendIndexRecord(dat, record, failures));
  EXPECT_TRUE(index.AppendIndexRecord(dat, record, failures));
  // The file stays open between records; closing writes it out, and a
  // later record appends to it again.
  index.CloseFiles();
  EXPECT_EQ(fs::file_size(dat), 2 * SubpictureIndexRecord::kSize);
  EXPECT_TRUE(index.AppendIndexRecord(dat, record, failures));
  index.CloseFiles();
  EXPECT_EQ(fs::file_size(dat), 3 * SubpictureIndexRecord::kSize);
  EXPECT_EQ(index.Files(), std::vector<fs::path>{dat});
  // A folder that does not exist: reported, not listed.
  EXPECT_FALSE(index.AppendIndexRecord(folder.path() / "none" / "x.dat", record, failures));
  EXPECT_TRUE(failures.Any());
  EXPECT_EQ(index.Files().size(), 1u);
}

}  // namespace
}  // namespace tarvella

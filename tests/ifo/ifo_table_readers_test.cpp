// SPDX-License-Identifier: GPL-2.0-or-later
#include "ifo/ifo_table_readers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ifo/ifo_read_context.h"
#include "ifo/pgc_reader.h"
#include "ifo_image.h"
#include "recording_log.h"

namespace tarvella {
namespace {

using testing::IfoImage;
using testing::kSector;
using testing::RecordingLog;

// Runs a reader over an image and keeps what it logged.
class TableReaderTest : public ::testing::Test {
 protected:
  IfoReadContext& Context() {
    context_.emplace(image.bytes, "TEST.IFO", log);
    return *context_;
  }

  IfoImage image{2 * kSector};
  RecordingLog log;

 private:
  std::optional<IfoReadContext> context_;
};

TEST_F(TableReaderTest, TitleSearchTableReadsEveryField) {
  image.U16(kSector, 2).U32(kSector + 4, 31);
  image.U8(kSector + 8, 0x3C).U8(kSector + 9, 2).U16(kSector + 10, 3).U16(kSector + 12, 0xFF00);
  image.U8(kSector + 14, 1).U8(kSector + 15, 1).U32(kSector + 16, 0x1234);
  image.U8(kSector + 26, 2).U8(kSector + 27, 1);
  const TitleSearchTable table = ReadTitleSearchTable(Context(), 1);

  ASSERT_EQ(table.entries.size(), 2u);
  EXPECT_EQ(table.endByte, 31u);
  const TitleSearchEntry& first = table.entries[0];
  EXPECT_EQ(first.titleType, 0x3C);
  EXPECT_EQ(first.numberOfAngles, 2);
  EXPECT_EQ(first.numberOfChapters, 3);
  EXPECT_EQ(first.parentalIdMask, 0xFF00);
  EXPECT_EQ(first.titleSetNumber, 1);
  EXPECT_EQ(first.titleNumberInSet, 1);
  EXPECT_EQ(first.titleSetStartSector, 0x1234u);
  EXPECT_EQ(table.entries[1].titleSetNumber, 2);
  EXPECT_TRUE(log.lines.empty());
}

// A count the file cannot hold yields the records that are there and one
// Warning that names the file and the table, however many records are cut.
TEST_F(TableReaderTest, ACountPastTheFileYieldsWhatIsThereWithOneWarning) {
  image.U16(kSector, 0xFFFF).Resize(kSector + 8 + 12 * 3 + 5);
  const TitleSearchTable table = ReadTitleSearchTable(Context(), 1);
  EXPECT_EQ(table.numberOfTitles, 0xFFFF);
  EXPECT_EQ(table.entries.size(), 3u);
  ASSERT_EQ(log.Warnings(), std::vector<std::string>{"File TEST.IFO: table TT_SRPT is truncated."});
  EXPECT_EQ(log.lines[0].colour, colours::kRed);
}

TEST_F(TableReaderTest, ATableStartingPastTheFileIsEmpty) {
  const TitleSearchTable table = ReadTitleSearchTable(Context(), 7);
  EXPECT_TRUE(table.entries.empty());
  EXPECT_EQ(log.Warnings(),
            std::vector<std::string>{"File TEST.IFO: table TT_SRPT has an invalid offset."});
}

TEST_F(TableReaderTest, PartOfTitleTableSplitsTheChaptersByTitle) {
  // Two titles: offsets 16 and 24, chapters (1,1) (1,2) then (2,1).
  image.U16(kSector, 2).U32(kSector + 4, 27).U32(kSector + 8, 16).U32(kSector + 12, 24);
  image.U16(kSector + 16, 1).U16(kSector + 18, 1).U16(kSector + 20, 1).U16(kSector + 22, 2);
  image.U16(kSector + 24, 2).U16(kSector + 26, 1);
  const PartOfTitleTable table = ReadPartOfTitleTable(Context(), 1);

  ASSERT_EQ(table.entries.size(), 3u);
  EXPECT_EQ(table.firstEntryOfTitle, (std::vector<std::size_t>{0, 2}));
  ASSERT_EQ(table.ChaptersOfTitle(1).size(), 2u);
  EXPECT_EQ(table.ChaptersOfTitle(1)[1].programNumber, 2);
  ASSERT_EQ(table.ChaptersOfTitle(2).size(), 1u);
  EXPECT_EQ(table.ChaptersOfTitle(2)[0].pgcNumber, 2);
  EXPECT_TRUE(table.ChaptersOfTitle(3).empty());
  EXPECT_TRUE(log.lines.empty());
}

TEST_F(TableReaderTest, PartOfTitleOffsetsOutsideTheListGiveTheTitleNoChapters) {
  image.U16(kSector, 2).U32(kSector + 4, 23).U32(kSector + 8, 16).U32(kSector + 12, 4);
  image.U16(kSector + 16, 1).U16(kSector + 18, 1);
  const PartOfTitleTable table = ReadPartOfTitleTable(Context(), 1);
  EXPECT_EQ(table.ChaptersOfTitle(1).size(), 2u);
  EXPECT_TRUE(table.ChaptersOfTitle(2).empty());
  EXPECT_EQ(log.Warnings().size(), 1u);
}

TEST_F(TableReaderTest, AnEndByteBelowTheListGivesNoChapters) {
  image.U16(kSector, 1).U32(kSector + 4, 3).U32(kSector + 8, 12);
  EXPECT_TRUE(ReadPartOfTitleTable(Context(), 1).entries.empty());
}

TEST_F(TableReaderTest, TitlePgcTableReadsChainsWithTheirCells) {
  image.U16(kSector, 1).U32(kSector + 4, 600).U8(kSector + 8, 0x81).U16(kSector + 10, 0x00FE);
  image.U32(kSector + 12, 16);
  testing::WritePgc(image, kSector + 16, 2, 0x0001021A);
  const PgcTable table = ReadTitlePgcTable(Context(), 1);

  ASSERT_EQ(table.entries.size(), 1u);
  const PgcSearchEntry& entry = table.entries[0];
  EXPECT_EQ(entry.category[0], 0x81);
  EXPECT_EQ(entry.parentalMask, 0x00FE);
  const PgcInfo& pgc = entry.pgc;
  // 0x1A is no BCD number: those frames read as 0.
  EXPECT_EQ(pgc.playbackTime, (TTimeCode{0, 1, 2, 0}));
  ASSERT_EQ(pgc.cellPlayback.size(), 2u);
  EXPECT_EQ(pgc.cellPlayback[1].firstVobuStartSector, 10u);
  EXPECT_EQ(pgc.cellPlayback[1].lastVobuEndSector, 19u);
  EXPECT_EQ(pgc.cellPlayback[1].playbackTime, (TTimeCode{0, 0, 2, 0}));
  EXPECT_EQ(pgc.cellPosition[1].vobId, 1);
  EXPECT_EQ(pgc.cellPosition[1].cellId, 2);
  EXPECT_EQ(pgc.programMap, std::vector<std::uint8_t>{1});
  EXPECT_TRUE(log.lines.empty());
}

TEST_F(TableReaderTest, ACellPositionOffsetOfZeroLeavesVobAndCellIdsAtZero) {
  image.U16(kSector, 1).U32(kSector + 12, 16);
  testing::WritePgc(image, kSector + 16, 2);
  image.U16(kSector + 16 + 234, 0);
  const PgcInfo pgc = ReadTitlePgcTable(Context(), 1).entries.at(0).pgc;
  ASSERT_EQ(pgc.cellPosition.size(), 2u);
  EXPECT_EQ(pgc.cellPosition[1].vobId, 0);
  EXPECT_EQ(pgc.cellPosition[1].cellId, 0);
  EXPECT_EQ(pgc.cellPlayback[1].firstVobuStartSector, 10u);
}

TEST_F(TableReaderTest, PgcCommandsKeepTheirOrderAndBytes) {
  image.U16(kSector, 1).U32(kSector + 12, 16);
  const std::size_t pgc = kSector + 16;
  testing::WritePgc(image, pgc, 0);
  image.U16(pgc + 228, 300);
  image.U16(pgc + 300, 1).U16(pgc + 302, 0).U16(pgc + 304, 1);
  image.U8(pgc + 308, 0x30).U8(pgc + 316, 0x71);
  const PgcCommandTable commands = ReadTitlePgcTable(Context(), 1).entries.at(0).pgc.commands;
  ASSERT_EQ(commands.pre.size(), 1u);
  EXPECT_TRUE(commands.post.empty());
  ASSERT_EQ(commands.cell.size(), 1u);
  EXPECT_EQ(commands.pre[0][0], 0x30);
  EXPECT_EQ(commands.cell[0][0], 0x71);
}

// Offsets that lead back into the table's own pointers, or past the file,
// drop the chain they point to; the entry and its category stay.
TEST_F(TableReaderTest, PgcOffsetsIntoTheHeaderOrPastTheFileDropTheChain) {
  const std::uint32_t offsets[] = {4, 12, 0x100000};
  for (const std::uint32_t offset : offsets) {
    image = IfoImage(kSector);
    log.lines.clear();
    image.U16(kSector, 1).U8(kSector + 8, 0x81).U32(kSector + 12, offset).Resize(3 * kSector);
    const PgcTable table = ReadTitlePgcTable(Context(), 1);
    ASSERT_EQ(table.entries.size(), 1u) << offset;
    EXPECT_EQ(table.entries[0].category[0], 0x81);
    EXPECT_EQ(table.entries[0].pgc.numberOfCells, 0) << offset;
    EXPECT_EQ(log.Warnings(),
              std::vector<std::string>{"File TEST.IFO: table VTS_PGCIT has an invalid offset."})
        << offset;
  }
}

TEST_F(TableReaderTest, CellCountsPastTheFileKeepTheCountWithZeroCells) {
  image.U16(kSector, 1).U32(kSector + 12, 16);
  const std::size_t pgc = kSector + 16;
  testing::WritePgc(image, pgc, 1);
  image.U8(pgc + 3, 255).Resize(pgc + 236 + 24 + 4 + 2);
  const PgcInfo read = ReadTitlePgcTable(Context(), 1).entries.at(0).pgc;
  // Cells can be looked up by number: the lists hold the stated count.
  EXPECT_EQ(read.cellPlayback.size(), 255u);
  EXPECT_EQ(read.cellPlayback[0].lastVobuEndSector, 9u);
  EXPECT_EQ(read.cellPlayback[254].lastVobuEndSector, 0u);
  EXPECT_EQ(log.Warnings(),
            std::vector<std::string>{"File TEST.IFO: table VTS_PGCIT is truncated."});
}

TEST_F(TableReaderTest, MenuTableReadsUnitsWithLanguageAndMenus) {
  const IfoImage vts = testing::TitleSetImage(true, 100, 110, 120);
  image = vts;
  const MenuTable table = ReadMenuTable(Context(), "VTSM_PGCI_UT", 2);
  ASSERT_EQ(table.units.size(), 1u);
  const MenuLanguageUnit& unit = table.units[0];
  EXPECT_EQ(unit.languageCode, (std::array<std::uint8_t, 2>{'e', 'n'}));
  EXPECT_EQ(unit.menuExistenceMask, 0x80);
  ASSERT_EQ(unit.pgcs.size(), 1u);
  EXPECT_EQ(unit.pgcs[0].category[0], 0x83);
  EXPECT_EQ(unit.pgcs[0].pgc.palette[0], (PaletteEntry{0, 100, 110, 120}));
  EXPECT_EQ(unit.pgcs[0].pgc.cellPlayback.size(), 1u);
  EXPECT_TRUE(log.lines.empty());
}

TEST_F(TableReaderTest, TimeMapsReadTheirEntries) {
  image.U16(kSector, 1).U32(kSector + 4, 23).U32(kSector + 8, 12);
  image.U8(kSector + 12, 4).U16(kSector + 14, 2).U32(kSector + 16, 0x80000010);
  image.U32(kSector + 20, 0x20);
  const TimeMapTable table = ReadTimeMapTable(Context(), 1);
  ASSERT_EQ(table.maps.size(), 1u);
  EXPECT_EQ(table.maps[0].timeUnit, 4);
  EXPECT_EQ(table.maps[0].entries, (std::vector<std::uint32_t>{0x80000010, 0x20}));
}

struct CellAddressCase {
  const char* what;
  std::uint16_t vobs;
  std::uint32_t endByte;
  bool needsVobs;
  std::size_t entries;
};

TEST_F(TableReaderTest, CellAddressCountComesFromTheEndByte) {
  const CellAddressCase cases[] = {
      {"two entries", 1, 7 + 24, false, 2},
      {"a partial entry does not count", 1, 7 + 23, false, 1},
      {"an end byte inside the header gives none", 1, 3, false, 0},
      {"menus without VOBs read none", 0, 7 + 24, true, 0},
      {"menus without end byte read none", 1, 0, true, 0},
      {"titles without VOBs still read", 0, 7 + 24, false, 2},
  };
  for (const CellAddressCase& c : cases) {
    image = IfoImage(kSector);
    image.U16(kSector, c.vobs).U32(kSector + 4, c.endByte);
    image.U16(kSector + 20, 3).U8(kSector + 22, 4).U32(kSector + 24, 100).U32(kSector + 28, 199);
    const CellAddressTable table = ReadCellAddressTable(Context(), "VTS_C_ADT", 1, c.needsVobs);
    ASSERT_EQ(table.entries.size(), c.entries) << c.what;
    if (c.entries == 2) {
      EXPECT_EQ(table.entries[1].vobId, 3) << c.what;
      EXPECT_EQ(table.entries[1].cellId, 4) << c.what;
      EXPECT_EQ(table.entries[1].firstSector, 100u) << c.what;
      EXPECT_EQ(table.entries[1].lastSector, 199u) << c.what;
    }
  }
}

TEST_F(TableReaderTest, VobuAddressMapHoldsOneSectorPerFourBytes) {
  image.U32(kSector, 3 + 12).U32(kSector + 4, 0).U32(kSector + 8, 5).U32(kSector + 12, 9);
  EXPECT_EQ(ReadVobuAddressMap(Context(), "VTS_VOBU_ADMAP", 1).sectors,
            (std::vector<std::uint32_t>{0, 5, 9}));
}

TEST_F(TableReaderTest, AHugeVobuAddressMapStopsAtTheFileEnd) {
  image.U32(kSector, 0xFFFFFFFF).Resize(kSector + 4 + 40);
  EXPECT_EQ(ReadVobuAddressMap(Context(), "VTS_VOBU_ADMAP", 1).sectors.size(), 10u);
  EXPECT_EQ(log.Warnings().size(), 1u);
}

TEST_F(TableReaderTest, TitleSetAttributeRecordsFollowEachOthersEndBytes) {
  image.U16(kSector, 2).U32(kSector + 8, 12);
  const std::size_t first = kSector + 12;
  image.U32(first, 599).U32(first + 4, 0x00000001).U16(first + 8, 0x5000);
  image.U16(first + 0x108, 0x4000);
  const std::size_t second = first + 600;
  image.U32(second, 541).U32(second + 4, 2).Resize(second + 542);
  const TitleSetAttributeTable table = ReadTitleSetAttributeTable(Context(), 1);
  ASSERT_EQ(table.titleSets.size(), 2u);
  EXPECT_EQ(table.titleSets[0].vtsCategory, 1u);
  EXPECT_EQ(table.titleSets[0].menuVideoAttributes, 0x5000);
  EXPECT_EQ(table.titleSets[0].titleVideoAttributes, 0x4000);
  EXPECT_EQ(table.titleSets[1].vtsCategory, 2u);
  EXPECT_TRUE(log.lines.empty());
}

TEST_F(TableReaderTest, TextDataManagerReadsItsLanguageUnits) {
  image.Text(kSector, "COMPANY_ID_X").U8(kSector + 15, 1).U32(kSector + 16, 100);
  image.Text(kSector + 20, "fr").U16(kSector + 22, 1).U32(kSector + 24, 28);
  const TextDataManager manager = ReadTextDataManager(Context(), 1);
  EXPECT_EQ(manager.numberOfLanguageUnits, 1);
  EXPECT_EQ(manager.endByte, 100u);
  ASSERT_EQ(manager.units.size(), 1u);
  EXPECT_EQ(manager.units[0].languageCode, (std::array<std::uint8_t, 2>{'f', 'r'}));
  EXPECT_EQ(manager.units[0].characterSet, 1);
  EXPECT_EQ(manager.units[0].offset, 28u);
}

TEST_F(TableReaderTest, ParentalManagementKeepsOnlyItsHeader) {
  image.U16(kSector, 3).U16(kSector + 2, 2).U32(kSector + 4, 0x99);
  const ParentalManagementHeader header = ReadParentalManagementHeader(Context(), 1);
  EXPECT_EQ(header.numberOfCountries, 3);
  EXPECT_EQ(header.numberOfTitleSets, 2);
  EXPECT_EQ(header.endByte, 0x99u);
}

// Many chains that all point at the same data cannot make the model of one
// file grow without bound.
TEST_F(TableReaderTest, TheModelOfOneFileHasABudget) {
  image.U16(kSector, 0xFFFF);
  for (std::size_t i = 0; i < 0xFFFF; ++i) {
    image.U32(kSector + 8 + 8 * i + 4, 8 + 8 * 0xFFFF);
  }
  testing::WritePgc(image, kSector + 8 + 8 * 0xFFFF, 255);
  IfoReadContext context(image.bytes, "TEST.IFO", log, 1 << 20);
  const PgcTable table = ReadTitlePgcTable(context, 1);
  EXPECT_EQ(table.entries.size(), 0xFFFFu);
  EXPECT_EQ(log.Warnings(),
            std::vector<std::string>{"File TEST.IFO: table VTS_PGCIT is truncated."});
}

}  // namespace
}  // namespace tarvella

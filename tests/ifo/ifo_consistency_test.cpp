// SPDX-License-Identifier: GPL-2.0-or-later
#include "ifo/ifo_consistency.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tarvella {
namespace {

// A title set whose one chain plays `cells` cells of VobID 1, CellIDs 1 up,
// of which the cell address table holds the first.
IfoEntry TitleSetPlaying(int cells) {
  IfoEntry entry;
  entry.kind = IfoKind::Vts;
  entry.vts.titleCellAddresses.entries.push_back({1, 1, 0, 0, 10});
  PgcSearchEntry chain;
  for (int c = 1; c <= cells; ++c) {
    chain.pgc.cellPosition.push_back({1, 0, static_cast<std::uint8_t>(c)});
    chain.pgc.cellPlayback.push_back({});
  }
  entry.vts.titlePgcs.entries.push_back(chain);
  return entry;
}

TEST(IfoConsistencyTest, AHostileTableGivesOneLineNamingAFewCells) {
  EXPECT_EQ(EntryInconsistencies(TitleSetPlaying(21)),
            std::vector<std::string>{
                "table VTS_PGCIT: its program chains play cells that VTS_C_ADT lacks: VobID 1 "
                "CellID 2, VobID 1 CellID 3, VobID 1 CellID 4, VobID 1 CellID 5, VobID 1 CellID "
                "6, VobID 1 CellID 7, VobID 1 CellID 8, VobID 1 CellID 9 and 12 more."});
}

// What the reader already reported damaged is no reference for the rest.
TEST(IfoConsistencyTest, LeavesATableTheReaderReportedAlone) {
  IfoEntry entry = TitleSetPlaying(2);
  entry.vts.titleCellAddresses.entries.push_back({1, 3, 0, 20, 5});
  entry.tableDamage.push_back("table VTS_C_ADT is truncated.");
  EXPECT_TRUE(EntryInconsistencies(entry).empty());
}

}  // namespace
}  // namespace tarvella

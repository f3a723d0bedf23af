// SPDX-License-Identifier: GPL-2.0-or-later
#include "script/name_trees.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "ifo/language_codes.h"

namespace tarvella {
namespace {

using Cells = std::vector<std::pair<int, int>>;  // VobID, CellID

// Builds a program chain whose cells are (VobID, CellID) pairs in playback order.
// programEntryCells holds the 1-based cell number where each program starts, and by default there
// is one program starting at cell 1. cellPlayback is only sized to match the cells; its entries
// keep their defaults.
PgcInfo MakePgc(const Cells& cells, std::vector<std::uint8_t> programEntryCells = {1}) {
  PgcInfo pgc;
  pgc.numberOfCells = static_cast<std::uint8_t>(cells.size());
  pgc.numberOfPrograms = static_cast<std::uint8_t>(programEntryCells.size());
  pgc.programMap = std::move(programEntryCells);
  pgc.cellPlayback.resize(cells.size());
  for (const auto& [vobId, cellId] : cells) {
    pgc.cellPosition.push_back(
        {static_cast<std::uint16_t>(vobId), 0, static_cast<std::uint8_t>(cellId)});
  }
  return pgc;
}

// category[0] carries the title number within the set. The tree groups title chains by it, as the
// title-numbering tests show.
PgcSearchEntry TitlePgc(int titleInSet, PgcInfo pgc) {
  PgcSearchEntry entry;
  entry.category[0] = static_cast<std::uint8_t>(titleInSet);
  entry.pgc = std::move(pgc);
  return entry;
}

// A menu chain keeps a default category, since menus are grouped by language unit and not by
// title.
PgcSearchEntry MenuPgc(PgcInfo pgc) {
  PgcSearchEntry entry;
  entry.pgc = std::move(pgc);
  return entry;
}

// A null code leaves languageCode at its default, which the tree names "Not_Specified". Only the
// first two characters of code are read.
MenuLanguageUnit Unit(const char* code, std::vector<PgcSearchEntry> pgcs) {
  MenuLanguageUnit unit;
  if (code != nullptr) {
    unit.languageCode = {static_cast<std::uint8_t>(code[0]), static_cast<std::uint8_t>(code[1])};
  }
  unit.pgcs = std::move(pgcs);
  return unit;
}

// One table entry per pair, in the given order. Duplicates are kept, so a test can check how the
// tree treats a repeated entry.
CellAddressTable Addresses(const Cells& cells) {
  CellAddressTable table;
  for (const auto& [vobId, cellId] : cells) {
    table.entries.push_back(
        {static_cast<std::uint16_t>(vobId), static_cast<std::uint8_t>(cellId), 0, 0, 0});
  }
  return table;
}

// Each pair becomes one title search entry, and its position plus one is the disc-wide title
// number. For example, {{1, 1}, {1, 2}, {2, 1}} makes title 3 the first title of set 2.
IfoEntry Vmg(std::vector<std::pair<int, int>> titles = {}) {  // title set, title in set
  IfoEntry entry;
  entry.kind = IfoKind::Vmg;
  entry.fileName = "VIDEO_TS.IFO";
  for (const auto& [titleSet, titleInSet] : titles) {
    TitleSearchEntry title;
    title.titleSetNumber = static_cast<std::uint8_t>(titleSet);
    title.titleNumberInSet = static_cast<std::uint8_t>(titleInSet);
    entry.vmg.titleSearch.entries.push_back(title);
  }
  return entry;
}

// The file name has the form VTS_0N_0.IFO; Vts(1) gives VTS_01_0.IFO.
IfoEntry Vts(int number) {
  IfoEntry entry;
  entry.kind = IfoKind::Vts;
  entry.titleSetNumber = number;
  entry.fileName = "VTS_0" + std::to_string(number) + "_0.IFO";
  return entry;
}

std::vector<std::string> SceneNames(const TIFONameTree& tree) {
  std::vector<std::string> names;
  for (const TSceneInfo& scene : tree.scenes) {
    names.push_back(scene.name.Display());
  }
  return names;
}

// Puts each program's name before its cells, and indents the cells by two spaces, so one flat
// vector shows the nesting.
std::vector<std::string> ProgramAndCellNames(const TPgcNode& pgc) {
  std::vector<std::string> names;
  for (const TProgramNode& program : pgc.programs) {
    names.push_back(program.name.Display());
    for (const TCellNode& cell : program.cells) {
      names.push_back("  " + cell.name.Display());
    }
  }
  return names;
}

// Scenes come from the cell address table in order of first appearance. Seven entries give five
// scenes, so a pair seen before adds nothing, whether it repeats at once or later. In VobId mode
// the three cells of VobID 2 share one base name and are told apart by the suffixes _1 and _2. In
// CellId mode each cell gets its own name.
TEST(SceneNamesTest, FollowTheTracksOfTheModeOption) {
  // VobID 2 has three cells in the title program chain; the cell address
  // table repeats one entry at once and VobID 1 again later.
  const Cells addresses = {{1, 1}, {2, 1}, {2, 2}, {2, 2}, {2, 3}, {3, 1}, {1, 1}};
  struct Case {
    DemuxMode titleMode;
    std::vector<std::string> scenes;
  };
  const Case cases[] = {
      {DemuxMode::VobId,
       {"t01_v001c001-t-s", "t01_v002x003-t-s", "t01_v002x003-t-s_1", "t01_v002x003-t-s_2",
        "t01_v003c001-t-s"}},
      {DemuxMode::CellId,
       {"t01_v001c001-t-s", "t01_v002c001-t-s", "t01_v002c002-t-s", "t01_v002c003-t-s",
        "t01_v003c001-t-s"}},
  };
  for (const Case& c : cases) {
    IfoSet ifos;
    ifos.entries = {Vmg({{1, 1}}), Vts(1)};
    ifos.entries[1].vts.titleCellAddresses = Addresses(addresses);
    ifos.entries[1].vts.titlePgcs.entries = {
        TitlePgc(1, MakePgc({{1, 1}, {2, 1}, {2, 2}, {2, 3}, {3, 1}}))};

    NameTreeOptions options;
    options.titleMode = c.titleMode;
    const TDVDNameTree tree = BuildNameTrees(ifos, options);

    ASSERT_EQ(tree.ifos.size(), 2u);
    // Streaming CutsEveryCell shows, on a failure, whether the mode cut at every cell.
    EXPECT_EQ(SceneNames(tree.ifos[1]), c.scenes) << "cut by cell: " << CutsEveryCell(c.titleMode);
    // FindScene looks a scene up by domain, VobID and CellID. Cell 3 of VobID 2 is index 3 in both
    // modes, so the lookup must match the list.
    const TSceneInfo* third = tree.ifos[1].FindScene(VobDomain::Titles, 2, 3);
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(third->name.Display(), c.scenes[3]);
  }
}

// The second chain starts with cell (1, 1), which the first chain has already named. Its program
// and first cell therefore get the suffix _1, while the new cell (2, 1) keeps its plain name.
// Program names add "-pg" to the scene name and cell names add "-c".
TEST(NavigationTreeTest, ProgramsWhoseFirstCellsShareASceneAreNumbered) {
  IfoSet ifos;
  ifos.entries = {Vmg({{1, 1}}), Vts(1)};
  IfoEntry& vts = ifos.entries[1];
  vts.vts.titleCellAddresses = Addresses({{1, 1}, {2, 1}});
  vts.vts.titlePgcs.entries = {TitlePgc(1, MakePgc({{1, 1}})),
                               TitlePgc(1, MakePgc({{1, 1}, {2, 1}}))};

  const TDVDNameTree tree = BuildNameTrees(ifos, {});

  const TIFONameTree& names = tree.ifos[1];
  EXPECT_EQ(names.rootName, "VTS_1");
  ASSERT_EQ(names.titles.size(), 1u);
  ASSERT_EQ(names.titles[0].pgcs.size(), 2u);
  EXPECT_EQ(ProgramAndCellNames(names.titles[0].pgcs[0]),
            (std::vector<std::string>{"t01_v001c001-t-s-pg", "  t01_v001c001-t-s-c"}));
  EXPECT_EQ(ProgramAndCellNames(names.titles[0].pgcs[1]),
            (std::vector<std::string>{"t01_v001c001-t-s-pg_1", "  t01_v001c001-t-s-c_1",
                                      "  t01_v002c001-t-s-c"}));
}

// Entry cells 1 and 3 split the four cells into programs of two cells each. The second program
// runs to the chain's end because entry 9 is dropped, so cellCount is 4 - 3 + 1 = 2, and firstCell
// stays 1-based.
TEST(NavigationTreeTest, ProgramsSplitTheCellsAtTheirEntryCells) {
  IfoSet ifos;
  ifos.entries = {Vmg({{1, 1}}), Vts(1)};
  IfoEntry& vts = ifos.entries[1];
  vts.vts.titleCellAddresses = Addresses({{1, 1}, {1, 2}, {1, 3}, {1, 4}});
  // The third program's entry cell lies beyond the chain: it is left out.
  vts.vts.titlePgcs.entries = {TitlePgc(1, MakePgc({{1, 1}, {1, 2}, {1, 3}, {1, 4}}, {1, 3, 9}))};

  NameTreeOptions options;
  options.titleMode = DemuxMode::CellId;
  const TDVDNameTree tree = BuildNameTrees(ifos, options);

  const TPgcNode& pgc = tree.ifos[1].titles[0].pgcs[0];
  EXPECT_EQ(ProgramAndCellNames(pgc),
            (std::vector<std::string>{"t01_v001c001-t-s-pg", "  t01_v001c001-t-s-c",
                                      "  t01_v001c002-t-s-c", "t01_v001c003-t-s-pg",
                                      "  t01_v001c003-t-s-c", "  t01_v001c004-t-s-c"}));
  ASSERT_EQ(pgc.programs.size(), 2u);
  EXPECT_EQ(pgc.programs[1].firstCell, 3);
  EXPECT_EQ(pgc.programs[1].cellCount, 2);
}

// In the VMG, menu chains are named VMG_<letters>_n, and in a title set LU_<letters>_V<set>_n,
// with n counted from 1 within each unit. The unknown code "zz" gives the letters "00", like a
// missing code. Its unit name, however, comes from LanguageName, while a missing code gives
// "Not_Specified".
TEST(NavigationTreeTest, MenuNodesAreNamedByLanguage) {
  IfoSet ifos;
  ifos.entries = {Vmg(), Vts(1)};
  ifos.entries[0].vmg.menus.units = {Unit("en", {MenuPgc(MakePgc({})), MenuPgc(MakePgc({}))})};
  ifos.entries[1].vts.menus.units = {Unit("en", {MenuPgc(MakePgc({}))}),
                                     Unit(nullptr, {MenuPgc(MakePgc({}))}),
                                     Unit("zz", {MenuPgc(MakePgc({})), MenuPgc(MakePgc({}))})};

  const TDVDNameTree tree = BuildNameTrees(ifos, {});

  struct Expected {
    std::size_t ifo;
    std::size_t unit;
    std::string unitName;
    std::vector<std::string> pgcs;
  };
  const Expected expected[] = {
      {0, 0, "English", {"VMG_En_1", "VMG_En_2"}},
      {1, 0, "English", {"LU_En_V1_1"}},
      {1, 1, "Not_Specified", {"LU_00_V1_1"}},
      {1, 2, LanguageName(LanguageCode('z', 'z'), false), {"LU_00_V1_1", "LU_00_V1_2"}},
  };
  for (const Expected& e : expected) {
    // at() makes a missing unit fail the test with an exception instead of reading out of range.
    const TLanguageNode& unit = tree.ifos[e.ifo].menus.at(e.unit);
    EXPECT_EQ(unit.name, e.unitName);
    std::vector<std::string> pgcs;
    for (const TPgcNode& pgc : unit.pgcs) {
      pgcs.push_back(pgc.name);
    }
    EXPECT_EQ(pgcs, e.pgcs) << e.unitName;
  }
  // pgcIndex runs across the units of VTS 1. Units 0 and 1 hold indexes 0 and 1, so unit 2's
  // chains are 2 and 3.
  EXPECT_EQ(tree.ifos[0].rootName, "VMG");
  // The menu program chains are counted over all language units.
  EXPECT_EQ(tree.ifos[1].menus[2].pgcs[1].pgcIndex, 3);
}

// The VMG maps titles 1 and 2 to set 1 and title 3 to set 2. In VTS 1 the chain for in-set title 2
// comes first, so Title_1 holds the chain with pgcIndex 1. Titles follow disc numbering, while
// pgcIndex keeps each chain's place in its table. Both chains of set 2 belong to Title_3.
TEST(NavigationTreeTest, TitlesAreNumberedAsOnTheDisc) {
  IfoSet ifos;
  ifos.entries = {Vmg({{1, 1}, {1, 2}, {2, 1}}), Vts(1), Vts(2)};
  ifos.entries[1].vts.titlePgcs.entries = {TitlePgc(2, MakePgc({})), TitlePgc(1, MakePgc({}))};
  ifos.entries[2].vts.titlePgcs.entries = {TitlePgc(1, MakePgc({})), TitlePgc(1, MakePgc({}))};

  const TDVDNameTree tree = BuildNameTrees(ifos, {});

  struct Expected {
    std::size_t ifo;
    std::string title;
    std::vector<std::string> pgcs;
    std::vector<int> pgcIndexes;
  };
  const Expected expected[] = {
      {1, "Title_1", {"PGC_V1_T1_1"}, {1}},
      {1, "Title_2", {"PGC_V1_T2_1"}, {0}},
      {2, "Title_3", {"PGC_V2_T3_1", "PGC_V2_T3_2"}, {0, 1}},
  };
  // next counts the titles already checked in each IFO, so the rows walk each IFO's titles in
  // order. Entry 0, the VMG, is never used.
  std::size_t next[3] = {0, 0, 0};
  for (const Expected& e : expected) {
    const TTitleNode& title = tree.ifos[e.ifo].titles.at(next[e.ifo]++);
    EXPECT_EQ(title.name, e.title);
    std::vector<std::string> pgcs;
    std::vector<int> indexes;
    for (const TPgcNode& pgc : title.pgcs) {
      pgcs.push_back(pgc.name);
      indexes.push_back(pgc.pgcIndex);
    }
    EXPECT_EQ(pgcs, e.pgcs) << e.title;
    EXPECT_EQ(indexes, e.pgcIndexes) << e.title;
  }
  EXPECT_EQ(tree.ifos[2].rootName, "VTS_2");
}

// Without a VMG there is no title search table, so titles are numbered and sorted within the set.
// The chain for title 2, though listed first, ends up under titles[1].
TEST(NavigationTreeTest, ATitleSetOpenedAloneNumbersTitlesWithinTheSet) {
  IfoSet ifos;
  ifos.entries = {Vts(3)};
  ifos.entries[0].vts.titlePgcs.entries = {TitlePgc(2, MakePgc({})), TitlePgc(1, MakePgc({}))};

  const TDVDNameTree tree = BuildNameTrees(ifos, {});

  ASSERT_EQ(tree.ifos.size(), 1u);
  EXPECT_EQ(tree.ifos[0].rootName, "VTS_3");
  ASSERT_EQ(tree.ifos[0].titles.size(), 2u);
  EXPECT_EQ(tree.ifos[0].titles[0].pgcs[0].name, "PGC_V3_T1_1");
  EXPECT_EQ(tree.ifos[0].titles[1].pgcs[0].name, "PGC_V3_T2_1");
}

// A title set whose menu cell carries two highlights: one bound to a
// subpicture item, one not; and a title cell without highlights.
class HighlightTreeTest : public ::testing::Test {
 protected:
  // The tree is built once in the constructor, so each test sees both the finished tree and every
  // call the build made to the highlights callback.
  HighlightTreeTest() {
    ifos_.entries = {Vmg({{1, 1}}), Vts(1)};
    IfoEntry& vts = ifos_.entries[1];
    vts.vts.menuCellAddresses = Addresses({{1, 1}});
    vts.vts.menus.units = {Unit("en", {MenuPgc(MakePgc({{1, 1}}))})};
    vts.vts.titleCellAddresses = Addresses({{1, 1}});
    vts.vts.titlePgcs.entries = {TitlePgc(1, MakePgc({{1, 1}}))};
    // Logs each call as "ifo track vobId/cellId", where ifo is the position in ifos_.entries. Menu
    // cells get two highlights, one named and one nullopt; title cells get an empty list.
    options_.highlights = [this](int ifo, VobDomain domain, int vobId, int cellId,
                                 std::string_view trackName) {
      asked_.push_back(std::to_string(ifo) + " " + std::string(trackName) + " " +
                       std::to_string(vobId) + "/" + std::to_string(cellId));
      std::vector<std::optional<std::string>> highlights;
      if (domain == VobDomain::Menus) {
        highlights = {std::string("m01_v001c001_20"), std::nullopt};
      }
      return highlights;
    };
    tree_ = BuildNameTrees(ifos_, options_);
  }

  IfoSet ifos_;
  NameTreeOptions options_;
  std::vector<std::string> asked_;
  TDVDNameTree tree_;
};

// A named highlight becomes "<name>_menu", and a nullopt one falls back to the cell's scene name
// plus "-menu". The callback runs once per cell, menu before title. The track it is given is the
// scene name without its final "-s".
TEST_F(HighlightTreeTest, ButtonsAreNamedAfterTheirSubpictureOrTheirScene) {
  const TCellNode& cell = tree_.ifos[1].menus[0].pgcs[0].programs[0].cells[0];
  std::vector<std::string> buttons;
  for (const TScriptName& button : cell.buttons) {
    buttons.push_back(button.Display());
  }
  EXPECT_EQ(buttons, (std::vector<std::string>{"m01_v001c001_20_menu", "m01_v001c001-t-s-menu"}));
  EXPECT_TRUE(tree_.ifos[1].titles[0].pgcs[0].programs[0].cells[0].buttons.empty());
  EXPECT_EQ(asked_, (std::vector<std::string>{"1 m01_v001c001-t 1/1", "1 t01_v001c001-t 1/1"}));
}

// A position of 0 stops at the level above: program 0 names the chain, cell 0 the program, and
// button 0 the cell. Button n is the n-th button counted from 1, so button 2 is the nullopt one
// and button 3 does not exist. NameOfCell answers only at cell or button level; otherwise it falls
// back to "<m|t><ifo>_cell_<cell>". NameOfItem returns false and gives "Unknown name" for any
// position that is not found.
TEST_F(HighlightTreeTest, NamesOfCellsAndItemsAreLookedUpByPosition) {
  struct Case {
    TScriptInfo info;
    std::string cellName;
    bool itemFound;
    std::string itemName;
  };
  auto at = [](int ifo, VobDomain domain, int pgcIndex, int program, int cell, int button) {
    TScriptInfo info;
    info.ifo = ifo;
    info.domain = domain;
    info.pgcIndex = pgcIndex;
    info.program = program;
    info.cell = cell;
    info.button = button;
    return info;
  };
  constexpr VobDomain kMenus = VobDomain::Menus;
  constexpr VobDomain kTitles = VobDomain::Titles;
  const Case cases[] = {
      {at(1, kMenus, 0, 1, 1, 0), "m01_v001c001-t-s-c", true, "m01_v001c001-t-s-c"},
      {at(1, kMenus, 0, 1, 1, 2), "m01_v001c001-t-s-menu", true, "m01_v001c001-t-s-menu"},
      {at(1, kMenus, 0, 1, 1, 3), "m01_cell_1", false, "Unknown name"},
      {at(1, kTitles, 0, 1, 1, 0), "t01_v001c001-t-s-c", true, "t01_v001c001-t-s-c"},
      {at(1, kTitles, 0, 1, 0, 0), "t01_cell_0", true, "t01_v001c001-t-s-pg"},
      {at(1, kTitles, 0, 0, 0, 0), "t01_cell_0", true, "PGC_V1_T1_1"},
      {at(1, kTitles, 0, 2, 0, 0), "t01_cell_0", false, "Unknown name"},
      {at(1, kTitles, 0, 1, 5, 0), "t01_cell_5", false, "Unknown name"},
      {at(1, kTitles, 4, 1, 1, 0), "t01_cell_1", false, "Unknown name"},
      {at(7, kTitles, 0, 1, 1, 0), "t07_cell_1", false, "Unknown name"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(NameOfCell(tree_, c.info), c.cellName) << c.itemName;
    // Starting from "stale" proves that NameOfItem overwrites the name even when it fails.
    std::string name = "stale";
    EXPECT_EQ(NameOfItem(tree_, c.info, name), c.itemFound) << c.itemName;
    EXPECT_EQ(name, c.itemName);
  }
}

// Small VobIDs are padded to three digits (v001), but 1000 must keep all four digits, both in the
// track name given to the callback and in the button name.
TEST(HighlightTrackTest, AWideVobIdKeepsAllItsDigitsInTheTrackName) {
  IfoSet ifos;
  ifos.entries = {Vmg(), Vts(1)};
  ifos.entries[1].vts.menuCellAddresses = Addresses({{1000, 1}});
  ifos.entries[1].vts.menus.units = {Unit("en", {MenuPgc(MakePgc({{1000, 1}}))})};
  std::vector<std::string> asked;
  NameTreeOptions options;
  options.highlights = [&asked](int, VobDomain, int, int, std::string_view trackName) {
    asked.emplace_back(trackName);
    return std::vector<std::optional<std::string>>{std::nullopt};
  };

  const TDVDNameTree tree = BuildNameTrees(ifos, options);

  EXPECT_EQ(asked, std::vector<std::string>{"m01_v1000c001-t"});
  EXPECT_EQ(tree.ifos[1].menus[0].pgcs[0].programs[0].cells[0].buttons.at(0).Display(),
            "m01_v1000c001-t-s-menu");
}

// A known code gives its two letters with the first one upper-cased. An unknown code, or 0, gives
// "00".
TEST(LanguageLettersTest, CapitaliseKnownCodesOnly) {
  EXPECT_EQ(LanguageLetters(LanguageCode('e', 'n')), "En");
  EXPECT_EQ(LanguageLetters(LanguageCode('f', 'r')), "Fr");
  EXPECT_EQ(LanguageLetters(LanguageCode('z', 'z')), "00");
  EXPECT_EQ(LanguageLetters(0), "00");
}

}  // namespace
}  // namespace tarvella

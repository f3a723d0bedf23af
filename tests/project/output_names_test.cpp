// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "project/output_layout.h"
#include "project/stream_file_names.h"
#include "project/subpicture_file_names.h"
#include "support/scratch_folder.h"

namespace tarvella {
namespace {

const DomainLayout kVmgMenus = DomainLayout::VmgMenus();
const DomainLayout kMenus01 = DomainLayout::TitleSet("01", VobDomain::Menus);
const DomainLayout kTitles01 = DomainLayout::TitleSet("01", VobDomain::Titles);

struct NameCase {
  const char* what;
  DomainLayout layout;
  int vobId;
  int cellId;
  int cellCount;
  DemuxMode mode;
  int streamId;
  int subStream;
  const char* expected;  // relative to the project folder
};

class StreamFileNameTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(StreamFileNameTest, FollowsTheNameGrammar) {
  const NameCase& c = GetParam();
  const std::optional<std::string> suffix = StreamSuffix(c.streamId, c.subStream);
  ASSERT_TRUE(suffix) << c.what;
  const std::filesystem::path file =
      StreamFilePath("", BaseName(c.layout, c.vobId, c.cellId, c.cellCount, c.mode), *suffix);
  EXPECT_EQ(file, std::filesystem::path(c.expected)) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StreamFileNameTest,
    ::testing::Values(NameCase{"video of a one-cell VobID", kTitles01, 2, 1, 1, DemuxMode::VobId,
                               0xE0, 0, "VTS_01/Titles/t01_v002c001.m2v"},
                      NameCase{"first AC-3 stream", kTitles01, 2, 1, 1, DemuxMode::VobId, 0xBD,
                               0x80, "VTS_01/Titles/t01_v002c001_80.ac3"},
                      NameCase{"every cell of a four-cell VobID shares a name", kTitles01, 2, 3, 4,
                               DemuxMode::VobId, 0xE0, 0, "VTS_01/Titles/t01_v002x004.m2v"},
                      NameCase{"mode option 0 names every cell", kTitles01, 2, 3, 4,
                               DemuxMode::CellId, 0xE0, 0, "VTS_01/Titles/t01_v002c003.m2v"},
                      NameCase{"wide VobID written in full", kTitles01, 1000, 1, 1,
                               DemuxMode::VobId, 0xE0, 0, "VTS_01/Titles/t01_v1000c001.m2v"},
                      NameCase{"DTS", kTitles01, 2, 1, 1, DemuxMode::VobId, 0xBD, 0x8A,
                               "VTS_01/Titles/t01_v002c001_8a.dts"},
                      NameCase{"LPCM", kTitles01, 2, 1, 1, DemuxMode::VobId, 0xBD, 0xA1,
                               "VTS_01/Titles/t01_v002c001_a1.pcm"},
                      NameCase{"MPEG audio by stream id", kTitles01, 2, 1, 1, DemuxMode::VobId,
                               0xC1, 0, "VTS_01/Titles/t01_v002c001_c1.mpa"},
                      NameCase{"whole subpicture stream", kTitles01, 2, 1, 1, DemuxMode::VobId,
                               0xBD, 0x3f, "VTS_01/Titles/t01_v002c001_3f.sup"},
                      NameCase{"title set menu", kMenus01, 1, 2, 1, DemuxMode::VobId, 0xBD, 0x80,
                               "VTS_01/Menu/m01_v001c002_80.ac3"},
                      NameCase{"VMG menu", kVmgMenus, 1, 1, 1, DemuxMode::VobId, 0xE0, 0,
                               "VMG/Menu/vmg_v001c001.m2v"},
                      NameCase{"two-digit title set",
                               DomainLayout::TitleSet("12", VobDomain::Titles), 5, 1, 2,
                               DemuxMode::AutoMain, 0xE0, 0, "VTS_12/Titles/t12_v005x002.m2v"}));

TEST(StreamSuffix, StreamsWithoutFilesGetNone) {
  for (const auto& [streamId, subStream] :
       {std::pair{0xBE, 0}, {0xBF, 0}, {0xE1, 0}, {0xC8, 0}, {0xBD, 0x40}, {0xBD, 0x90}}) {
    EXPECT_EQ(StreamSuffix(streamId, subStream), std::nullopt) << streamId << " " << subStream;
  }
}

TEST(StreamSuffix, SideFilesOfABaseName) {
  const auto video = StreamFilePath("/p", BaseName(kTitles01, 2, 1, 1, DemuxMode::VobId), ".m2v");
  EXPECT_EQ(StillDurationsFile(video),
            std::filesystem::path("/p/VTS_01/Titles/t01_v002c001.m2v.times"));
  EXPECT_EQ(WavSuffix(0xA1), "_a1.wav");
  EXPECT_EQ(StreamFilePath("/p", BaseName(kMenus01, 1, 1, 1, DemuxMode::VobId), kHighlightSuffix),
            std::filesystem::path("/p/VTS_01/Menu/m01_v001c001.hlt2"));
  EXPECT_EQ(
      StreamFilePath("/p", BaseName(kTitles01, 2, 1, 1, DemuxMode::VobId), kSubpictureIndexSuffix),
      std::filesystem::path("/p/VTS_01/Titles/t01_v002c001.dat"));
}

IfoEntry TitleSetEntry(const std::string& fileName, int titleSetNumber) {
  IfoEntry entry;
  entry.kind = IfoKind::Vts;
  entry.fileName = fileName;
  entry.titleSetNumber = titleSetNumber;
  return entry;
}

TEST(TitleSetDigits, ComeFromTheIfoFileName) {
  EXPECT_EQ(TitleSetDigits(TitleSetEntry("/disc/VIDEO_TS/VTS_07_0.IFO", 7)), "07");
  EXPECT_EQ(TitleSetDigits(TitleSetEntry("/disc/VIDEO_TS/vts_12_0.bup", 12)), "12");
  // A title set opened directly carries number 0: the name still tells.
  EXPECT_EQ(TitleSetDigits(TitleSetEntry("VTS_03_0.IFO", 0)), "03");
  // Only digits reach a folder name.
  EXPECT_EQ(TitleSetDigits(TitleSetEntry("VTS_.._0.IFO", 4)), "04");
  EXPECT_EQ(TitleSetDigits(TitleSetEntry("film.ifo", 5)), "05");
  IfoEntry vmg;
  vmg.kind = IfoKind::Vmg;
  vmg.fileName = "VIDEO_TS.IFO";
  EXPECT_EQ(TitleSetDigits(vmg), "");
}

PgcSearchEntry ProgramChain(std::initializer_list<std::pair<int, int>> cells) {
  PgcSearchEntry entry;
  for (const auto& [vobId, cellId] : cells) {
    entry.pgc.cellPosition.push_back(
        {static_cast<std::uint16_t>(vobId), 0, static_cast<std::uint8_t>(cellId)});
  }
  return entry;
}

// Title set 1: VobID 2 with four cells over two program chains (cell 2
// played twice), VobID 3 with one cell.
IfoEntry TitleSetOne() {
  IfoEntry entry = TitleSetEntry("VTS_01_0.IFO", 1);
  entry.vts.titlePgcs.entries = {ProgramChain({{2, 1}, {2, 2}}),
                                 ProgramChain({{2, 2}, {2, 3}, {2, 4}, {3, 1}})};
  MenuLanguageUnit unit;
  unit.pgcs = {ProgramChain({{1, 1}, {1, 2}})};
  entry.vts.menus.units = {unit};
  return entry;
}

TEST(OutputNames, CountsCellsFromTheIfoAndTheScanner) {
  const IfoEntry entry = TitleSetOne();
  const OutputNames titles(entry, VobDomain::Titles, DemuxMode::VobId,
                           [](int vobId) { return vobId == 3 ? 2 : 0; });
  EXPECT_EQ(titles.CellCountOf(2), 4);
  EXPECT_EQ(titles.BaseName(2, 3), std::filesystem::path("VTS_01/Titles/t01_v002x004"));
  // The scanner found a second cell the program chains do not play.
  EXPECT_EQ(titles.BaseName(3, 1), std::filesystem::path("VTS_01/Titles/t01_v003x002"));
  EXPECT_EQ(titles.BaseName(9, 1), std::filesystem::path("VTS_01/Titles/t01_v009c001"));

  const OutputNames menus(entry, VobDomain::Menus, DemuxMode::VobId, nullptr);
  EXPECT_EQ(menus.BaseName(1, 2), std::filesystem::path("VTS_01/Menu/m01_v001x002"));
  EXPECT_EQ(menus.BaseName(2, 1), std::filesystem::path("VTS_01/Menu/m01_v002c001"));
}

SubpictureStreamList TitleSetStreams() {
  return {{1, 0x20, "English", true, false, false},
          {2, 0x21, "French", true, true, true},
          {3, 0x22, "Not Specified", false, false, false}};
}

enum class Entry { Vmg, TitleSetOne };

struct UnitCase {
  const char* what;
  Entry entry;
  VobDomain domain;
  DemuxMode titleMode;
  bool mainMode;
  int vobId;
  int cellId;
  int subStream;
  int unitCounter;
  const char* expected;
};

class SubpictureUnitFileTest : public ::testing::TestWithParam<UnitCase> {};

TEST_P(SubpictureUnitFileTest, FollowsTheNameGrammar) {
  const UnitCase& c = GetParam();
  testing::ScratchFolder project;
  IfoEntry entry = TitleSetOne();
  if (c.entry == Entry::Vmg) {
    entry = IfoEntry{};
    entry.kind = IfoKind::Vmg;
  }
  const OutputNames names(entry, c.domain, c.titleMode, nullptr);
  TitleSubfolderLists subfolders;
  SubpictureFileNames files(names, project.path(), TitleSetStreams(), c.mainMode, subfolders);
  const std::filesystem::path file =
      files.MakeSubpictureFileName(c.vobId, c.cellId, c.subStream, c.unitCounter, true);
  EXPECT_EQ(file.lexically_relative(project.path()), std::filesystem::path(c.expected)) << c.what;
  EXPECT_TRUE(std::filesystem::is_directory(file.parent_path())) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SubpictureUnitFileTest,
    ::testing::Values(
        UnitCase{"first unit of a VMG menu stream", Entry::Vmg, VobDomain::Menus, DemuxMode::VobId,
                 false, 1, 1, 0x20, 1, "VMG/Menu/vmg_v001c001_20.sup"},
        UnitCase{"second unit of a VMG menu stream", Entry::Vmg, VobDomain::Menus, DemuxMode::VobId,
                 false, 1, 1, 0x20, 2, "VMG/Menu/vmg_v001c001_20_02.sup"},
        UnitCase{"title set menu unit", Entry::TitleSetOne, VobDomain::Menus, DemuxMode::VobId,
                 false, 2, 1, 0x21, 12, "VTS_01/Menu/m01_v002c001_21_12.sup"},
        UnitCase{"a counter wider than its digits", Entry::TitleSetOne, VobDomain::Menus,
                 DemuxMode::VobId, false, 2, 1, 0x21, 100, "VTS_01/Menu/m01_v002c001_21_100.sup"},
        UnitCase{"first title unit carries its counter", Entry::TitleSetOne, VobDomain::Titles,
                 DemuxMode::VobId, false, 3, 1, 0x20, 1,
                 "VTS_01/Titles/t01_v003c001/01_English_W/t01_v003c001_20_0001.sup"},
        UnitCase{"third title unit", Entry::TitleSetOne, VobDomain::Titles, DemuxMode::VobId, false,
                 3, 1, 0x20, 3, "VTS_01/Titles/t01_v003c001/01_English_W/t01_v003c001_20_0003.sup"},
        UnitCase{"every display mode", Entry::TitleSetOne, VobDomain::Titles, DemuxMode::VobId,
                 false, 3, 1, 0x21, 1,
                 "VTS_01/Titles/t01_v003c001/02_French_WLP/t01_v003c001_21_0001.sup"},
        UnitCase{"no display mode", Entry::TitleSetOne, VobDomain::Titles, DemuxMode::VobId, false,
                 3, 1, 0x22, 1,
                 "VTS_01/Titles/t01_v003c001/03_Not Specified_N/t01_v003c001_22_0001.sup"},
        UnitCase{"a sub-stream the list lacks", Entry::TitleSetOne, VobDomain::Titles,
                 DemuxMode::VobId, false, 3, 1, 0x2a, 1,
                 "VTS_01/Titles/t01_v003c001/SubStream_2A/t01_v003c001_2a_0001.sup"},
        UnitCase{"cells of a VobID share a folder", Entry::TitleSetOne, VobDomain::Titles,
                 DemuxMode::VobId, false, 2, 3, 0x20, 1,
                 "VTS_01/Titles/t01_v002x004/01_English_W/t01_v002c003_20_0001.sup"},
        UnitCase{"mode 0 gives every cell a folder", Entry::TitleSetOne, VobDomain::Titles,
                 DemuxMode::CellId, false, 2, 3, 0x20, 1,
                 "VTS_01/Titles/t01_v002c003/01_English_W/t01_v002c003_20_0001.sup"},
        UnitCase{"Main mode gives every cell a folder", Entry::TitleSetOne, VobDomain::Titles,
                 DemuxMode::VobId, true, 2, 3, 0x20, 1,
                 "VTS_01/Titles/t01_v002c003/01_English_W/t01_v002c003_20_0001.sup"}));

TEST(SubpictureFileNames, EntersEachVobIdFolderOnceIntoTheSubfolderLists) {
  testing::ScratchFolder project;
  const IfoEntry entry = TitleSetOne();
  const OutputNames names(entry, VobDomain::Titles, DemuxMode::VobId, nullptr);
  TitleSubfolderLists subfolders;
  subfolders.Add(2, "t01_v003c001s");  // already held by another title set's list
  SubpictureFileNames files(names, project.path(), TitleSetStreams(), false, subfolders);
  files.MakeSubpictureFileName(2, 1, 0x20, 1, false);
  files.MakeSubpictureFileName(2, 2, 0x21, 1, false);
  files.MakeSubpictureFileName(3, 1, 0x20, 1, false);
  files.MakeSubpictureFileName(2, 4, 0x20, 2, false);
  EXPECT_EQ(subfolders.Of(1), std::vector<std::string>{"t01_v002x004s"});
  EXPECT_EQ(subfolders.Of(2), std::vector<std::string>{"t01_v003c001s"});
  // Without being asked, no folder is made.
  EXPECT_TRUE(std::filesystem::is_empty(project.path()));
}

// A menu unit's bitmap lands in the menu folder itself, which no subfolder
// list names.
TEST(SubpictureFileNames, AMenuUnitLandsInTheMenuFolder) {
  testing::ScratchFolder project;
  const IfoEntry entry = TitleSetOne();
  const OutputNames names(entry, VobDomain::Menus, DemuxMode::VobId, nullptr);
  TitleSubfolderLists subfolders;
  SubpictureFileNames files(names, project.path(), TitleSetStreams(), false, subfolders);
  EXPECT_EQ(files.UnitOutputFolder(2, 1, 0x20), project.path() / "VTS_01" / "Menu");
  EXPECT_TRUE(subfolders.Of(1).empty());
}

}  // namespace
}  // namespace tarvella

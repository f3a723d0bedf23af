// SPDX-License-Identifier: GPL-2.0-or-later
// The VOB scanner over hand-made VOB files: the map it builds (cells,
// interleaving, angle blocks), the quick scan's jumps and its fallback, the
// file set it walks, its log lines, and the queries the demultiplexer asks.

#include "vob/vob_scanner.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/host_ports.h"
#include "media/frame_rate.h"
#include "support/recording_host.h"
#include "support/scratch_folder.h"
#include "vob/synthetic_vob.h"
#include "vob/vob_scanner_registry.h"

namespace tarvella::testing {
namespace {

struct RecordedLine {
  LogCategory category;
  std::string text;
  Colour colour;
};

// Keeps every log call in order; the text is copied because a string_view passed to the call need
// not outlive it.
class RecordingLog final : public LogSink {
 public:
  void LogMessage(LogCategory category, std::string_view text, Colour colour) override {
    lines.push_back({category, std::string(text), colour});
  }
  std::vector<std::string> Texts() const {
    std::vector<std::string> texts;
    for (const RecordedLine& line : lines) {
      texts.push_back(line.text);
    }
    return texts;
  }
  std::vector<RecordedLine> lines;
};

// Two different colours, so the tests can tell which report lines the scanner marks as
// interleaved.
constexpr Colour kScannerColour = colours::kTeal;
constexpr Colour kInterleavingColour = colours::kGreen;

// Sectors are counted within the file named by startFile and endFile, which default to 0 so
// single-file cases can leave them out.
struct ExpectedCell {
  std::uint32_t vobId;
  std::uint32_t cellId;
  std::uint32_t angle;
  std::uint64_t startSector;
  std::uint64_t endSector;
  std::size_t startFile = 0;
  std::size_t endFile = 0;
};

// The size is asserted first so that indexing both vectors stays in range; SCOPED_TRACE names the
// failing record.
void ExpectCells(const TVobScaut& scanner, const std::vector<ExpectedCell>& expected) {
  ASSERT_EQ(scanner.Cells().size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const TCellDistances& cell = scanner.Cells()[i];
    SCOPED_TRACE("cell record " + std::to_string(i));
    EXPECT_EQ(cell.vobId, expected[i].vobId);
    EXPECT_EQ(cell.cellId, expected[i].cellId);
    EXPECT_EQ(cell.angle, expected[i].angle);
    EXPECT_EQ(cell.startSector, expected[i].startSector);
    EXPECT_EQ(cell.endSector, expected[i].endSector);
    EXPECT_EQ(cell.startFile, expected[i].startFile);
    EXPECT_EQ(cell.endFile, expected[i].endFile);
  }
}

// These three results are what a quick scan must share with a full scan of the same files.
void ExpectSameMap(const TVobScaut& quick, const TVobScaut& full) {
  EXPECT_EQ(quick.Cells(), full.Cells());
  EXPECT_EQ(quick.Map().VobCellCounts(), full.Map().VobCellCounts());
  EXPECT_EQ(quick.Map().AngleTable(), full.Map().AngleTable());
}

class VobScannerTest : public ::testing::Test {
 protected:
  std::filesystem::path Write(const std::string& name, const SyntheticVob& vob) {
    const std::filesystem::path file = folder_.path() / name;
    vob.WriteTo(file);
    return file;
  }

  // The abort callback reads aborted_ through this, so a test can set the flag while the scan
  // runs, for example from the host's pump hook.
  TVobScaut Scan(const std::filesystem::path& first, bool full, int angleType = 0) {
    VobScanOptions options;
    options.fullScan = full;
    options.angleType = angleType;
    options.scannerColour = kScannerColour;
    options.interleavingColour = kInterleavingColour;
    options.aborted = [this] { return aborted_; };
    TVobScaut scanner(first);
    scanner.Scan(options, log_, progress_);
    return scanner;
  }

  // Scans quick and full; both must give the same map. Returns the quick one.
  TVobScaut ScanBoth(const std::filesystem::path& first, int angleType = 0) {
    // The full scan runs first, and its log is cleared, so CellLines and the log checks see only
    // the quick scan's lines.
    TVobScaut full = Scan(first, true, angleType);
    log_.lines.clear();
    TVobScaut quick = Scan(first, false, angleType);
    ExpectSameMap(quick, full);
    EXPECT_TRUE(quick.MapPrepared());
    return quick;
  }

  // The cell lines of the last scan's report (between "Prepare VOB Map..."
  // and "Finish VOB files scanning.").
  std::vector<RecordedLine> CellLines() const {
    std::vector<RecordedLine> cells;
    for (const RecordedLine& line : log_.lines) {
      // Only the per-cell lines of the report begin with this prefix.
      if (line.text.starts_with("VobID: ")) {
        cells.push_back(line);
      }
    }
    return cells;
  }

  ScratchFolder folder_;
  RecordingLog log_;
  RecordingHost host_;
  // Progress goes through host_, which records status texts, progress values and pump calls for
  // the tests to read.
  HostProgress progress_{host_};
  bool aborted_ = false;
};

TEST_F(VobScannerTest, FirstCellStartsTheFileEvenBehindOtherSectors) {
  // Sectors 0-2 are filler, cell 1 has VOBUs at 3-12 and 13-20, and cell 2 is at 21-32; cell 1's
  // record still starts at 0 and joins both VOBUs, ending at 20.
  const auto file =
      Write("VTS_01_1.VOB", SyntheticVob().Filler(3).Vobu(1, 1, 10).Vobu(1, 1, 8).Vobu(1, 2, 12));
  const TVobScaut scanner = ScanBoth(file);
  ExpectCells(scanner, {{1, 1, 0, 0, 20}, {1, 2, 0, 21, 32}});
  // The length counts both ends: 20 - 0 + 1 = 21, and 32 - 21 + 1 = 12.
  EXPECT_EQ(scanner.Cells()[0].length, 21u);
  EXPECT_EQ(scanner.Cells()[1].length, 12u);
  // Vobu sets each VOBU_EA to the VOBU's true end, so every quick-scan jump lands on the next
  // navigation pack and no fallback is needed.
  EXPECT_EQ(scanner.QuickScanFallbacks(), 0);
}

TEST_F(VobScannerTest, VobIdGoingBackMarksBothVobIdsInterleaved) {
  // The VobIDs run 1, 2, 4, 3; only the drop from 4 to 3 goes back, so only 4 and 3 get the
  // interleaved flag while 1 and 2 keep it off.
  const auto file =
      Write("VTS_01_1.VOB", SyntheticVob().Vobu(1, 1, 5).Vobu(2, 1, 5).Vobu(4, 1, 5).Vobu(3, 1, 5));
  const TVobScaut scanner = ScanBoth(file);
  EXPECT_EQ(scanner.Map().VobCellCounts(),
            (std::vector<VobCellCount>{
                {1, 1, 1, false}, {2, 1, 1, false}, {4, 1, 1, true}, {3, 1, 1, true}}));
  EXPECT_FALSE(scanner.Map().IsInterleaved(2, 1));
  EXPECT_TRUE(scanner.Map().IsInterleaved(4, 1));
  // Met once each: the VobIDs are woven, but no cell repeats.
  EXPECT_EQ(scanner.InterleaveCountOf(4), 0u);
}

TEST_F(VobScannerTest, AlternatingCellsAreCountedAndReportedAsInterleaving) {
  const auto file =
      Write("VTS_01_1.VOB", SyntheticVob().Vobu(1, 1, 4).Vobu(1, 2, 4).Vobu(1, 1, 4).Vobu(1, 2, 4));
  const TVobScaut scanner = ScanBoth(file);
  EXPECT_EQ(scanner.Map().VobCellCounts(),
            (std::vector<VobCellCount>{{1, 1, 2, true}, {1, 2, 2, true}}));
  // One record per cell: its first occurrence.
  ExpectCells(scanner, {{1, 1, 0, 0, 3}, {1, 2, 0, 4, 7}});
  // The two cells are met twice each, which gives 4, while the test above gives 0 when no cell
  // repeats.
  EXPECT_EQ(scanner.InterleaveCountOf(1), 4u);
  EXPECT_EQ(scanner.CellsOf(1), (std::vector<std::uint32_t>{1, 2}));
  const std::vector<RecordedLine> lines = CellLines();
  ASSERT_EQ(lines.size(), 2u);
  for (const RecordedLine& line : lines) {
    // The report shows each cell's count of 2 and uses the interleaving colour for both lines.
    EXPECT_NE(line.text.find("Interleaving: 2,"), std::string::npos) << line.text;
    EXPECT_EQ(line.colour, kInterleavingColour);
  }
}

// An angle block of VobIDs 2 and 3 woven behind the ordinary VobID 1.
SyntheticVob AngleBlock(bool seamless) {
  NavFields angle1;
  angle1.vobId = 2;
  NavFields angle2;
  angle2.vobId = 3;
  // Both angle VobIDs get the same two non-zero addresses, in the seamless table or in the
  // non-seamless one, and that choice sets the flag the scanner finds.
  for (NavFields* fields : {&angle1, &angle2}) {
    auto& addresses = seamless ? fields->seamlessAngles : fields->nonSeamlessAngles;
    addresses = {0x100, 0x200};
  }
  // Vobu returns a reference to the temporary builder; std::move lets the return take its bytes
  // without a copy, and the temporary lives until the full expression ends.
  return std::move(
      SyntheticVob().Vobu(1, 1, 6).Vobu(angle1, 4).Vobu(angle2, 4).Vobu(angle1, 4).Vobu(angle2, 4));
}

TEST_F(VobScannerTest, AngleBlockNumbersConsecutiveVobIds) {
  const TVobScaut scanner = ScanBoth(Write("VTS_01_1.VOB", AngleBlock(true)));
  // VobIDs 2 and 3 become angles 1 and 2 in order. Each angle's cell record covers only its first
  // VOBU, 6-9 and 10-13, while VobID 1 stays at angle 0.
  EXPECT_EQ(scanner.Map().AngleTable(), (std::vector<AngleEntry>{{2, 1, true}, {3, 2, true}}));
  ExpectCells(scanner, {{1, 1, 0, 0, 5}, {2, 1, 1, 6, 9}, {3, 1, 2, 10, 13}});
  EXPECT_EQ(scanner.AngleOf(1), 0u);
  EXPECT_EQ(scanner.AngleOf(3), 2u);
  const std::vector<RecordedLine> lines = CellLines();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].text,
            "VobID: 001,  CellID: 001,  Interleaving: 0,  Angle: 0,  LBA: 000000,  Angle "
            "Seamless: No");
  EXPECT_EQ(lines[0].colour, kScannerColour);
  // LBA prints the cell's start sector, 6, in six digits; met twice in the block, the angle cell
  // reports Interleaving: 2.
  EXPECT_EQ(lines[1].text,
            "VobID: 002,  CellID: 001,  Interleaving: 2,  Angle: 1,  LBA: 000006,  Angle "
            "Seamless: Yes");
  EXPECT_EQ(lines[1].colour, kInterleavingColour);
}

// From the cases below, angleType 0 keeps the flag found in the navigation packs, 1 forces
// seamless and 2 forces non-seamless.
struct AngleTypeCase {
  std::string name;
  bool seamlessBlock;
  int angleType;
  bool seamlessAnswer;   // AngleSeamlessOf after the scan
  const char* lineFlag;  // what the report line shows: the flag as found
};

class VobScannerAngleTypeTest : public VobScannerTest,
                                public ::testing::WithParamInterface<AngleTypeCase> {};

TEST_P(VobScannerAngleTypeTest, OptionOverridesTheTableButNotTheReport) {
  const AngleTypeCase& c = GetParam();
  const TVobScaut scanner =
      ScanBoth(Write("VTS_01_1.VOB", AngleBlock(c.seamlessBlock)), c.angleType);
  EXPECT_EQ(scanner.AngleSeamlessOf(2), c.seamlessAnswer);
  EXPECT_EQ(scanner.AngleSeamlessOf(3), c.seamlessAnswer);
  const std::vector<RecordedLine> lines = CellLines();
  ASSERT_EQ(lines.size(), 3u);
  // The report line shows the flag as read from the navigation packs, whatever angleType forces.
  EXPECT_TRUE(lines[1].text.ends_with(std::string("Angle Seamless: ") + c.lineFlag))
      << lines[1].text;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, VobScannerAngleTypeTest,
    ::testing::Values(AngleTypeCase{"SeamlessOriginal", true, 0, true, "Yes"},
                      AngleTypeCase{"SeamlessForcedNonSeamless", true, 2, false, "Yes"},
                      AngleTypeCase{"NonSeamlessOriginal", false, 0, false, "No"},
                      AngleTypeCase{"NonSeamlessForcedSeamless", false, 1, true, "No"}),
    [](const ::testing::TestParamInfo<AngleTypeCase>& param) { return param.param.name; });

// Damaged navigation data: the quick scan's jump does not land on the next
// navigation pack, so it reads that stretch sector by sector and still
// finds every cell the full scan finds.
struct BrokenChainCase {
  std::string name;
  SyntheticVob vob;
  std::vector<ExpectedCell> cells;
};

// The VobID stays at 1. The end address must be non-zero, because Vobu replaces a zero with the
// VOBU's true end.
NavFields WithEndAddress(std::uint8_t cellId, std::uint32_t endAddress) {
  NavFields fields;
  fields.cellId = cellId;
  fields.vobuEndAddress = endAddress;
  return fields;
}

class VobScannerBrokenChainTest : public VobScannerTest,
                                  public ::testing::WithParamInterface<BrokenChainCase> {};

TEST_P(VobScannerBrokenChainTest, QuickScanFallsBackAndMapsLikeTheFullScan) {
  const TVobScaut quick = ScanBoth(Write("VTS_01_1.VOB", GetParam().vob));
  // At least one jump must miss; ScanBoth has already checked that the quick map equals the full
  // one.
  EXPECT_GE(quick.QuickScanFallbacks(), 1);
  ExpectCells(quick, GetParam().cells);
}

// First case: the jump from 10 by 4 lands on filler at 15, short of 20. Second: the jump from 0 by
// 14 lands on filler at 15, past cell 2's navigation pack at 10, which is still found. Third: the
// jump from 10 by 30 leaves the file, which has 20 whole sectors and 1000 bytes more; cell 2 ends
// at 19, the last whole sector.
INSTANTIATE_TEST_SUITE_P(
    Cases, VobScannerBrokenChainTest,
    ::testing::Values(
        BrokenChainCase{
            "EndAddressShortOfTheVobuEnd",
            std::move(SyntheticVob().Vobu(1, 1, 10).Vobu(WithEndAddress(1, 4), 10).Vobu(1, 2, 10)),
            {{1, 1, 0, 0, 19}, {1, 2, 0, 20, 29}}},
        BrokenChainCase{
            "EndAddressIntoTheNextVobu",
            std::move(SyntheticVob().Vobu(WithEndAddress(1, 14), 10).Vobu(1, 2, 10).Vobu(1, 3, 10)),
            {{1, 1, 0, 0, 9}, {1, 2, 0, 10, 19}, {1, 3, 0, 20, 29}}},
        BrokenChainCase{
            "EndAddressPastTheEndOfACutFile",
            std::move(
                SyntheticVob().Vobu(1, 1, 10).Vobu(WithEndAddress(2, 30), 10).CutSector(1000)),
            {{1, 1, 0, 0, 9}, {1, 2, 0, 10, 19}}}),
    [](const ::testing::TestParamInfo<BrokenChainCase>& param) { return param.param.name; });

TEST_F(VobScannerTest, CellsCarryTheirSectorsWithinEachFileOfTheSet) {
  Write("VTS_01_1.VOB", SyntheticVob().Vobu(1, 1, 10).Vobu(1, 2, 10));
  Write("VTS_01_2.VOB", SyntheticVob().Vobu(1, 2, 5).Vobu(1, 3, 10));
  // Only the first file is named; the second is found as the next file of the set.
  const TVobScaut scanner = ScanBoth(folder_.path() / "VTS_01_1.VOB");
  ASSERT_EQ(scanner.Files().size(), 2u);
  EXPECT_EQ(scanner.Files()[1].filename(), "VTS_01_2.VOB");
  // Cell 2 runs on into the second file; cell 3 starts there.
  ExpectCells(scanner, {{1, 1, 0, 0, 9, 0, 0}, {1, 2, 0, 10, 4, 0, 1}, {1, 3, 0, 5, 14, 1, 1}});
  EXPECT_EQ(scanner.Cells()[1].length, 15u);
}

TEST_F(VobScannerTest, CellEndingWithItsFileKeepsThatEnd) {
  Write("VTS_01_1.VOB", SyntheticVob().Vobu(1, 1, 10));
  Write("VTS_01_2.VOB", SyntheticVob().Vobu(1, 2, 10));
  const TVobScaut scanner = ScanBoth(folder_.path() / "VTS_01_1.VOB");
  // The second file opens with a different cell, so cell 1 ends at the last sector of file 0 and
  // cell 2 starts again at sector 0 of file 1.
  ExpectCells(scanner, {{1, 1, 0, 0, 9, 0, 0}, {1, 2, 0, 0, 9, 1, 1}});
  EXPECT_EQ(scanner.Cells()[0].length, 10u);
}

TEST_F(VobScannerTest, MenuVobIsASetOfItsOwn) {
  const auto menu = Write("VTS_01_0.VOB", SyntheticVob().Vobu(1, 1, 4));
  Write("VTS_01_1.VOB", SyntheticVob().Vobu(1, 1, 4));
  // Scanning starts from the menu file, and VTS_01_1.VOB next to it is not added to the set.
  const TVobScaut scanner = ScanBoth(menu);
  ASSERT_EQ(scanner.Files().size(), 1u);
  EXPECT_EQ(scanner.Files()[0], menu);
}

TEST_F(VobScannerTest, MissingFileEndsTheScanWithoutAMap) {
  // No file was written. The log stops after its first line and no map is built.
  const TVobScaut scanner = Scan(folder_.path() / "VTS_01_1.VOB", false);
  EXPECT_FALSE(scanner.MapPrepared());
  EXPECT_EQ(log_.Texts(), (std::vector<std::string>{"Starting VOB files scanning..."}));
}

TEST_F(VobScannerTest, AbortStopsBetweenSectors) {
  const auto file = Write("VTS_01_1.VOB", SyntheticVob().Vobu(1, 1, 4).Vobu(1, 2, 4).Vobu(1, 3, 4));
  // The first pump sets the abort flag. A pump count of one shows that the scan stopped before
  // pumping again, with only the first cell recorded.
  host_.on_pump = [this] { aborted_ = true; };
  const TVobScaut scanner = Scan(file, true);
  EXPECT_EQ(host_.pump_count, 1);
  EXPECT_TRUE(scanner.WasAborted());
  ASSERT_EQ(scanner.Cells().size(), 1u);
}

TEST_F(VobScannerTest, ReportsTheScanInTheLogAndTheStatusBar) {
  // The file is written in lower case and reported in upper case.
  const auto file = Write("vts_01_1.vob", SyntheticVob().Vobu(7, 3, 4));
  Scan(file, false);
  EXPECT_EQ(log_.Texts(), (std::vector<std::string>{
                              "Starting VOB files scanning...",
                              "Scanning VOB file: VTS_01_1.VOB",
                              "Prepare VOB Map...",
                              "VobID: 007,  CellID: 003,  Interleaving: 0,  Angle: 0,  LBA: "
                              "000000,  Angle Seamless: No",
                              "Finish VOB files scanning.",
                          }));
  for (const RecordedLine& line : log_.lines) {
    EXPECT_EQ(line.category, LogCategory::Info);
    EXPECT_EQ(line.colour, kScannerColour);
  }
  ASSERT_EQ(host_.statuses.size(), 4u);
  EXPECT_EQ(host_.statuses[0].text, "Scanning VOB file: VTS_01_1.VOB");
  EXPECT_EQ(host_.statuses[1].text, "");
  EXPECT_EQ(host_.statuses[2].text, "");
  // Four sectors of 2048 bytes are 8192 bytes, which shows as 8 Kb; the final progress counts the
  // same four sectors.
  EXPECT_EQ(host_.statuses[3].text, "File size: 8 Kb");
  ASSERT_FALSE(host_.progress.empty());
  EXPECT_EQ(host_.progress.back().position, 4);
  EXPECT_EQ(host_.progress.back().maximum, 4);
}

TEST(ScanFileSizeTextTest, KilobytesUpTo1024ThenMegabytes) {
  EXPECT_EQ(ScanFileSizeText(0), "File size: 0 Kb");
  // Kilobytes are rounded down, and 1049599 bytes give 1024. One more byte, 1025 * 1024, switches
  // to megabytes, also rounded down to 1. Five gibibytes give 5 * 1024 = 5120 Mb.
  EXPECT_EQ(ScanFileSizeText(1025 * 1024 - 1), "File size: 1024 Kb");
  EXPECT_EQ(ScanFileSizeText(1025 * 1024), "File size: 1 Mb");
  EXPECT_EQ(ScanFileSizeText(std::uint64_t{5} << 30), "File size: 5120 Mb");
}

// Saves the global default frame rate and restores it on destruction, so later tests see the
// earlier rate even when an assertion ends this test early.
class DefaultFrameRateGuard {
 public:
  explicit DefaultFrameRateGuard(double rate) : previous_(DefaultFrameRate()) {
    SetDefaultFrameRate(rate);
  }
  ~DefaultFrameRateGuard() { SetDefaultFrameRate(previous_); }

 private:
  double previous_;
};

TEST_F(VobScannerTest, CellTimesComeFromTheFirstPresentationTimes) {
  const DefaultFrameRateGuard pal(kPalFrameRate);
  // Presentation times are in 90 kHz ticks, so 90 * 2000 is 2000 ms. Cell 2's second VOBU, at 3000
  // ms, does not move the cell's start.
  const auto file = Write("VTS_01_1.VOB", SyntheticVob()
                                              .Vobu(1, 1, 4, 0)
                                              .Vobu(1, 2, 4, 90 * 2000)
                                              .Vobu(1, 2, 4, 90 * 3000)
                                              .Vobu(1, 3, 4, 90 * 5040));
  const TVobScaut scanner = ScanBoth(file);
  EXPECT_EQ(scanner.CellStartMs(1, 2), 2000.0);
  // 5040 ms at PAL's 25 frames per second, 40 ms a frame, is 5 seconds and 1 frame. A cell that
  // was never found, such as 9, gives an empty time code.
  EXPECT_EQ(scanner.CellStartTime(1, 3), (TTimeCode{0, 0, 5, 1}));
  EXPECT_EQ(scanner.CellStartTime(1, 9), TTimeCode{});
  EXPECT_EQ(scanner.CellDuration(1, 1), (TTimeCode{0, 0, 2, 0}));
  // Cell 2 runs from 2000 ms to cell 3's start at 5040 ms: 3040 ms, which is 3 seconds and 1
  // frame.
  EXPECT_EQ(scanner.CellDuration(1, 2), (TTimeCode{0, 0, 3, 1}));
  // The last cell has no following start to measure against.
  EXPECT_EQ(scanner.CellDuration(1, 3), TTimeCode{});
  EXPECT_EQ(scanner.CellCountOf(1), 3u);
}

struct VobIdFileCase {
  std::string name;
  std::uint32_t vobId;
  std::size_t ifoCellCount;
  bool preDemuxSeamless;
  bool needed;
};

class VobScannerVobIdFileTest : public VobScannerTest,
                                public ::testing::WithParamInterface<VobIdFileCase> {};

TEST_P(VobScannerVobIdFileTest, NeedsVobIdFile) {
  const TVobScaut scanner = ScanBoth(Write("VTS_01_1.VOB", AngleBlock(true)));
  const VobIdFileCase& c = GetParam();
  EXPECT_EQ(scanner.NeedsVobIdFile(c.vobId, c.ifoCellCount, c.preDemuxSeamless), c.needed);
}

// VobID 1 with one cell in the IFO needs no file unless the IFO marks it seamless. It needs one
// when the IFO knows fewer cells than the scan found, and angle VobID 3 always needs one.
INSTANTIATE_TEST_SUITE_P(
    Cases, VobScannerVobIdFileTest,
    ::testing::Values(VobIdFileCase{"PlainCellNotSeamless", 1, 1, false, false},
                      VobIdFileCase{"PlainCellSeamlessInTheIfo", 1, 1, true, true},
                      VobIdFileCase{"IfoKnowsFewerCellsThanFound", 1, 0, false, true},
                      VobIdFileCase{"AngleVobId", 3, 1, false, true}),
    [](const ::testing::TestParamInfo<VobIdFileCase>& param) { return param.param.name; });

TEST(VobScannerRegistryTest, FilingReplacesAndReleasesTheSlotsScanner) {
  VobScannerRegistry registry;
  auto first = std::make_shared<const TVobScaut>("VTS_01_1.VOB");
  const std::weak_ptr<const TVobScaut> watch = first;
  // Moving first into the registry leaves the registry as its only owner, so replacing it there
  // must destroy it and expire watch.
  EXPECT_TRUE(registry.File(1, VobDomain::Titles, std::move(first)));
  auto second = std::make_shared<const TVobScaut>("VTS_01_1.VOB");
  EXPECT_TRUE(registry.File(1, VobDomain::Titles, second));
  EXPECT_TRUE(watch.expired());
  EXPECT_EQ(registry.Find(1, VobDomain::Titles), second);
  // A slot is keyed by number and domain, so the same number under Menus is still empty.
  EXPECT_EQ(registry.Find(1, VobDomain::Menus), nullptr);
  registry.Clear();
  EXPECT_EQ(registry.Find(1, VobDomain::Titles), nullptr);
}

TEST(VobScannerRegistryTest, EntriesPast99AreNotFiled) {
  VobScannerRegistry registry;
  auto scanner = std::make_shared<const TVobScaut>("VTS_01_0.VOB");
  EXPECT_TRUE(registry.File(99, VobDomain::Menus, scanner));
  // Numbers from 100 up and negative numbers are refused; a refused filing is not found
  // afterwards.
  EXPECT_FALSE(registry.File(100, VobDomain::Menus, scanner));
  EXPECT_FALSE(registry.File(-1, VobDomain::Menus, scanner));
  EXPECT_EQ(registry.Find(100, VobDomain::Menus), nullptr);
}

}  // namespace
}  // namespace tarvella::testing

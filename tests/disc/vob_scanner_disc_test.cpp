// SPDX-License-Identifier: GPL-2.0-or-later
// The VOB scanner and `tarvella scan` on the authored test discs: the cells
// the scanner finds in the VOB files must be the cells of the disc's own
// cell address tables as libdvdread reads them, whichever way it scans.

#include <dvdread/dvd_reader.h>
#include <dvdread/ifo_read.h>
#include <dvdread/ifo_types.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/cli/scan_command.h"
#include "engine/host_ports.h"
#include "support/recording_host.h"
#include "support/scratch_folder.h"
#include "test_discs.h"
#include "vob/scanner_nav_pack.h"
#include "vob/vob_input_file.h"
#include "vob/vob_scanner.h"
#include "vob/vob_set.h"

namespace tarvella::testing {
namespace {

// A cell as a cell address table gives it: sectors counted over the whole
// VOB set of its domain.
struct SetCell {
  std::uint32_t vobId = 0;
  std::uint32_t cellId = 0;
  std::uint64_t firstSector = 0;
  std::uint64_t lastSector = 0;
  friend bool operator==(const SetCell&, const SetCell&) = default;
};

std::ostream& operator<<(std::ostream& out, const SetCell& cell) {
  return out << "(v" << cell.vobId << " c" << cell.cellId << " " << cell.firstSector << "-"
             << cell.lastSector << ")";
}

// One domain with VOB files: its scan and its cell address table.
struct DomainCells {
  std::string name;  // "VTS_01_0 titles"
  std::filesystem::path firstVob;
  std::vector<SetCell> cellAddresses;
};

std::vector<SetCell> CellAddresses(const c_adt_t* table) {
  std::vector<SetCell> cells;
  if (table == nullptr || table->last_byte + 1 < C_ADT_SIZE) {
    return cells;
  }
  const std::size_t count = (table->last_byte + 1 - C_ADT_SIZE) / sizeof(cell_adr_t);
  for (std::size_t i = 0; i < count; ++i) {
    const cell_adr_t& cell = table->cell_adr_table[i];
    cells.push_back({cell.vob_id, cell.cell_id, cell.start_sector, cell.last_sector});
  }
  return cells;
}

struct DvdCloser {
  void operator()(dvd_reader_t* dvd) const { DVDClose(dvd); }
};
struct IfoCloser {
  void operator()(ifo_handle_t* ifo) const { ifoClose(ifo); }
};

// Every domain of the disc that has VOB files, with the cell address table
// libdvdread reads for it (VMGM_C_ADT, VTSM_C_ADT, VTS_C_ADT).
std::vector<DomainCells> DomainsOf(const std::filesystem::path& videoTs) {
  std::vector<DomainCells> domains;
  std::unique_ptr<dvd_reader_t, DvdCloser> dvd{DVDOpen(videoTs.parent_path().c_str())};
  if (!dvd) {
    ADD_FAILURE() << "libdvdread cannot open " << videoTs;
    return domains;
  }
  std::unique_ptr<ifo_handle_t, IfoCloser> vmg{ifoOpen(dvd.get(), 0)};
  if (!vmg) {
    ADD_FAILURE() << "libdvdread cannot read the VMG of " << videoTs;
    return domains;
  }
  const auto add = [&](std::string name, const std::filesystem::path& vob, const c_adt_t* table) {
    if (vob.empty()) {
      EXPECT_TRUE(CellAddresses(table).empty()) << name << " has cells but no VOB file";
      return;
    }
    domains.push_back({std::move(name), vob, CellAddresses(table)});
  };
  add("VIDEO_TS menus", MenuVobFile(videoTs / "VIDEO_TS.IFO"), vmg->menu_c_adt);
  for (int n = 1; n <= vmg->vmgi_mat->vmg_nr_of_title_sets; ++n) {
    std::unique_ptr<ifo_handle_t, IfoCloser> vts{ifoOpen(dvd.get(), n)};
    if (!vts) {
      ADD_FAILURE() << "libdvdread cannot read title set " << n;
      continue;
    }
    char ifoName[16];
    std::snprintf(ifoName, sizeof ifoName, "VTS_%02d_0.IFO", n);
    const std::filesystem::path ifo = videoTs / ifoName;
    add(std::string(ifoName) + " menus", MenuVobFile(ifo), vts->menu_c_adt);
    const std::vector<std::filesystem::path> titles = TitleVobFiles(ifo);
    add(std::string(ifoName) + " titles", titles.empty() ? std::filesystem::path() : titles[0],
        vts->vts_c_adt);
  }
  return domains;
}

TVobScaut ScanSet(const std::filesystem::path& firstVob, bool full) {
  struct NullLog final : LogSink {
    void LogMessage(LogCategory, std::string_view, Colour) override {}
  } log;
  RecordingHost host;
  VobScanOptions options;
  options.fullScan = full;
  TVobScaut scanner(firstVob);
  HostProgress progress(host);
  scanner.Scan(options, log, progress);
  EXPECT_TRUE(scanner.MapPrepared()) << firstVob;
  EXPECT_FALSE(scanner.ScanFailed()) << firstVob;
  return scanner;
}

// The scanner's cells with sectors counted over the whole set: a file's
// sectors follow those of the files before it.
std::vector<SetCell> SetCellsOf(const TVobScaut& scanner) {
  std::vector<std::uint64_t> offsets{0};
  for (const std::filesystem::path& file : scanner.Files()) {
    offsets.push_back(offsets.back() + std::filesystem::file_size(file) / kPackSize);
  }
  std::vector<SetCell> cells;
  for (const TCellDistances& cell : scanner.Cells()) {
    cells.push_back({cell.vobId, cell.cellId, offsets.at(cell.startFile) + cell.startSector,
                     offsets.at(cell.endFile) + cell.endSector});
  }
  return cells;
}

class ScannerOnIntactDiscTest : public ::testing::TestWithParam<const char*> {};

TEST_P(ScannerOnIntactDiscTest, CellsAreTheDiscsCellAddressTables) {
  const std::vector<DomainCells> domains = DomainsOf(TestDiscFolder(GetParam()));
  ASSERT_FALSE(domains.empty());
  for (const DomainCells& domain : domains) {
    SCOPED_TRACE(domain.name);
    ASSERT_FALSE(domain.cellAddresses.empty());
    EXPECT_EQ(SetCellsOf(ScanSet(domain.firstVob, false)), domain.cellAddresses);
  }
}

TEST_P(ScannerOnIntactDiscTest, QuickAndFullScansGiveTheSameMap) {
  for (const DomainCells& domain : DomainsOf(TestDiscFolder(GetParam()))) {
    SCOPED_TRACE(domain.name);
    const TVobScaut quick = ScanSet(domain.firstVob, false);
    const TVobScaut full = ScanSet(domain.firstVob, true);
    EXPECT_EQ(quick.Cells(), full.Cells());
    EXPECT_EQ(quick.Map().VobCellCounts(), full.Map().VobCellCounts());
    EXPECT_EQ(quick.Map().AngleTable(), full.Map().AngleTable());
    EXPECT_EQ(quick.QuickScanFallbacks(), 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Discs, ScannerOnIntactDiscTest, ::testing::Values("pal_4x3", "ntsc_16x9"));

std::filesystem::path DamagedTitleVob() {
  return TestDiscFolder("damaged_vob") / "VTS_01_1.VOB";
}

// The damaged disc's title VOB is cut off inside its last VOBU, whose end
// address then points past the end of the file.
TEST(ScannerOnDamagedDiscTest, CutOffVobFallsBackToTheFullScansMap) {
  const TVobScaut quick = ScanSet(DamagedTitleVob(), false);
  const TVobScaut full = ScanSet(DamagedTitleVob(), true);
  EXPECT_GE(quick.QuickScanFallbacks(), 1);
  EXPECT_EQ(quick.Cells(), full.Cells());
  ASSERT_FALSE(quick.Cells().empty());
  EXPECT_LT(quick.Cells().back().endSector,
            std::filesystem::file_size(DamagedTitleVob()) / kPackSize);
}

// The sector of the `index`-th navigation pack of a VOB file.
std::uint64_t NavPackSector(const std::filesystem::path& vob, int index) {
  VobInputFile input(vob);
  for (std::span<const std::uint8_t> pack = input.NextPack(); pack.size() == kPackSize;
       pack = input.NextPack()) {
    if (ReadScannerNavPack(pack) && index-- == 0) {
      return input.Sector() - 1;
    }
  }
  ADD_FAILURE() << vob << " has too few navigation packs";
  return 0;
}

// A copy of the PAL disc's title VOB whose fifth navigation pack claims a
// VOBU half as long as it is: the quick scan's jump lands inside the VOBU.
TEST(ScannerOnDamagedDiscTest, EndAddressIntoTheVobuFallsBackToTheSameMap) {
  const std::filesystem::path intact = TestDiscFolder("pal_4x3") / "VTS_01_1.VOB";
  ScratchFolder folder;
  const std::filesystem::path damaged = folder.path() / "VTS_01_1.VOB";
  std::filesystem::copy_file(intact, damaged);
  const std::uint64_t nav = NavPackSector(intact, 4);
  {
    std::fstream file(damaged, std::ios::in | std::ios::out | std::ios::binary);
    const std::streamoff endAddress = static_cast<std::streamoff>(nav * kPackSize + 1031 + 8);
    file.seekg(endAddress);
    std::uint8_t bytes[4];
    file.read(reinterpret_cast<char*>(bytes), 4);
    const std::uint32_t half = ((std::uint32_t{bytes[2]} << 8) | bytes[3]) / 2;
    const char patched[4] = {0, 0, static_cast<char>(half >> 8), static_cast<char>(half & 0xFF)};
    file.seekp(endAddress);
    file.write(patched, 4);
  }
  const TVobScaut quick = ScanSet(damaged, false);
  EXPECT_EQ(quick.QuickScanFallbacks(), 1);
  EXPECT_EQ(quick.Cells(), ScanSet(damaged, true).Cells());
  EXPECT_EQ(quick.Cells(), ScanSet(intact, false).Cells());
}

struct ScanRun {
  int status = 0;
  std::string out;
  std::string err;
};

ScanRun RunScanOn(const std::filesystem::path& source, bool full,
                  Verbosity verbosity = Verbosity::Normal) {
  std::ostringstream out;
  std::ostringstream err;
  const int status =
      RunScan({.source = source, .json = true, .full = full, .verbosity = verbosity}, out, err);
  return {status, out.str(), err.str()};
}

class ScanCommandOnDiscTest : public ::testing::TestWithParam<const char*> {};

TEST_P(ScanCommandOnDiscTest, JsonMapsEveryDomainLikeTheCellAddressTables) {
  const std::filesystem::path videoTs = TestDiscFolder(GetParam());
  const std::vector<DomainCells> domains = DomainsOf(videoTs);
  for (const bool full : {false, true}) {
    SCOPED_TRACE(full ? "full scan" : "quick scan");
    const ScanRun run = RunScanOn(videoTs, full);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("Finish VOB files scanning."), std::string::npos);
    const nlohmann::json report = nlohmann::json::parse(run.out);
    EXPECT_EQ(report.at("schemaVersion"), 1);
    ASSERT_EQ(report.at("domains").size(), domains.size());
    for (std::size_t d = 0; d < domains.size(); ++d) {
      SCOPED_TRACE(domains[d].name);
      const nlohmann::json& domain = report["domains"][d];
      EXPECT_EQ(domain.at("files").at(0), domains[d].firstVob.filename().string());
      const std::string expectedDomain = domains[d].name.ends_with("menus") ? "menus" : "titles";
      EXPECT_EQ(domain.at("domain"), expectedDomain);
      // Every test disc's sets are one file each: sectors are set sectors.
      std::vector<SetCell> cells;
      for (const nlohmann::json& cell : domain.at("cells")) {
        cells.push_back(
            {cell.at("vobId"), cell.at("cellId"), cell.at("startSector"), cell.at("endSector")});
        EXPECT_FALSE(cell.at("interleaved").get<bool>());
        EXPECT_EQ(cell.at("angle"), 0);
        EXPECT_TRUE(cell.at("firstPtmMs").is_number_float());
      }
      EXPECT_EQ(cells, domains[d].cellAddresses);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Discs, ScanCommandOnDiscTest, ::testing::Values("pal_4x3", "ntsc_16x9"));

// The report lists every cell: the scanner's line per cell reaches stderr
// only with -v, and -q leaves nothing but warnings there.
TEST(ScanCommandVerbosityTest, TheLinePerCellIsLoggedOnlyWhenVerbose) {
  const std::filesystem::path videoTs = TestDiscFolder("pal_4x3");
  const std::string cellLine = "VobID: 001,  CellID: 004,  Interleaving: 0";
  const ScanRun normal = RunScanOn(videoTs, false);
  EXPECT_EQ(normal.err.find(cellLine), std::string::npos) << normal.err;
  EXPECT_NE(normal.err.find("Scanning VOB file: VTS_01_1.VOB"), std::string::npos) << normal.err;

  const ScanRun verbose = RunScanOn(videoTs, false, Verbosity::Verbose);
  EXPECT_NE(verbose.err.find(cellLine), std::string::npos) << verbose.err;

  const ScanRun quiet = RunScanOn(videoTs, false, Verbosity::Quiet);
  EXPECT_EQ(quiet.err, "");
  EXPECT_EQ(quiet.out, normal.out);
}

// A title VOB that is not there as a file, or holds less than the IFO
// describes: the titles domain is listed as incomplete with what is wrong,
// and the command fails, whatever stands in the file's place.
TEST(ScanCommandOnIncompleteSourceTest, ATitleSetShortOfItsVobIsIncomplete) {
  namespace fs = std::filesystem;
  struct Case {
    const char* name;
    void (*damage)(const fs::path& vob);
    const char* problem;
  };
  const Case cases[] = {
      {"missing", [](const fs::path& vob) { fs::remove(vob); }, "VTS_01_1.VOB is missing"},
      {"folder",
       [](const fs::path& vob) {
         fs::remove(vob);
         fs::create_directory(vob);
       },
       "VTS_01_1.VOB is a folder"},
      {"fifo",
       [](const fs::path& vob) {
         fs::remove(vob);
         ASSERT_EQ(::mkfifo(vob.c_str(), 0600), 0);
       },
       "VTS_01_1.VOB is not a regular file"},
      {"link that loops",
       [](const fs::path& vob) {
         fs::remove(vob);
         fs::create_symlink(vob.filename(), vob);
       },
       "VTS_01_1.VOB is a symbolic link that loops"},
      {"zero length", [](const fs::path& vob) { fs::resize_file(vob, 0); },
       "sectors 0-1107 that the IFO describes are missing"},
      {"cut to a third", [](const fs::path& vob) { fs::resize_file(vob, 369 * 2048 + 1000); },
       "sectors 369-1107 that the IFO describes are missing (VobID 1 CellID 1, VobID 1 CellID 2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchFolder folder;
    fs::copy(TestDiscFolder("pal_4x3"), folder.path());
    c.damage(folder.path() / "VTS_01_1.VOB");

    const ScanRun run = RunScanOn(folder.path(), false);
    EXPECT_EQ(run.status, 1) << run.err;
    const nlohmann::json report = nlohmann::json::parse(run.out);
    const nlohmann::json& titles = report.at("domains").back();
    EXPECT_EQ(titles.at("domain"), "titles");
    EXPECT_FALSE(titles.at("complete").get<bool>());
    const std::string problems = titles.at("problems").dump();
    EXPECT_NE(problems.find(c.problem), std::string::npos) << problems;
    // The menus are whole.
    EXPECT_TRUE(report.at("domains").front().at("complete").get<bool>());
    EXPECT_TRUE(report.at("domains").front().at("problems").empty());
  }
}

}  // namespace
}  // namespace tarvella::testing

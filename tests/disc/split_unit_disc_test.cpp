// SPDX-License-Identifier: GPL-2.0-or-later
// Title subtitle units written one file each and turned into bitmaps, on a
// disc whose units take several packets: a VOB set split inside a unit, and
// unit files written without an open file (MemoryManager 2), give the
// bitmaps of the intact disc written the ordinary way.

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "app/cli/convert_command.h"
#include "app/cli/exit_status.h"
#include "support/config_folder.h"
#include "support/scratch_folder.h"
#include "support/spuunmux_oracle.h"
#include "test_discs.h"

namespace tarvella::testing {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t kSector = 2048;
constexpr std::uint8_t kSubStream = 0x20;

// The first sector that holds a packet of the sub-stream without a PTS: a
// unit goes on there from an earlier sector.
std::optional<std::size_t> FirstContinuationSector(const OracleBytes& vob) {
  for (std::size_t sector = 0; (sector + 1) * kSector <= vob.size(); ++sector) {
    const std::uint8_t* pack = vob.data() + sector * kSector;
    std::size_t at = 14 + (pack[13] & 7);
    while (at + 9 < kSector && pack[at] == 0 && pack[at + 1] == 0 && pack[at + 2] == 1) {
      const std::size_t length = static_cast<std::size_t>(pack[at + 4] << 8 | pack[at + 5]);
      const std::size_t subStreamAt = at + 9 + pack[at + 8];
      const bool hasPts = (pack[at + 7] & 0x80) != 0;
      if (pack[at + 3] == 0xBD && subStreamAt < kSector && pack[subStreamAt] == kSubStream &&
          !hasPts) {
        return sector;
      }
      at += 6 + length;
    }
  }
  return std::nullopt;
}

void WriteBytes(const fs::path& file, const OracleBytes& bytes, std::size_t from, std::size_t to) {
  std::ofstream out(file, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data() + from),
            static_cast<std::streamsize>(to - from));
}

// A copy of the disc whose VTS_01_1.VOB is cut in two at `sector`; the
// IFO addresses count over the whole set, so the copy is the same disc.
fs::path SplitCopy(const fs::path& disc, const fs::path& folder, std::size_t sector) {
  const fs::path copy = folder / "VIDEO_TS";
  fs::create_directories(copy);
  fs::copy(disc, copy, fs::copy_options::recursive);
  const OracleBytes vob = ReadAll(disc / "VTS_01_1.VOB");
  WriteBytes(copy / "VTS_01_1.VOB", vob, 0, sector * kSector);
  WriteBytes(copy / "VTS_01_2.VOB", vob, sector * kSector, vob.size());
  return copy;
}

struct TitleOutput {
  // By their path below the titles folder.
  std::map<fs::path, OracleBytes> bitmaps;
  std::vector<fs::path> leftOverSup;
};

TitleOutput ConvertTitles(const fs::path& source, const fs::path& project, int memoryManager) {
  std::ostringstream out;
  std::ostringstream err;
  const int status =
      RunConvert({.source = source,
                  .destination = project,
                  .settings = {"TitleMakeSup=0", "MemoryManager=" + std::to_string(memoryManager)}},
                 out, err);
  EXPECT_EQ(status, kExitSuccess) << err.str();
  TitleOutput output;
  const fs::path titles = project / "VTS_01" / "Titles";
  for (const auto& entry : fs::recursive_directory_iterator(titles)) {
    if (entry.path().extension() == ".bmp") {
      output.bitmaps[fs::relative(entry.path(), titles)] = ReadAll(entry.path());
    } else if (entry.path().extension() == ".sup") {
      output.leftOverSup.push_back(entry.path());
    }
  }
  return output;
}

struct SplitCase {
  const char* name;
  bool split;
  int memoryManager;
};

void PrintTo(const SplitCase& test, std::ostream* out) {
  *out << test.name;
}

class SplitUnitDiscTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitUnitDiscTest, GivesTheBitmapsOfTheIntactDisc) {
  const SplitCase& test = GetParam();
  ConfigFolder config;
  RuntimeFolder runtime;
  ScratchFolder scratch;
  const fs::path disc = TestDiscFolder("large_subtitles");
  const OracleBytes vob = ReadAll(disc / "VTS_01_1.VOB");
  const std::size_t units = ExtractUnits(vob, kSubStream).size();
  ASSERT_GE(units, 2u);

  const TitleOutput intact = ConvertTitles(disc, scratch.path() / "intact", 1);
  EXPECT_EQ(intact.bitmaps.size(), units);
  EXPECT_TRUE(intact.leftOverSup.empty());

  fs::path source = disc;
  if (test.split) {
    const std::optional<std::size_t> sector = FirstContinuationSector(vob);
    ASSERT_TRUE(sector) << "the disc has a unit of several packets";
    source = SplitCopy(disc, scratch.path() / "split", *sector);
  }
  const TitleOutput ours = ConvertTitles(source, scratch.path() / "project", test.memoryManager);
  EXPECT_TRUE(ours.leftOverSup.empty()) << ::testing::PrintToString(ours.leftOverSup);
  ASSERT_EQ(ours.bitmaps.size(), intact.bitmaps.size());
  for (const auto& [name, bytes] : intact.bitmaps) {
    SCOPED_TRACE(name.string());
    ASSERT_TRUE(ours.bitmaps.contains(name));
    EXPECT_TRUE(ours.bitmaps.at(name) == bytes) << "the bitmaps differ";
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, SplitUnitDiscTest,
                         ::testing::Values(SplitCase{"SplitInsideAUnit", true, 1},
                                           SplitCase{"NoOpenUnitFile", false, 2},
                                           SplitCase{"SplitInsideAUnitNoOpenUnitFile", true, 2}),
                         [](const ::testing::TestParamInfo<SplitCase>& param) {
                           return std::string(param.param.name);
                         });

}  // namespace
}  // namespace tarvella::testing

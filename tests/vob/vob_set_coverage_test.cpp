// SPDX-License-Identifier: GPL-2.0-or-later
// What keeps a VOB file from being read, and the damage record of a run.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/scratch_folder.h"
#include "vob/source_damage.h"
#include "vob/vob_set.h"

namespace tarvella {
namespace {

namespace fs = std::filesystem;

// Writes size zero bytes; the temporary stream closes the file at the end of the statement.
void WriteBytes(const fs::path& file, std::size_t size) {
  std::ofstream(file, std::ios::binary) << std::string(size, '\0');
}

TEST(VobFileProblemTest, NamesWhatStandsWhereTheFileShouldBe) {
  struct Case {
    const char* name;
    void (*make)(const fs::path& file);
    const char* problem;
  };
  // Each case makes whatever stands at the VOB path. The regular-file cases, empty or not, expect
  // no problem text.
  const Case cases[] = {
      {"regular file", [](const fs::path& file) { WriteBytes(file, 2048); }, ""},
      {"regular file in lower case",
       [](const fs::path& file) { WriteBytes(file.parent_path() / "vts_01_1.vob", 2048); }, ""},
      {"empty file", [](const fs::path& file) { WriteBytes(file, 0); }, ""},
      {"nothing", [](const fs::path&) {}, "is missing"},
      {"folder", [](const fs::path& file) { fs::create_directory(file); }, "is a folder"},
#ifndef _WIN32
      // Windows has no named pipes in its file system, and symbolic links
      // there need a privilege that ordinary users lack.
      {"fifo", [](const fs::path& file) { ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); },
       "is not a regular file"},
      {"link to itself", [](const fs::path& file) { fs::create_symlink(file.filename(), file); },
       "is a symbolic link that loops"},
      {"link to nothing", [](const fs::path& file) { fs::create_symlink("gone.VOB", file); },
       "is a symbolic link to nothing"},
#endif
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh folder for each case keeps a folder, pipe or link from one case out of the next.
    testing::ScratchFolder folder;
    const fs::path file = folder.path() / "VTS_01_1.VOB";
    c.make(file);
    EXPECT_EQ(VobFileProblem(file), c.problem);
  }
}

TEST(SourceDamageTest, NeighbouringUnparsableSectorsJoinIntoOneRange) {
  SourceDamage damage;
  EXPECT_FALSE(damage.Any());
  const DamagedSegment cell1{1, VobDomain::Titles, 1, 1};
  const DamagedSegment cell2{1, VobDomain::Titles, 1, 2};
  // Sectors 400 to 407 come one at a time, the first four in cell 1 and the rest in cell 2.
  // Neighbouring sectors of the same file join into one item that lists both segments.
  for (std::uint64_t sector = 400; sector <= 407; ++sector) {
    damage.UnparsableSectors("VTS_01_1.VOB", sector, sector, sector < 404 ? cell1 : cell2);
  }
  // Sector 900 is not next to 407, so it becomes a separate item; having no segment, it lists
  // none.
  damage.UnparsableSectors("VTS_01_1.VOB", 900, 900, std::nullopt);
  damage.UnparsableSectors("VTS_01_2.VOB", 3, 3, cell2);
  // A missing file is recorded as its own kind of item, after the sector ranges.
  damage.MissingFile("VTS_01_3.VOB", "is missing", {cell2});
  ASSERT_TRUE(damage.Any());

  const std::vector<DamageItem> items = damage.Items();
  ASSERT_EQ(items.size(), 4u);
  EXPECT_EQ(items[0].file, "VTS_01_1.VOB");
  EXPECT_EQ(items[0].sectors, (std::pair<std::uint64_t, std::uint64_t>{400, 407}));
  EXPECT_EQ(items[0].segments, (std::vector<DamagedSegment>{cell1, cell2}));
  EXPECT_EQ(items[1].sectors, (std::pair<std::uint64_t, std::uint64_t>{900, 900}));
  EXPECT_TRUE(items[1].segments.empty());
  EXPECT_EQ(items[2].file, "VTS_01_2.VOB");
  EXPECT_EQ(items[3].kind, DamageKind::MissingFile);

  // Clear empties the record, so Any turns false again.
  damage.Clear();
  EXPECT_FALSE(damage.Any());
}

}  // namespace
}  // namespace tarvella

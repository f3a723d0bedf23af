// SPDX-License-Identifier: GPL-2.0-or-later
#include "vob/vob_input_file.h"

#include <gtest/gtest.h>

#include <fstream>
#include <vector>

#include "support/scratch_folder.h"
#include "vob/vob_exception.h"

namespace tarvella {
namespace {

// Each test writes into its own scratch folder, and every call to Write replaces the same
// VTS_01_1.VOB there.
class VobInputFileTest : public ::testing::Test {
 protected:
  // A file of `packs` whole packs, each filled with its own number, and a
  // tail of `tail` bytes.
  std::filesystem::path Write(std::size_t packs, std::size_t tail) {
    const auto file = scratch.path() / "VTS_01_1.VOB";
    std::ofstream out(file, std::ios::binary);
    for (std::size_t i = 0; i < packs; ++i) {
      // Every byte of pack i holds i, so a pack read back tells its position; the tests stay well
      // below 256 packs, where the char cast would wrap.
      const std::vector<char> pack(kPackSize, static_cast<char>(i));
      out.write(pack.data(), static_cast<std::streamsize>(pack.size()));
    }
    const std::vector<char> rest(tail, 'T');
    out.write(rest.data(), static_cast<std::streamsize>(rest.size()));
    return file;
  }

  testing::ScratchFolder scratch;
};

TEST_F(VobInputFileTest, PacksComeInOrderAcrossBlocksAndTheTailComesLast) {
  // With two packs per block the five packs fall into blocks {0,1}, {2,3} and {4}, so reading in
  // order crosses two block boundaries before reaching the 100-byte tail.
  VobInputFile input(Write(5, 100), {}, /*packsPerBlock=*/2);
  EXPECT_EQ(input.Size(), 5 * kPackSize + 100);
  // The tail is not a whole pack, so it counts in Size but not in SectorCount.
  EXPECT_EQ(input.SectorCount(), 5u);
  for (std::uint8_t i = 0; i < 5; ++i) {
    const auto pack = input.NextPack();
    ASSERT_EQ(pack.size(), kPackSize);
    EXPECT_EQ(pack.front(), i);
    EXPECT_EQ(pack.back(), i);
  }
  const auto tail = input.NextPack();
  ASSERT_EQ(tail.size(), 100u);
  EXPECT_EQ(tail.front(), 'T');
  EXPECT_TRUE(input.NextPack().empty());
  EXPECT_FALSE(input.ReadFailed());
}

TEST_F(VobInputFileTest, SeekSectorGoesBackAndForth) {
  // Four packs per block puts packs 0 to 3 in the first block and packs 4 and 5 in the second.
  VobInputFile input(Write(6, 0), {}, /*packsPerBlock=*/4);
  input.SeekSector(5);
  EXPECT_EQ(input.NextPack().front(), 5);
  input.SeekSector(1);  // into a block read before
  EXPECT_EQ(input.NextPack().front(), 1);
  // Sector reports the next sector to be read: one past the pack just returned.
  EXPECT_EQ(input.Sector(), 2u);
  // Seeking to 6, one past the last pack, does not throw; the read after it returns an empty pack.
  input.SeekSector(6);
  EXPECT_TRUE(input.NextPack().empty());
}

TEST_F(VobInputFileTest, AFileThatCannotBeOpenedThrows) {
  EXPECT_THROW(VobInputFile(scratch.path() / "VTS_01_9.VOB"), EVOBException);
  EXPECT_THROW(VobInputFile(scratch.path()), EVOBException);
}

}  // namespace
}  // namespace tarvella

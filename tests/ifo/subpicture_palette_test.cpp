// SPDX-License-Identifier: GPL-2.0-or-later
#include "ifo/subpicture_palette.h"

#include <gtest/gtest.h>

#include "ifo/ifo_entry.h"

namespace tarvella {
namespace {

// The cases pin the edges of each snap window: 62 and 66 become 64 while 61 and 67 stay, 126 and
// 130 become 128, 190 and 194 become 192, 252 and up become 255, and 1 or less becomes 0 while 2
// stays.
TEST(SnapColourComponentTest, ClampsAndSnapsToTheCommonValues) {
  const struct {
    long value;
    int snapped;
  } cases[] = {{-5, 0},    {0, 0},     {1, 0},     {2, 2},     {61, 61},   {62, 64},
               {66, 64},   {67, 67},   {126, 128}, {130, 128}, {131, 131}, {189, 189},
               {190, 192}, {194, 192}, {195, 195}, {251, 251}, {252, 255}, {300, 255}};
  for (const auto& c : cases) {
    EXPECT_EQ(SnapColourComponent(c.value), c.snapped) << c.value;
  }
}

// The leading member is left 0 and the next three take Y, Cr and Cb, in PaletteEntry's member
// order.
PaletteEntry Ycrcb(std::uint8_t y, std::uint8_t cr, std::uint8_t cb) {
  return {0, y, cr, cb};
}

// Entries 4 to 15 stay all zero and so keep the default colours; only the four set entries are
// checked.
TEST(ConvertPgcPaletteTest, ConvertsStudioRangeColours) {
  std::array<PaletteEntry, 16> pgc{};
  pgc[0] = Ycrcb(235, 128, 128);  // white
  pgc[1] = Ycrcb(16, 128, 128);   // black
  pgc[2] = Ycrcb(81, 240, 90);    // red
  pgc[3] = Ycrcb(125, 128, 128);  // grey: 127.4 rounds to 127, then snaps to 128
  const RgbPalette rgb = ConvertPgcPalette(pgc, DefaultSubpicturePalette());
  EXPECT_EQ(rgb[0], (RgbColour{255, 255, 255}));
  EXPECT_EQ(rgb[1], (RgbColour{0, 0, 0}));
  EXPECT_EQ(rgb[2], (RgbColour{255, 0, 0}));
  EXPECT_EQ(rgb[3], (RgbColour{128, 128, 128}));
}

// pgc{} zeroes all 16 entries, so entries 1 to 15 must come back as the colours of the palette
// passed in, here the default one.
TEST(ConvertPgcPaletteTest, AnAllZeroEntryKeepsTheCurrentColour) {
  std::array<PaletteEntry, 16> pgc{};
  pgc[0] = Ycrcb(235, 128, 128);
  const RgbPalette rgb = ConvertPgcPalette(pgc, DefaultSubpicturePalette());
  for (std::size_t i = 1; i < 16; ++i) {
    EXPECT_EQ(rgb[i], DefaultSubpicturePalette()[i]) << i;
  }
}

TEST(CurrentPaletteOfTest, TheLastTitleSetMenuWins) {
  IfoSet set;
  set.entries.resize(3);
  auto addMenu = [&](std::size_t entry, std::uint8_t y) {
    MenuLanguageUnit unit;
    unit.pgcs.emplace_back();
    unit.pgcs.back().pgc.palette[5] = Ycrcb(y, 128, 128);
    set.entries[entry].vts.menus.units.push_back(unit);
  };
  // The VMG's menus do not count.
  MenuLanguageUnit vmgUnit;
  // Y 100 at index 5 would give a grey; the black expected below shows this unit was not used.
  vmgUnit.pgcs.emplace_back();
  vmgUnit.pgcs.back().pgc.palette[5] = Ycrcb(100, 128, 128);
  set.entries[0].vmg.menus.units.push_back(vmgUnit);
  addMenu(1, 235);
  addMenu(2, 16);
  // Pushed after entry 2's menu unit, so if an empty unit reset the palette, index 5 would not end
  // up black.
  set.entries[2].vts.menus.units.emplace_back();  // a unit without menus changes nothing

  const RgbPalette palette = CurrentPaletteOf(set);
  EXPECT_EQ(palette[5], (RgbColour{0, 0, 0}));
  // No menu set index 4, so its all-zero entries keep the default colour.
  EXPECT_EQ(palette[4], DefaultSubpicturePalette()[4]);
}

}  // namespace
}  // namespace tarvella

// SPDX-License-Identifier: GPL-2.0-or-later
#include "vob/nav_pack.h"

#include <gtest/gtest.h>

#include "media/clock_90khz.h"
#include "vob/pack_builder.h"

namespace tarvella {
namespace {

using testing::Bytes;

void PutBe(Bytes& bytes, std::size_t at, std::uint32_t value, std::size_t width) {
  for (std::size_t i = 0; i < width; ++i) {
    bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * (width - 1 - i)));
  }
}

// A PCI as a menu VOBU carries it: 979 bytes after the sub-stream number.
Bytes MenuPci() {
  Bytes pci(979, 0);
  PutBe(pci, 0, 0x00012345, 4);    // NV_PCK_LBN
  PutBe(pci, 8, 0x01020304, 4);    // VOBU_UOP_CTL
  PutBe(pci, 12, 90000, 4);        // VOBU_S_PTM: 1 s
  PutBe(pci, 16, 135000, 4);       // VOBU_E_PTM: 1.5 s
  PutBe(pci, 24, 0x01593045, 4);   // C_ELTM 01:59:30, frame byte 0x45 (rate bits 01)
  PutBe(pci, 96, 0x0001, 2);       // HLI_SS
  PutBe(pci, 98, 0x00112233, 4);   // HLI_S_PTM
  PutBe(pci, 102, 0x00445566, 4);  // HLI_E_PTM
  pci[110] = 0b0010'0101;          // two groups, group 1 display type 5
  pci[111] = 0b0110'0011;          // group 2 type 6, group 3 type 3
  pci[118] = 0x9A;                 // first selection colour byte
  pci[142] = 0x7B;                 // first byte of button 1
  pci[789] = 0x5C;                 // last byte of button 36
  pci[800] = 0xEE;                 // past the button table: not kept
  return pci;
}

TEST(ConvertedPciTest, KeepsTheOnDiscLayoutWithTheConvertedFields) {
  const auto converted = ConvertedPci::FromPci(MenuPci());
  ASSERT_TRUE(converted);
  EXPECT_EQ(converted->NvPackLbn(), 0x00012345u);
  EXPECT_EQ(converted->Bytes()[0], 0x45);  // now little-endian
  EXPECT_EQ(converted->UserOperations(), 0x01020304u);
  EXPECT_DOUBLE_EQ(PtmToMs(converted->VobuStartPtm()), 1000.0);
  EXPECT_DOUBLE_EQ(PtmToMs(converted->VobuEndPtm()), 1500.0);
  EXPECT_EQ(converted->VobuStartTicks(), 90000u);
  EXPECT_EQ(converted->CellElapsed(), (TTimeCode{1, 59, 30, 5}));
  EXPECT_EQ(converted->HighlightStatus(), 1);
  EXPECT_EQ(converted->Bytes()[96], 1);  // little-endian too
  EXPECT_EQ(PtmToMs(converted->HighlightStartPtm()), 0x00112233 / 90.0);
  EXPECT_EQ(PtmToMs(converted->HighlightEndPtm()), 0x00445566 / 90.0);
  EXPECT_EQ(converted->ButtonGroupCount(), 2);
  EXPECT_EQ(converted->Bytes()[111], 0);
  EXPECT_EQ(converted->Group1DisplayType(), 5);
  EXPECT_EQ(converted->Group2DisplayType(), 6);
  EXPECT_EQ(converted->Bytes()[118], 0x9A);
  EXPECT_EQ(converted->Bytes()[142], 0x7B);
  EXPECT_EQ(converted->Bytes()[789], 0x5C);
}

TEST(ConvertedPciTest, APciShorterThanTheButtonTableIsNotConverted) {
  Bytes pci = MenuPci();
  pci.resize(789);
  EXPECT_FALSE(ConvertedPci::FromPci(pci));
  EXPECT_EQ(ConvertedPci{}.NvPackLbn(), 0u);
}

TEST(DsiTest, DecodesVobIdCellIdAndElapsedTime) {
  Bytes dsi(1017, 0);
  PutBe(dsi, 8, 0x1F3, 4);        // VOBU_EA
  PutBe(dsi, 24, 0x0102, 2);      // VOBU_VOB_IDN
  dsi[26] = 0xFF;                 // reserved
  dsi[27] = 7;                    // VOBU_C_IDN
  PutBe(dsi, 28, 0x00011224, 4);  // C_ELTM 00:01:12.24
  const auto fields = DecodeDsi(dsi);
  ASSERT_TRUE(fields);
  EXPECT_EQ(*fields, (DsiFields{0x0102, 7, TTimeCode{0, 1, 12, 24}, 0x1F3}));

  dsi.resize(31);
  EXPECT_FALSE(DecodeDsi(dsi));
}

}  // namespace
}  // namespace tarvella

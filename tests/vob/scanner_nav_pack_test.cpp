// SPDX-License-Identifier: GPL-2.0-or-later
// The scanner's own reading of navigation packs: which sectors count as one
// and which fields it takes from them.

#include "vob/scanner_nav_pack.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "vob/synthetic_vob.h"

namespace tarvella::testing {
namespace {

TEST(ScannerNavPackTest, ReadsTheFieldsTheMapNeeds) {
  NavFields fields;
  fields.vobId = 0x1234;
  fields.cellId = 0x56;
  fields.vobuEndAddress = 0x00012345;
  fields.startPtm = 0x89ABCDEF;
  fields.navPackLbn = 777;
  fields.seamlessAngles = {11, 22, 33};
  fields.nonSeamlessAngles = {44, 55};

  // NavSector builds a full sector from the fields, and ReadScannerNavPack reads them back.
  const auto nav = ReadScannerNavPack(NavSector(fields));

  ASSERT_TRUE(nav.has_value());
  EXPECT_EQ(nav->vobId, 0x1234);
  EXPECT_EQ(nav->cellId, 0x56);
  EXPECT_EQ(nav->vobuEndAddress, 0x00012345u);
  EXPECT_EQ(nav->startPtm, 0x89ABCDEFu);
  EXPECT_EQ(nav->navPackLbn, 777u);
  EXPECT_EQ(nav->seamlessAngleAddresses[2], 33u);
  // Three seamless addresses fill slots 0 to 2, and slot 3 stays 0.
  EXPECT_EQ(nav->seamlessAngleAddresses[3], 0u);
  EXPECT_EQ(nav->seamlessAngleSizes[0], 0x0100);
  EXPECT_EQ(nav->nonSeamlessAngleAddresses[1], 55u);
  EXPECT_TRUE(nav->CarriesAngles());
}

struct NotNavCase {
  std::string name;
  // Spoils a copy of a good navigation sector in one place.
  std::function<void(std::vector<std::uint8_t>&)> spoil;
};

class ScannerNavPackRejectTest : public ::testing::TestWithParam<NotNavCase> {};

TEST_P(ScannerNavPackRejectTest, SectorIsNotANavigationPack) {
  std::vector<std::uint8_t> sector = NavSector({});
  GetParam().spoil(sector);
  // Any one of the spoiled spots is enough for the sector to be rejected.
  EXPECT_FALSE(ReadScannerNavPack(sector).has_value());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ScannerNavPackRejectTest,
    ::testing::Values(NotNavCase{"PciStartCodeMissing", [](auto& s) { s[41] = 0xBD; }},
                      NotNavCase{"PciSubStreamNotZero", [](auto& s) { s[44] = 0x01; }},
                      NotNavCase{"DsiStartCodeMissing", [](auto& s) { s[1027] = 0xE0; }},
                      NotNavCase{"DsiSubStreamNotOne", [](auto& s) { s[1030] = 0x00; }},
                      NotNavCase{"VideoPacketInPlaceOfSystemHeader",
                                 [](auto& s) { PutBe32(s, 14, 0x000001E0); }},
                      NotNavCase{"SectorCutShort", [](auto& s) { s.resize(2047); }},
                      NotNavCase{"VideoSector", [](auto& s) { s = VideoSector(); }}),
    [](const ::testing::TestParamInfo<NotNavCase>& param) { return param.param.name; });

}  // namespace
}  // namespace tarvella::testing

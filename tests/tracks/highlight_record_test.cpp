// SPDX-License-Identifier: GPL-2.0-or-later
#include "tracks/highlight_record.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <vector>

#include "support/scratch_folder.h"
#include "tracks/highlight_file_reader.h"

namespace tarvella {
namespace {

// A PCI (the bytes after its sub-stream byte) with a highlight; offsets are
// those of the disc's PCI.
class PciBuilder {
 public:
  // Starts from 1024 zero bytes, which is enough for the last BTN_IT entry (entry 36 ends before
  // byte 790), so every field a test does not set reads as zero.
  PciBuilder() : bytes_(1024, 0) {}

  // Writes the values one after another from offset. at() throws std::out_of_range past byte 1023
  // instead of writing out of bounds. Later writes overwrite earlier ones at the same offsets, and
  // the builder is returned so calls chain.
  PciBuilder& At(std::size_t offset, std::initializer_list<std::uint8_t> values) {
    std::size_t i = offset;
    for (const std::uint8_t value : values) {
      bytes_.at(i++) = value;
    }
    return *this;
  }
  // BTN_MD: number of groups and the display types of groups 1 and 2.
  PciBuilder& ButtonMode(int groups, int group1Type, int group2Type) {
    // The group count goes in the high nibble of byte 110 and group 1's type in its low nibble,
    // and group 2's type goes in the high nibble of byte 111. For example, ButtonMode(2, 4, 3)
    // gives 0x24, 0x30. The tests pass only values that fit in four bits.
    return At(110, {static_cast<std::uint8_t>(groups << 4 | group1Type),
                    static_cast<std::uint8_t>(group2Type << 4)});
  }
  PciBuilder& ButtonCount(std::uint8_t count) { return At(113, {count}); }
  // BTN_IT entry `number` (from 1) with the given rectangle.
  PciBuilder& Button(std::size_t number, int startX, int startY, int endX, int endY) {
    // Entry 1 starts at 142 and entry 36 at 772. Each coordinate takes ten bits across three
    // bytes, and the two top bits of the first byte are left zero. For example, startX 291 (0x123)
    // and endX 683 (0x2AB) give 0x12, 0x32, 0xAB, and the Y pair is packed the same way.
    const std::size_t at = 142 + (number - 1) * 18;
    return At(at, {static_cast<std::uint8_t>(startX >> 4),
                   static_cast<std::uint8_t>((startX & 0x0F) << 4 | endX >> 8),
                   static_cast<std::uint8_t>(endX), static_cast<std::uint8_t>(startY >> 4),
                   static_cast<std::uint8_t>((startY & 0x0F) << 4 | endY >> 8),
                   static_cast<std::uint8_t>(endY)});
  }

  // FromPci gives an optional. An empty one fails the test here, but the test goes on with a
  // default ConvertedPci, so the later checks still report their own mismatches.
  ConvertedPci Convert() const {
    const auto converted = ConvertedPci::FromPci(bytes_);
    EXPECT_TRUE(converted.has_value());
    return converted.value_or(ConvertedPci{});
  }

 private:
  std::vector<std::uint8_t> bytes_;
};

// Bytes expected at an offset of the encoded record; everything not listed
// is zero.
struct Patch {
  std::size_t offset;
  std::vector<std::uint8_t> bytes;
};

// Starts from size zero bytes and writes each patch in list order, so a later patch wins at a
// shared offset. at() throws if a patch runs past size.
std::vector<std::uint8_t> Expected(std::size_t size, const std::vector<Patch>& patches) {
  std::vector<std::uint8_t> expected(size, 0);
  for (const Patch& patch : patches) {
    for (std::size_t i = 0; i < patch.bytes.size(); ++i) {
      expected.at(patch.offset + i) = patch.bytes[i];
    }
  }
  return expected;
}

// Every byte of the record is checked: a header of 273 bytes plus 73 for the single button, which
// is why the expected size is 346.
TEST(HighlightRecordTest, EncodesTheExactLayoutOfHeaderAndButton) {
  // In BTN_IT 1, the top two bits of 0x92 are colour number 2, and the rest of 0x92 0x32 0xAB
  // gives X 0x123 = 291 to 0x2AB = 683. In the same way, 0x44 carries auto action 1 above Y 0x45 =
  // 69 to 0x1F0 = 496.
  const ConvertedPci nav =
      PciBuilder()
          .At(96, {0x00, 0x01})               // HLI_SS
          .At(98, {0x00, 0x01, 0x23, 0x45})   // HLI_S_PTM
          .At(102, {0x00, 0x02, 0x46, 0x8A})  // HLI_E_PTM
          .ButtonMode(1, 0, 0)
          .At(113, {1, 1, 0, 1, 1})  // BTN_Ns, NSL_BTN_Ns, -, FOSL, FOAC
          .At(118, {0x12, 0x34, 0xF1, 0x0A, 0x56, 0x78, 0x00, 0xFF})  // SL_COLI 1
          .At(142, {0x92, 0x32, 0xAB, 0x44, 0x51, 0xF0, 3, 4, 1, 2,   // BTN_IT 1
                    0x71, 0x00, 0x00, 0x0F, 0x00, 0x01, 0x00, 0x00})
          .Convert();
  // Multi-byte fields come out little-endian: vobId 0x0102 is 02 01 at 247, and HLI_S_PTM 0x012345
  // is 45 23 01 00 at 259.
  const HighlightRecord record = BuildHighlightRecord(
      nav, {.entryIndex = 3, .vobId = 0x0102, .cellId = 5, .navPackCount = 77, .palRate = true});

  // Colour set 1: colour codes 1, 2, 3, 4 (+1), contrasts 15, 1, 0, 10 in
  // percent; action colours 5, 6, 7, 8 (+1), contrasts 0, 0, 15, 15. Sets 2
  // and 3 come from zero entries: colours 1, contrasts 0.
  std::vector<Patch> patches = {
      {5, {1}},
      {16, {2}},
      {17, {1}},
      {18, {2, 0, 0, 0, 3, 0, 0, 0, 4, 0, 0, 0, 5, 0, 0, 0}},
      {34, {100, 0, 0, 0, 7, 0, 0, 0, 0, 0, 0, 0, 67, 0, 0, 0}},
      {50, {6, 0, 0, 0, 7, 0, 0, 0, 8, 0, 0, 0, 9, 0, 0, 0}},
      {66, {0, 0, 0, 0, 0, 0, 0, 0, 100, 0, 0, 0, 100, 0, 0, 0}},
      {210, {1}},
      {231, {1, 0, 0, 0}},
      {235, {1, 0, 0, 0}},
      {239, {1, 0, 0, 0}},
      {243, {3, 0, 0, 0}},
      {247, {0x02, 0x01, 0, 0}},
      {251, {5, 0, 0, 0}},
      {259, {0x45, 0x23, 0x01, 0x00}},
      {263, {0x8A, 0x46, 0x02, 0x00}},
      {268, {77, 0, 0, 0}},
      // Button 1: number, colour number 2, auto action 1, then X 291-683,
      // Y 69-496 three times, neighbours left 1, right 2, up 3, down 4,
      // and the command.
      {273, {1, 0, 0, 0, 2, 0, 0, 0, 1}},
      {282, {0x23, 0x01, 0, 0, 0x45, 0, 0, 0, 0xAB, 0x02, 0, 0, 0xF0, 0x01, 0, 0}},
      {298, {0x23, 0x01, 0, 0, 0x45, 0, 0, 0, 0xAB, 0x02, 0, 0, 0xF0, 0x01, 0, 0}},
      {314, {0x23, 0x01, 0, 0, 0x45, 0, 0, 0, 0xAB, 0x02, 0, 0, 0xF0, 0x01, 0, 0}},
      {330, {1, 2, 3, 4, 0x71, 0x00, 0x00, 0x0F, 0x00, 0x01, 0x00, 0x00}},
  };
  // Sets 2 and 3 are set indexes 1 and 2, each 64 bytes on from 18. They get colour 1 in the four
  // colour slots and in the four action colour slots 32 bytes further. For example, set 2's first
  // colour is at 82 and its first action colour at 114.
  for (std::size_t set = 1; set < 3; ++set) {
    for (std::size_t colour = 0; colour < 4; ++colour) {
      patches.push_back({18 + set * 64 + colour * 4, {1}});
      patches.push_back({18 + set * 64 + 32 + colour * 4, {1}});
    }
  }

  // Any byte no patch names must be zero, over the whole 346 bytes.
  EXPECT_EQ(EncodeHighlightRecord(record), Expected(273 + 73, patches));
}

// Only group 1 type 4 with group 2 type 3 sets byte 15 to 2 and byte 272 to 1 and leaves byte 16
// zero. The swapped order 3/4, the pair 4 with 2, and 0/0 all give 0, 2, 0.
TEST(HighlightRecordTest, WideGroupWithLetterboxPanScanGroupSetsItsThreeFlags) {
  struct Case {
    int group1Type;
    int group2Type;
    std::uint8_t byte15;
    std::uint8_t byte16;
    std::uint8_t byte272;
  };
  for (const Case& c :
       {Case{4, 3, 2, 0, 1}, Case{4, 2, 0, 2, 0}, Case{3, 4, 0, 2, 0}, Case{0, 0, 0, 2, 0}}) {
    const ConvertedPci nav = PciBuilder().ButtonMode(2, c.group1Type, c.group2Type).Convert();
    // The default source fields leave the button-mode bytes as the only difference between cases.
    const auto bytes = EncodeHighlightRecord(BuildHighlightRecord(nav, {}));
    EXPECT_EQ(bytes.at(15), c.byte15) << c.group1Type << "/" << c.group2Type;
    EXPECT_EQ(bytes.at(16), c.byte16) << c.group1Type << "/" << c.group2Type;
    EXPECT_EQ(bytes.at(272), c.byte272) << c.group1Type << "/" << c.group2Type;
  }
}

TEST(HighlightRecordTest, ContrastNibblesBecomePercent) {
  struct Case {
    std::uint8_t nibble;
    std::int32_t percent;
  };
  for (const Case& c : {Case{0, 0}, Case{1, 7}, Case{2, 13}, Case{3, 20}, Case{8, 53}, Case{14, 93},
                        Case{15, 100}}) {
    // The first contrast nibble sits in the high nibble of entry byte 2, and it comes out at index
    // 4, after the four colours. The expected values match n × 100 / 15 rounded to the nearest
    // whole number: 8 gives 53.3, so 53, and 14 gives 93.3, so 93.
    const std::array<std::uint8_t, 8> entry{0, 0, static_cast<std::uint8_t>(c.nibble << 4)};
    EXPECT_EQ(DecodeColourSet(entry)[4], c.percent) << int{c.nibble};
  }
}

// Button i's own rectangle has X = i; the rectangles of the further
// displays come from the entries the number of groups names.
TEST(HighlightRecordTest, FurtherDisplayRectanglesFollowTheNumberOfGroups) {
  struct Case {
    int groups;
    int buttons;
    // For each button, the BTN_IT entries of the second and third display.
    std::vector<std::array<int, 2>> sources;
  };
  // With one group, the further displays reuse the button's own entry. With two groups, the second
  // display takes entry b + 18 and the third the own entry. With three groups, they take b + 12
  // and b + 24.
  const std::vector<Case> cases = {
      {1, 3, {{1, 1}, {2, 2}, {3, 3}}},
      {2, 2, {{19, 1}, {20, 2}}},
      {3, 2, {{13, 25}, {14, 26}}},
      // A damaged pack: button 20 of two groups would take entry 38.
      {2, 20, {}},
  };
  // One builder serves every case. Each pass rewrites only the mode and count bytes, so the 36
  // BTN_IT entries stay, and the last case's settings are still in place after the loop.
  PciBuilder builder;
  // Entry i gets startX = i, so a rectangle's startX names the entry it was read from.
  for (int i = 1; i <= 36; ++i) {
    builder.Button(static_cast<std::size_t>(i), i, 100 + i, 200 + i, 300 + i);
  }
  for (const Case& c : cases) {
    builder.ButtonMode(c.groups, 0, 0).ButtonCount(static_cast<std::uint8_t>(c.buttons));
    const HighlightRecord record = BuildHighlightRecord(builder.Convert(), {});
    ASSERT_EQ(record.buttons.size(), static_cast<std::size_t>(c.buttons));
    // The damaged case lists no sources, so inside the loop only its button count is checked.
    for (std::size_t b = 0; b < c.sources.size(); ++b) {
      const HighlightButton& button = record.buttons[b];
      EXPECT_EQ(button.number, b + 1);
      EXPECT_EQ(button.rects[0],
                (ButtonRect{static_cast<int>(b) + 1, 101 + static_cast<int>(b),
                            201 + static_cast<int>(b), 301 + static_cast<int>(b)}));
      EXPECT_EQ(button.rects[1].startX, c.sources[b][0]) << c.groups << " groups, button " << b + 1;
      EXPECT_EQ(button.rects[2].startX, c.sources[b][1]) << c.groups << " groups, button " << b + 1;
    }
  }
  // This record is built from the last case's settings: two groups and 20 buttons. Button 20 would
  // need entry 38, past the 36 in the table, so its second rectangle repeats its own. Button 18
  // still reaches entry 36.
  const HighlightRecord damaged = BuildHighlightRecord(builder.Convert(), {});
  EXPECT_EQ(damaged.buttons[19].rects[1], damaged.buttons[19].rects[0]);
  EXPECT_EQ(damaged.buttons[17].rects[1].startX, 36);
}

// 63 is beyond the 36 entries the table holds, so both the decoded buttons and the count encoded
// at byte 210 come out as 36.
TEST(HighlightRecordTest, AButtonCountBeyondTheTableIsCutToIt) {
  const ConvertedPci nav = PciBuilder().ButtonMode(1, 0, 0).ButtonCount(63).Convert();
  const HighlightRecord record = BuildHighlightRecord(nav, {});
  EXPECT_EQ(record.buttons.size(), 36u);
  EXPECT_EQ(EncodeHighlightRecord(record).at(210), 36);
}

// Group types 4 and 3 set the wide-with-letterbox-pan-scan flag. Each button gets its own
// rectangle, so records with a different vobId or button count compare unequal.
HighlightRecord SampleRecord(std::uint32_t vobId, int buttons) {
  PciBuilder builder;
  builder.ButtonMode(1, 4, 3)
      .ButtonCount(static_cast<std::uint8_t>(buttons))
      .At(98, {0, 0, 0x10, 0})
      .At(102, {0, 0, 0x20, 0})
      .At(118, {0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xDE, 0xF0});
  for (int i = 1; i <= buttons; ++i) {
    builder.Button(static_cast<std::size_t>(i), 10 * i, 20 * i, 10 * i + 5, 20 * i + 5);
  }
  return BuildHighlightRecord(builder.Convert(), {.entryIndex = 1,
                                                  .vobId = static_cast<int>(vobId),
                                                  .cellId = 2,
                                                  .navPackCount = 9,
                                                  .palRate = false});
}

// AppendHighlight returns false on success, as the missing-folder test shows it returning true on
// failure. The file is a 4-byte count followed by each record: 273 bytes plus 73 per button, so a
// record without buttons still takes 273 bytes.
TEST(HighlightFileTest, AppendedRecordsReadBackInOrder) {
  testing::ScratchFolder folder;
  const auto file = folder.path() / "m01_v001c001.hlt2";
  const std::vector<HighlightRecord> records = {SampleRecord(1, 3), SampleRecord(2, 0),
                                                SampleRecord(3, 36)};
  for (const HighlightRecord& record : records) {
    ASSERT_FALSE(AppendHighlight(file, record));
  }

  EXPECT_EQ(std::filesystem::file_size(file), 4 + 3 * 273 + (3 + 0 + 36) * 73);
  const auto contents = ReadHighlightFile(file);
  ASSERT_TRUE(contents.has_value());
  EXPECT_EQ(contents->declaredCount, 3u);
  EXPECT_TRUE(contents->complete);
  EXPECT_EQ(contents->records, records);
}

// Two bytes cannot hold the 4-byte count, so the append starts the file over and leaves one
// complete record.
TEST(HighlightFileTest, AFileShorterThanItsCountStartsAgain) {
  testing::ScratchFolder folder;
  const auto file = folder.path() / "short.hlt2";
  std::ofstream(file, std::ios::binary) << "ab";
  ASSERT_FALSE(AppendHighlight(file, SampleRecord(1, 1)));
  const auto contents = ReadHighlightFile(file);
  ASSERT_TRUE(contents.has_value());
  EXPECT_TRUE(contents->complete);
  EXPECT_EQ(contents->records.size(), 1u);
}

TEST(HighlightFileTest, AFileThatCannotBeMadeGivesAnError) {
  testing::ScratchFolder folder;
  // The parent folder does not exist, so the file cannot be created and the append reports the
  // error by returning true.
  EXPECT_TRUE(AppendHighlight(folder.path() / "missing" / "x.hlt2", SampleRecord(1, 1)));
}

// The count 2 is stored little-endian in the first four bytes. The second record loses its last
// byte, so only the first whole record is kept and complete is false.
TEST(HighlightFileTest, ReaderKeepsTheWholeRecordsOfADamagedFile) {
  std::vector<std::uint8_t> image = {2, 0, 0, 0};
  const auto first = EncodeHighlightRecord(SampleRecord(1, 2));
  const auto second = EncodeHighlightRecord(SampleRecord(2, 2));
  image.insert(image.end(), first.begin(), first.end());
  image.insert(image.end(), second.begin(), second.end() - 1);

  const HighlightFileContents contents = DecodeHighlightFile(image);
  EXPECT_EQ(contents.declaredCount, 2u);
  EXPECT_FALSE(contents.complete);
  ASSERT_EQ(contents.records.size(), 1u);
  EXPECT_EQ(contents.records[0], SampleRecord(1, 2));

  // A count far beyond what the bytes hold.
  image[3] = 0xFF;
  // With image[3] set to 0xFF, the declared count becomes 0xFF000002, yet the reader still stops
  // after the one whole record. Two bytes, too few for the count, do not read as complete.
  EXPECT_EQ(DecodeHighlightFile(image).records.size(), 1u);
  EXPECT_FALSE(DecodeHighlightFile(std::vector<std::uint8_t>{1, 0}).complete);
}

}  // namespace
}  // namespace tarvella

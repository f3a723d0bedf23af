// SPDX-License-Identifier: GPL-2.0-or-later
// The .hlt2 files of a converted menu hold what the menu's navigation packs
// carry, read here straight from the VOB file's bytes.

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "app/cli/convert_command.h"
#include "app/cli/exit_status.h"
#include "support/config_folder.h"
#include "support/scratch_folder.h"
#include "test_discs.h"
#include "tracks/highlight_file_reader.h"

namespace tarvella::testing {
namespace {

namespace fs = std::filesystem;

// What one PCI with highlight information says, from its bytes as the DVD
// layout places them (offsets within the PCI after its sub-stream byte).
struct RawHighlight {
  // The start and end PTMs together identify a highlight; HighlightsOfVob uses the pair to drop
  // repeats.
  std::uint32_t startPtm = 0;
  std::uint32_t endPtm = 0;
  struct Button {
    // Each coordinate is a 10-bit value unpacked from three packed bytes.
    int startX, endX, startY, endY;
    std::uint8_t up, down, left, right;
    // The command is the eight bytes that follow the four neighbour bytes of the entry.
    std::vector<std::uint8_t> command;
  };
  std::vector<Button> buttons;
};

// Big-endian read, so the bytes 00 00 0E 10 give 3600.
std::uint32_t Be32(const std::uint8_t* bytes) {
  return (std::uint32_t{bytes[0]} << 24) | (bytes[1] << 16) | (bytes[2] << 8) | bytes[3];
}

// The distinct highlights of a VOB file's navigation packs, in order.
std::vector<RawHighlight> HighlightsOfVob(const fs::path& vob) {
  std::ifstream in(vob, std::ios::binary);
  // The whole VOB is read into memory. A trailing part of less than 2048 bytes is never scanned.
  const std::vector<std::uint8_t> file{std::istreambuf_iterator<char>(in),
                                       std::istreambuf_iterator<char>()};
  std::vector<RawHighlight> highlights;
  std::set<std::pair<std::uint32_t, std::uint32_t>> seen;
  for (std::size_t pack = 0; pack + 2048 <= file.size(); pack += 2048) {
    // A pack counts only when byte 38 starts 00 00 01 BF and byte 44, the sub-stream number, is 0.
    // All other packs are skipped.
    const std::uint8_t* p = file.data() + pack;
    // A navigation pack: pack header, system header, then private stream 2
    // at byte 38 holding the PCI from byte 45.
    if (!(p[38] == 0 && p[39] == 0 && p[40] == 1 && p[41] == 0xBF && p[44] == 0)) {
      continue;
    }
    const std::uint8_t* pci = p + 45;
    // A zero highlight status means this PCI carries no highlight, so the PCI is skipped.
    const int status = (pci[96] << 8) | pci[97];
    if (status == 0) {
      continue;
    }
    RawHighlight highlight{Be32(pci + 98), Be32(pci + 102), {}};
    // A later navigation pack with the same start and end pair is skipped, even if its buttons
    // differ. Each highlight is kept once, in order of first appearance.
    if (!seen.insert({highlight.startPtm, highlight.endPtm}).second) {
      continue;
    }
    const int buttons = pci[113];
    // The count byte is capped at 36, so the reads stop at offset 142 + 36 * 18 = 790 within the
    // PCI.
    for (int b = 0; b < buttons && b < 36; ++b) {
      const std::uint8_t* it = pci + 142 + 18 * b;
      // startX takes the low six bits of it[0] shifted up by four and the top four bits of it[1],
      // so 0x01, 0x23 gives 16 | 2 = 18. endX takes the low two bits of it[1] and all of it[2], so
      // 0x23, 0x00 gives 3 << 8 = 768. Y uses bytes 3 to 5 the same way.
      highlight.buttons.push_back({((it[0] & 0x3F) << 4) | (it[1] >> 4),
                                   ((it[1] & 0x03) << 8) | it[2],
                                   ((it[3] & 0x3F) << 4) | (it[4] >> 4),
                                   ((it[4] & 0x03) << 8) | it[5],
                                   it[6],
                                   it[7],
                                   it[8],
                                   it[9],
                                   {it + 10, it + 18}});
    }
    highlights.push_back(std::move(highlight));
  }
  return highlights;
}

TEST(HighlightDiscTest, MenuHighlightFilesHoldWhatTheNavigationPacksCarry) {
  ConfigFolder config;
  RuntimeFolder runtime;
  ScratchFolder out;
  const fs::path videoTs = TestDiscFolder("pal_4x3");
  std::ostringstream stdoutText;
  std::ostringstream err;
  // Without the script step the highlight files stay as written.
  ASSERT_EQ(
      RunConvert({.source = videoTs, .destination = out.path(), .settings = {"AutoGenerate=0"}},
                 stdoutText, err),
      kExitSuccess)
      << err.str();

  struct Menu {
    const char* vob;
    const char* hlt2;
  };
  for (const Menu& menu : {Menu{"VIDEO_TS.VOB", "VMG/Menu/vmg_v001c001.hlt2"},
                           Menu{"VTS_01_0.VOB", "VTS_01/Menu/m01_v001c001.hlt2"}}) {
    SCOPED_TRACE(menu.vob);
    const std::vector<RawHighlight> expected = HighlightsOfVob(videoTs / menu.vob);
    // A menu with no highlight or no buttons fails here, so the checks below can't pass on empty
    // lists.
    ASSERT_FALSE(expected.empty());
    ASSERT_FALSE(expected.front().buttons.empty());
    const auto file = ReadHighlightFile(out.path() / menu.hlt2);
    ASSERT_TRUE(file.has_value());
    EXPECT_TRUE(file->complete);
    // The file must hold one record per distinct highlight, in the same order as in the VOB.
    ASSERT_EQ(file->records.size(), expected.size());
    for (std::size_t r = 0; r < expected.size(); ++r) {
      const HighlightRecord& record = file->records[r];
      EXPECT_EQ(record.startPtm, expected[r].startPtm);
      EXPECT_EQ(record.endPtm, expected[r].endPtm);
      // Every record of both menus is expected to carry VOB 1, cell 1 and the PAL rate flag.
      EXPECT_EQ(record.vobId, 1u);
      EXPECT_EQ(record.cellId, 1u);
      EXPECT_TRUE(record.palRate);
      ASSERT_EQ(record.buttons.size(), expected[r].buttons.size());
      for (std::size_t b = 0; b < record.buttons.size(); ++b) {
        const HighlightButton& button = record.buttons[b];
        const RawHighlight::Button& raw = expected[r].buttons[b];
        // Buttons are numbered from 1 in PCI order. Only each button's first rectangle is
        // compared.
        EXPECT_EQ(button.number, b + 1);
        EXPECT_EQ(std::tie(button.rects[0].startX, button.rects[0].endX, button.rects[0].startY,
                           button.rects[0].endY),
                  std::tie(raw.startX, raw.endX, raw.startY, raw.endY));
        EXPECT_EQ(std::tie(button.up, button.down, button.left, button.right),
                  std::tie(raw.up, raw.down, raw.left, raw.right));
        // The command is copied into a vector so it compares with the raw bytes whatever container
        // the reader uses.
        EXPECT_EQ(std::vector<std::uint8_t>(button.command.begin(), button.command.end()),
                  raw.command);
      }
    }
  }
}

}  // namespace
}  // namespace tarvella::testing

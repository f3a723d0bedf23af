// SPDX-License-Identifier: GPL-2.0-or-later
#include "disc_summary.h"

#include <fmt/format.h>

#include <array>

namespace tarvella::testing {

namespace {

// Decodes one packed BCD byte, with the high nibble as tens and the low nibble as units, so 0x59
// gives 5*10+9 = 59. If either nibble is above 9 (for example 0x5A), the whole byte reads as 0
// rather than as a value above 99.
int FromBcd(std::uint8_t byte) {
  const int high = byte >> 4;
  const int low = byte & 0x0F;
  if (high > 9 || low > 9) {
    return 0;
  }
  return high * 10 + low;
}

}  // namespace

std::string BcdPlaybackTimeText(std::uint8_t hours, std::uint8_t minutes, std::uint8_t seconds,
                                std::uint8_t frames) {
  // The mask keeps the low six bits of the frame byte, so a frame byte of 0xC4 becomes 0x04, which
  // is 4. With hours 0x01, minutes 0x23 and seconds 0x45 this prints "01:23:45.04", each field
  // padded to two digits.
  return fmt::format("{:02}:{:02}:{:02}.{:02}", FromBcd(hours), FromBcd(minutes), FromBcd(seconds),
                     FromBcd(frames & 0x3F));
}

std::string AudioFormatName(int codingMode) {
  // The index is the coding mode, and two indexes each give MPEG1 and LPCM, so the name alone does
  // not say which mode it came from.
  static const std::array<const char*, 8> kNames = {"AC3",  "MPEG1", "MPEG1", "MPEG2",
                                                    "LPCM", "LPCM",  "DTS",   "SDDS"};
  // Negative modes and modes of 8 or more give "?" instead of indexing past the table.
  if (codingMode < 0 || codingMode >= static_cast<int>(kNames.size())) {
    return "?";
  }
  return kNames[static_cast<std::size_t>(codingMode)];
}

std::string Describe(const DiscSummary& disc) {
  // Each title line starts with its own line break, so the text opens with one and each title
  // after the first follows a blank line. Streams and PGCs are indented two spaces and cells four,
  // for example "    cell v1 c2 0..511 00:00:20.00".
  std::string text;
  for (const TitleSummary& title : disc.titles) {
    text += fmt::format("\ntitle {} (set {}, #{}): {} chapters, {} angles\n", title.number,
                        title.titleSet, title.titleInSet, title.chapters, title.angles);
    for (const AudioSummary& audio : title.audio) {
      text += fmt::format("  audio {} {} {}ch\n", audio.format, audio.language, audio.channels);
    }
    for (const std::string& language : title.subpictureLanguages) {
      text += fmt::format("  subpicture {}\n", language);
    }
    for (const PgcSummary& pgc : title.pgcs) {
      text += fmt::format("  pgc {} {}\n", pgc.number, pgc.playbackTime);
      for (const CellSummary& cell : pgc.cells) {
        text += fmt::format("    cell v{} c{} {}..{} {}\n", cell.vobId, cell.cellId,
                            cell.firstSector, cell.lastSector, cell.playbackTime);
      }
    }
  }
  return text;
}

}  // namespace tarvella::testing

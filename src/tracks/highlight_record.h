// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <system_error>
#include <vector>

#include "vob/nav_pack.h"

namespace tarvella {

// One menu highlight as the ".hlt2" file keeps it: the highlight
// information of a navigation pack, unpacked into 32-bit fields so that the
// highlight binder and the script side never decode PCI bit fields again.
//
// File layout (little-endian): a 32-bit record count, then the records, each
// a 273-byte header followed by its button entries of 73 bytes.

// Offsets in the record header, and in a button entry.
namespace hlt2::header {
inline constexpr std::size_t kPalRate = 5;
inline constexpr std::size_t kDisplayCase = 15;
inline constexpr std::size_t kNotDisplayCase = 16;
inline constexpr std::size_t kVersion = 17;
inline constexpr std::size_t kColourSets = 18;
inline constexpr std::size_t kButtonCount = 210;
inline constexpr std::size_t kSelectableButtons = 231;
inline constexpr std::size_t kForcedSelect = 235;
inline constexpr std::size_t kForcedAction = 239;
inline constexpr std::size_t kEntryIndex = 243;
inline constexpr std::size_t kVobId = 247;
inline constexpr std::size_t kCellId = 251;
inline constexpr std::size_t kStartPtm = 259;
inline constexpr std::size_t kEndPtm = 263;
inline constexpr std::size_t kNavPackCount = 268;
inline constexpr std::size_t kDisplayCaseFlag = 272;
static_assert(kColourSets + 3 * 16 * 4 == kButtonCount, "three colour sets of 64 bytes");
inline constexpr std::size_t kSize = 273;
static_assert(kDisplayCaseFlag + 1 == kSize);
}  // namespace hlt2::header

// Button entry offsets.
namespace hlt2::button {
inline constexpr std::size_t kNumber = 0;
inline constexpr std::size_t kColourNumber = 4;
inline constexpr std::size_t kAutoAction = 8;
inline constexpr std::size_t kRects = 9;
inline constexpr std::size_t kLeft = 57;
inline constexpr std::size_t kRight = 58;
inline constexpr std::size_t kUp = 59;
inline constexpr std::size_t kDown = 60;
inline constexpr std::size_t kCommand = 61;
static_assert(kRects + 3 * 16 == kLeft, "three rectangles of 16 bytes");
inline constexpr std::size_t kSize = 73;
static_assert(kCommand + 8 + 4 == kSize);
}  // namespace hlt2::button

// Colours and contrasts of one SL_COLI entry: the four selection colour
// codes + 1, the four selection contrasts in percent, then the same for the
// action state. Colour codes and contrasts are in nibble order, high nibble
// first (emphasis 2, emphasis 1, pattern, background).
using HighlightColourSet = std::array<std::int32_t, 16>;

// A button rectangle in the order the record stores it.
struct ButtonRect {
  std::int32_t startX = 0;
  std::int32_t startY = 0;
  std::int32_t endX = 0;
  std::int32_t endY = 0;

  friend bool operator==(const ButtonRect&, const ButtonRect&) = default;
};

struct HighlightButton {
  static constexpr std::size_t kSize = hlt2::button::kSize;

  std::uint32_t number = 0;        // 1 for the first button of the table
  std::uint32_t colourNumber = 0;  // BTN_COLN: which colour set the button uses
  std::uint8_t autoAction = 0;
  // The rectangle for each of the three button-group displays; displays a
  // menu does not have repeat the first.
  std::array<ButtonRect, 3> rects{};
  std::uint8_t left = 0;
  std::uint8_t right = 0;
  std::uint8_t up = 0;
  std::uint8_t down = 0;
  std::array<std::uint8_t, 8> command{};
  // Given when the highlight is bound to the subpicture that draws the
  // button; the file does not store it.
  std::string name;

  friend bool operator==(const HighlightButton&, const HighlightButton&) = default;
};

struct HighlightRecord {
  static constexpr std::size_t kHeaderSize = hlt2::header::kSize;
  // A button table has room for 36 buttons.
  static constexpr std::size_t kMaxButtons = pci::kButtonCount;

  bool palRate = false;  // the disc's default frame rate is 25
  // Button group 1 is for the wide picture (display type 4) and group 2 for
  // letterbox and pan-scan (display type 3).
  bool wideAndLetterboxPanScan = false;
  std::array<HighlightColourSet, 3> colourSets{};
  std::uint32_t selectableButtons = 0;   // NSL_BTN_Ns
  std::uint32_t forcedSelectButton = 0;  // FOSL_BTNN
  std::uint32_t forcedActionButton = 0;  // FOAC_BTNN
  std::uint32_t entryIndex = 0;          // 0 the VMG, k title set k
  std::uint32_t vobId = 0;
  std::uint32_t cellId = 0;
  std::uint32_t startPtm = 0;  // HLI_S_PTM, 90 kHz
  std::uint32_t endPtm = 0;    // HLI_E_PTM, 90 kHz
  std::uint32_t navPackCount = 0;
  // BTN_Ns buttons; the header stores their count in one byte.
  std::vector<HighlightButton> buttons;

  std::size_t EncodedSize() const { return kHeaderSize + buttons.size() * HighlightButton::kSize; }

  friend bool operator==(const HighlightRecord&, const HighlightRecord&) = default;
};

// Where the navigation pack of a highlight was met.
struct HighlightPlace {
  int entryIndex = 0;
  int vobId = 0;
  int cellId = 0;
  std::uint64_t navPackCount = 0;
  bool palRate = false;
};

// The highlight record of a converted PCI. A damaged pack may claim more
// buttons than its table holds: the count is cut to the table, and a second
// or third display rectangle that would lie past the table repeats the
// first.
HighlightRecord BuildHighlightRecord(const ConvertedPci& nav, const HighlightPlace& place);

// The colour set of one 8-byte SL_COLI entry.
HighlightColourSet DecodeColourSet(std::span<const std::uint8_t, 8> entry);

// The record as the file stores it. A record with more than 255 buttons
// cannot be stored; its extra buttons are left out.
std::vector<std::uint8_t> EncodeHighlightRecord(const HighlightRecord& record);

// Appends the record to a ".hlt2" file: the count at its start goes up by
// one, or a new file is made with the count 1. The record is written before
// the count, so a failed write leaves a file whose count still covers only
// whole records. Returns the error of the failed operation.
std::error_code AppendHighlight(const std::filesystem::path& file, const HighlightRecord& record);

}  // namespace tarvella

// SPDX-License-Identifier: GPL-2.0-or-later
#include "tracks/highlight_record.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <fstream>

#include "media/byte_reader.h"
#include "media/little_endian.h"

namespace tarvella {

namespace {

// HLI_GI fields after BTN_MD.
constexpr std::size_t kButtonCountOffset = 113;        // BTN_Ns
// These are offsets into the PCI byte image returned by nav.Bytes(), each read as a single byte.
constexpr std::size_t kSelectableButtonsOffset = 114;  // NSL_BTN_Ns
constexpr std::size_t kForcedSelectOffset = 116;       // FOSL_BTNN
constexpr std::size_t kForcedActionOffset = 117;       // FOAC_BTNN
// An SL_COLI entry is 8 bytes: 4 for the selection state, then 4 for the action state.
constexpr std::size_t kColourEntrySize = 8;

// The record's wide-and-letterbox flag needs both group display types to match at once; either one
// alone leaves it false.
constexpr std::uint8_t kWideDisplayType = 4;
constexpr std::uint8_t kLetterboxPanScanDisplayType = 3;

// Writes the value low byte first into the first four bytes of `target`.
void PutU32(std::span<std::uint8_t> target, std::uint32_t value) {
  StoreLittleEndian(target, value, 4);
}

// Contrasts are nibbles 0-15 shown as 0-100 percent.
std::int32_t ContrastPercent(int nibble) {
  // Nibble 15 gives 100, and 1 gives 6.67, which rounds to 7; lround rounds halves away from zero.
  return static_cast<std::int32_t>(std::lround(nibble * 20.0 / 3.0));
}

// Four nibbles of two bytes, high nibble first.
std::array<int, 4> Nibbles(std::uint8_t first, std::uint8_t second) {
  // For example, 0x12 and 0x34 give {1, 2, 3, 4}.
  return {first >> 4, first & 0x0F, second >> 4, second & 0x0F};
}

// The rectangle of an 18-byte BTN_IT entry: X start and end in bytes 0-2,
// Y start and end in bytes 3-5, 10 bits each after two leading bits.
ButtonRect DecodeRect(std::span<const std::uint8_t> entry) {
  ButtonRect rect;
  // Example: with bytes 01 23 45, startX is 0x01 << 4 | 0x2 = 18 and endX is (0x23 & 3) << 8 |
  // 0x45 = 837. Bits 2-3 of the middle byte belong to neither value.
  rect.startX = (entry[0] & 0x3F) << 4 | entry[1] >> 4;
  rect.endX = (entry[1] & 0x03) << 8 | entry[2];
  rect.startY = (entry[3] & 0x3F) << 4 | entry[4] >> 4;
  rect.endY = (entry[4] & 0x03) << 8 | entry[5];
  return rect;
}

// Where the second and third display rectangles of a button lie in the
// table, as an offset in entries from the button's own.
std::array<std::size_t, 2> GroupEntryOffsets(int groupCount) {
  // 0 means the display has no entry of its own. With 2 groups only the second display has one, 18
  // entries on; with 3 groups they are 12 and 24 entries on. Any other count makes every display
  // repeat the first.
  switch (groupCount) {
    case 2:
      return {18, 0};
    case 3:
      return {12, 24};
    default:
      return {0, 0};
  }
}

HighlightButton DecodeButton(std::span<const std::uint8_t> table, std::size_t index,
                             int groupCount) {
  const auto entryAt = [table](std::size_t i) {
    return table.subspan(i * pci::kButtonSize, pci::kButtonSize);
  };
  const auto entry = entryAt(index);
  HighlightButton result;
  // Button numbers come from table position, so the first entry is button 1.
  result.number = static_cast<std::uint32_t>(index + 1);
  // The colour number is the top two bits of byte 0, and the auto action the top two bits of byte
  // 3.
  result.colourNumber = entry[0] >> 6;
  result.autoAction = static_cast<std::uint8_t>(entry[3] >> 6);
  result.rects[0] = DecodeRect(entry);
  const auto offsets = GroupEntryOffsets(groupCount);
  for (std::size_t display = 1; display < 3; ++display) {
    const std::size_t other = index + offsets[display - 1];
    // An entry past the table can only come from a damaged pack.
    const bool inTable = offsets[display - 1] != 0 && other < pci::kButtonCount;
    result.rects[display] = inTable ? DecodeRect(entryAt(other)) : result.rects[0];
  }
  result.up = entry[6];
  result.down = entry[7];
  result.left = entry[8];
  result.right = entry[9];
  // Bytes 6-9 hold up, down, left and right, and bytes 10-17 hold the 8 command bytes.
  std::copy_n(entry.begin() + 10, result.command.size(), result.command.begin());
  return result;
}

// The name is never written, and the entry's last four bytes stay zero from the caller's
// zero-filled buffer.
void EncodeButton(const HighlightButton& source, std::span<std::uint8_t> target) {
  PutU32(target.subspan(hlt2::button::kNumber), source.number);
  PutU32(target.subspan(hlt2::button::kColourNumber), source.colourNumber);
  target[hlt2::button::kAutoAction] = source.autoAction;
  for (std::size_t display = 0; display < source.rects.size(); ++display) {
    const ButtonRect& rect = source.rects[display];
    auto place = target.subspan(hlt2::button::kRects + display * 16);
    PutU32(place.subspan(0), static_cast<std::uint32_t>(rect.startX));
    PutU32(place.subspan(4), static_cast<std::uint32_t>(rect.startY));
    PutU32(place.subspan(8), static_cast<std::uint32_t>(rect.endX));
    PutU32(place.subspan(12), static_cast<std::uint32_t>(rect.endY));
  }
  target[hlt2::button::kLeft] = source.left;
  target[hlt2::button::kRight] = source.right;
  target[hlt2::button::kUp] = source.up;
  target[hlt2::button::kDown] = source.down;
  std::copy(source.command.begin(), source.command.end(), target.begin() + hlt2::button::kCommand);
}

// A failed operation is never reported as success: with errno at 0, EIO stands in, because an
// error_code of 0 tests as no error.
std::error_code LastError() {
  return std::error_code(errno != 0 ? errno : EIO, std::generic_category());
}

}  // namespace

HighlightColourSet DecodeColourSet(std::span<const std::uint8_t, 8> entry) {
  HighlightColourSet set{};
  for (std::size_t state = 0; state < 2; ++state) {
    const std::size_t bytes = state * 4;
    const auto colours = Nibbles(entry[bytes], entry[bytes + 1]);
    const auto contrasts = Nibbles(entry[bytes + 2], entry[bytes + 3]);
    for (std::size_t i = 0; i < 4; ++i) {
      // Colour codes are stored plus one, so code 0 becomes 1. Example: bytes 12 34 F0 00 give
      // colours 2, 3, 4, 5 and contrasts 100, 0, 0, 0.
      set[state * 8 + i] = colours[i] + 1;
      set[state * 8 + 4 + i] = ContrastPercent(contrasts[i]);
    }
  }
  return set;
}

HighlightRecord BuildHighlightRecord(const ConvertedPci& nav, const HighlightPlace& place) {
  const auto bytes = nav.Bytes();
  HighlightRecord record;
  record.palRate = place.palRate;
  record.wideAndLetterboxPanScan = nav.Group1DisplayType() == kWideDisplayType &&
                                   nav.Group2DisplayType() == kLetterboxPanScanDisplayType;
  for (std::size_t i = 0; i < record.colourSets.size(); ++i) {
    record.colourSets[i] = DecodeColourSet(
        bytes.subspan(pci::kSelectionColours + i * kColourEntrySize).first<kColourEntrySize>());
  }
  record.selectableButtons = bytes[kSelectableButtonsOffset];
  record.forcedSelectButton = bytes[kForcedSelectOffset];
  record.forcedActionButton = bytes[kForcedActionOffset];
  record.entryIndex = static_cast<std::uint32_t>(place.entryIndex);
  record.vobId = static_cast<std::uint32_t>(place.vobId);
  record.cellId = static_cast<std::uint32_t>(place.cellId);
  record.startPtm = ByteReader(nav.HighlightStartPtm()).U32();
  record.endPtm = ByteReader(nav.HighlightEndPtm()).U32();
  // The file keeps 32 bits; a pass never meets four billion packs.
  record.navPackCount = static_cast<std::uint32_t>(place.navPackCount);

  // A damaged count of 50 yields 36 buttons, so the loop below never reads past the button table.
  const std::size_t count =
      std::min<std::size_t>(bytes[kButtonCountOffset], HighlightRecord::kMaxButtons);
  const auto table = bytes.subspan(pci::kButtons, pci::kButtonCount * pci::kButtonSize);
  record.buttons.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    // Every button is decoded with the same group count, which tells DecodeButton where its other
    // display rectangles are.
    record.buttons.push_back(DecodeButton(table, i, nav.ButtonGroupCount()));
  }
  return record;
}

std::vector<std::uint8_t> EncodeHighlightRecord(const HighlightRecord& record) {
  // The header stores the count in one byte, so only the first 255 buttons are written.
  const std::size_t count = std::min<std::size_t>(record.buttons.size(), 255);
  // The buffer starts zero-filled, so every header byte without a field, including the gaps
  // between fields, is written as 0.
  std::vector<std::uint8_t> out(HighlightRecord::kHeaderSize + count * HighlightButton::kSize, 0);
  const std::span<std::uint8_t> head(out.data(), HighlightRecord::kHeaderSize);

  head[hlt2::header::kPalRate] = record.palRate ? 1 : 0;
  // The two display-case bytes always take opposite values: 2 and 0 for the wide case, 0 and 2
  // otherwise.
  head[hlt2::header::kDisplayCase] = record.wideAndLetterboxPanScan ? 2 : 0;
  head[hlt2::header::kNotDisplayCase] = record.wideAndLetterboxPanScan ? 0 : 2;
  head[hlt2::header::kVersion] = 1;
  for (std::size_t set = 0; set < record.colourSets.size(); ++set) {
    for (std::size_t value = 0; value < 16; ++value) {
      PutU32(head.subspan(hlt2::header::kColourSets + set * 64 + value * 4),
             static_cast<std::uint32_t>(record.colourSets[set][value]));
    }
  }
  head[hlt2::header::kButtonCount] = static_cast<std::uint8_t>(count);
  PutU32(head.subspan(hlt2::header::kSelectableButtons), record.selectableButtons);
  PutU32(head.subspan(hlt2::header::kForcedSelect), record.forcedSelectButton);
  PutU32(head.subspan(hlt2::header::kForcedAction), record.forcedActionButton);
  PutU32(head.subspan(hlt2::header::kEntryIndex), record.entryIndex);
  PutU32(head.subspan(hlt2::header::kVobId), record.vobId);
  PutU32(head.subspan(hlt2::header::kCellId), record.cellId);
  PutU32(head.subspan(hlt2::header::kStartPtm), record.startPtm);
  PutU32(head.subspan(hlt2::header::kEndPtm), record.endPtm);
  PutU32(head.subspan(hlt2::header::kNavPackCount), record.navPackCount);
  head[hlt2::header::kDisplayCaseFlag] = record.wideAndLetterboxPanScan ? 1 : 0;

  for (std::size_t i = 0; i < count; ++i) {
    EncodeButton(record.buttons[i],
                 std::span(out).subspan(HighlightRecord::kHeaderSize + i * HighlightButton::kSize,
                                        HighlightButton::kSize));
  }
  return out;
}

std::error_code AppendHighlight(const std::filesystem::path& file, const HighlightRecord& record) {
  const std::vector<std::uint8_t> bytes = EncodeHighlightRecord(record);
  std::error_code error;
  // A failure to check for existence is returned before anything is opened or written.
  const bool exists = std::filesystem::exists(file, error);
  if (error) {
    return error;
  }

  std::uint32_t count = 0;
  std::fstream stream;
  if (exists) {
    stream.open(file, std::ios::in | std::ios::out | std::ios::binary);
    std::array<char, 4> head{};
    if (stream && stream.read(head.data(), head.size())) {
      // Rebuilds the count from its little-endian bytes, taking head[3] first: bytes 02 00 00 00
      // give 2.
      for (std::size_t i = 4; i-- > 0;) {
        count = count << 8 | static_cast<std::uint8_t>(head[i]);
      }
    } else {
      // Shorter than its count: nothing in it can be read back, so it
      // starts again.
      stream.close();
    }
  }
  if (!stream.is_open()) {
    // errno is cleared so that LastError reports this operation's failure and not a value left
    // over from an earlier call.
    errno = 0;
    stream.open(file, std::ios::out | std::ios::trunc | std::ios::binary);
    if (!stream) {
      return LastError();
    }
    const std::array<char, 4> zero{};
    stream.write(zero.data(), zero.size());
    // The new file's count starts at 0; the write below makes it 1.
    count = 0;
  }

  errno = 0;
  // Clears any flags left by the earlier open and read so that the seek and writes below can take
  // effect.
  stream.clear();
  stream.seekp(0, std::ios::end);
  stream.write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
  std::array<char, 4> newCount{};
  for (std::size_t i = 0; i < 4; ++i) {
    // Example: a count of 2 is written back as bytes 03 00 00 00.
    newCount[i] = static_cast<char>((count + 1) >> (8 * i));
  }
  stream.seekp(0);
  stream.write(newCount.data(), newCount.size());
  // Flushing before the state check makes errors from writing the buffered bytes show up in that
  // check.
  stream.flush();
  if (!stream) {
    return LastError();
  }
  stream.close();
  // close() sets failbit when the final flush or the close itself fails.
  if (stream.fail()) {
    return LastError();
  }
  return {};
}

}  // namespace tarvella

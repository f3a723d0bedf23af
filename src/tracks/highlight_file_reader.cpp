// SPDX-License-Identifier: GPL-2.0-or-later
#include "tracks/highlight_file_reader.h"

#include <algorithm>
#include <fstream>
#include <iterator>

#include "media/little_endian.h"

namespace tarvella {

namespace {

// Reinterprets the stored 32 bits as signed: bytes FF FF FF FF read as -1.
std::int32_t I32(LittleEndianReader& in, std::size_t offset) {
  return static_cast<std::int32_t>(in.At(offset).U32());
}

// `entry` must hold a whole 73-byte button entry; the caller passes exactly that subspan.
HighlightButton DecodeButtonEntry(std::span<const std::uint8_t> entry) {
  LittleEndianReader in(entry);
  HighlightButton button;
  button.number = in.At(hlt2::button::kNumber).U32();
  button.colourNumber = in.At(hlt2::button::kColourNumber).U32();
  button.autoAction = in.At(hlt2::button::kAutoAction).U8();
  for (std::size_t display = 0; display < button.rects.size(); ++display) {
    // Rectangles are 16 bytes apart from offset 9, so display 2 occupies bytes 41-56, ending just
    // before kLeft. Each holds startX, startY, endX, endY.
    const std::size_t at = hlt2::button::kRects + display * 16;
    button.rects[display] = {I32(in, at), I32(in, at + 4), I32(in, at + 8), I32(in, at + 12)};
  }
  button.left = in.At(hlt2::button::kLeft).U8();
  button.right = in.At(hlt2::button::kRight).U8();
  button.up = in.At(hlt2::button::kUp).U8();
  button.down = in.At(hlt2::button::kDown).U8();
  // Only the 8 command bytes at 61-68 are read; the entry's last four bytes are ignored.
  std::copy_n(entry.begin() + hlt2::button::kCommand, button.command.size(),
              button.command.begin());
  return button;
}

}  // namespace

// On any failure `consumed` stays 0, so a caller that advances by it never moves past a partial
// record.
std::optional<HighlightRecord> DecodeHighlightRecord(std::span<const std::uint8_t> bytes,
                                                     std::size_t& consumed) {
  consumed = 0;
  // The header is checked first because the button count it holds decides how long the whole
  // record is.
  if (bytes.size() < HighlightRecord::kHeaderSize) {
    return std::nullopt;
  }
  LittleEndianReader in(bytes);
  const std::size_t buttonCount = in.At(hlt2::header::kButtonCount).U8();
  // For example, 3 buttons need 273 + 3 * 73 = 492 bytes.
  const std::size_t size = HighlightRecord::kHeaderSize + buttonCount * HighlightButton::kSize;
  if (bytes.size() < size) {
    return std::nullopt;
  }

  HighlightRecord record;
  // Only the exact values 1 and 2 set these flags; any other byte reads as false. The version and
  // the other display-case bytes are not read.
  record.palRate = in.At(hlt2::header::kPalRate).U8() == 1;
  record.wideAndLetterboxPanScan = in.At(hlt2::header::kDisplayCase).U8() == 2;
  for (std::size_t set = 0; set < record.colourSets.size(); ++set) {
    for (std::size_t value = 0; value < 16; ++value) {
      // Each set takes 64 bytes of sixteen 32-bit values: set 2, value 15 lies at 18 + 128 + 60 =
      // 206, ending at byte 209, just before the button count.
      record.colourSets[set][value] = I32(in, hlt2::header::kColourSets + set * 64 + value * 4);
    }
  }
  record.selectableButtons = in.At(hlt2::header::kSelectableButtons).U32();
  record.forcedSelectButton = in.At(hlt2::header::kForcedSelect).U32();
  record.forcedActionButton = in.At(hlt2::header::kForcedAction).U32();
  record.entryIndex = in.At(hlt2::header::kEntryIndex).U32();
  record.vobId = in.At(hlt2::header::kVobId).U32();
  record.cellId = in.At(hlt2::header::kCellId).U32();
  record.startPtm = in.At(hlt2::header::kStartPtm).U32();
  record.endPtm = in.At(hlt2::header::kEndPtm).U32();
  record.navPackCount = in.At(hlt2::header::kNavPackCount).U32();
  record.buttons.reserve(buttonCount);
  for (std::size_t i = 0; i < buttonCount; ++i) {
    record.buttons.push_back(DecodeButtonEntry(bytes.subspan(
        HighlightRecord::kHeaderSize + i * HighlightButton::kSize, HighlightButton::kSize)));
  }
  consumed = size;
  return record;
}

HighlightFileContents DecodeHighlightFile(std::span<const std::uint8_t> bytes) {
  HighlightFileContents contents;
  // Fewer than 4 bytes give a declared count of 0, no records and complete false.
  if (bytes.size() < 4) {
    return contents;
  }
  contents.declaredCount = LittleEndianReader(bytes).U32();
  std::span<const std::uint8_t> rest = bytes.subspan(4);
  // Each record takes at least a header, so a count the file cannot hold
  // never makes the list reserve more than the file's size allows.
  contents.records.reserve(
      std::min<std::size_t>(contents.declaredCount, rest.size() / HighlightRecord::kHeaderSize));
  // Stops at the declared count even when bytes remain, and at the first record the remaining
  // bytes cannot hold.
  while (contents.records.size() < contents.declaredCount) {
    std::size_t consumed = 0;
    auto record = DecodeHighlightRecord(rest, consumed);
    if (!record) {
      break;
    }
    contents.records.push_back(std::move(*record));
    rest = rest.subspan(consumed);
  }
  // With a declared count of 2, two whole records and some stray bytes after them, both records
  // are kept but the file is reported incomplete.
  contents.complete = contents.records.size() == contents.declaredCount && rest.empty();
  return contents;
}

std::optional<HighlightFileContents> ReadHighlightFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    return std::nullopt;
  }
  // The extra parentheses keep the first argument from being parsed as a function declaration. The
  // whole file is read into memory.
  const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                        std::istreambuf_iterator<char>());
  // Only bad() counts as a read error; reaching the end of the file while reading sets eof and
  // fail but not bad.
  if (in.bad()) {
    return std::nullopt;
  }
  return DecodeHighlightFile(bytes);
}

}  // namespace tarvella

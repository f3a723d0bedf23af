#include "tracks/highlight_file_reader.h"

#include <algorithm>
#include <fstream>
#include <iterator>

#include "media/little_endian.h"

namespace tarvella {

namespace {

class LittleEndianReader {
 public:
  explicit LittleEndianReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

  std::uint32_t U32(std::size_t offset) const {
    return static_cast<std::uint32_t>(LoadLittleEndian(bytes_.subspan(offset), 4));
  }
  std::int32_t I32(std::size_t offset) const { return static_cast<std::int32_t>(U32(offset)); }
  std::uint8_t U8(std::size_t offset) const { return bytes_[offset]; }

 private:
  std::span<const std::uint8_t> bytes_;
};

HighlightButton DecodeButtonEntry(std::span<const std::uint8_t> entry) {
  const LittleEndianReader in(entry);
  HighlightButton button;
  button.number = in.U32(hlt2::button::kNumber);
  button.colourNumber = in.U32(hlt2::button::kColourNumber);
  button.autoAction = in.U8(hlt2::button::kAutoAction);
  for (std::size_t display = 0; display < button.rects.size(); ++display) {
    const std::size_t at = hlt2::button::kRects + display * 16;
    button.rects[display] = {in.I32(at), in.I32(at + 4), in.I32(at + 8), in.I32(at + 12)};
  }
  button.left = in.U8(hlt2::button::kLeft);
  button.right = in.U8(hlt2::button::kRight);
  button.up = in.U8(hlt2::button::kUp);
  button.down = in.U8(hlt2::button::kDown);
  std::copy_n(entry.begin() + hlt2::button::kCommand, button.command.size(),
              button.command.begin());
  return button;
}

}  // namespace

std::optional<HighlightRecord> DecodeHighlightRecord(std::span<const std::uint8_t> bytes,
                                                     std::size_t& consumed) {
  consumed = 0;
  if (bytes.size() < HighlightRecord::kHeaderSize) {
    return std::nullopt;
  }
  const LittleEndianReader in(bytes);
  const std::size_t buttonCount = in.U8(hlt2::header::kButtonCount);
  const std::size_t size = HighlightRecord::kHeaderSize + buttonCount * HighlightButton::kSize;
  if (bytes.size() < size) {
    return std::nullopt;
  }

  HighlightRecord record;
  record.palRate = in.U8(hlt2::header::kPalRate) == 1;
  record.wideAndLetterboxPanScan = in.U8(hlt2::header::kDisplayCase) == 2;
  for (std::size_t set = 0; set < record.colourSets.size(); ++set) {
    for (std::size_t value = 0; value < 16; ++value) {
      record.colourSets[set][value] = in.I32(hlt2::header::kColourSets + set * 64 + value * 4);
    }
  }
  record.selectableButtons = in.U32(hlt2::header::kSelectableButtons);
  record.forcedSelectButton = in.U32(hlt2::header::kForcedSelect);
  record.forcedActionButton = in.U32(hlt2::header::kForcedAction);
  record.entryIndex = in.U32(hlt2::header::kEntryIndex);
  record.vobId = in.U32(hlt2::header::kVobId);
  record.cellId = in.U32(hlt2::header::kCellId);
  record.startPtm = in.U32(hlt2::header::kStartPtm);
  record.endPtm = in.U32(hlt2::header::kEndPtm);
  record.navPackCount = in.U32(hlt2::header::kNavPackCount);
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
  if (bytes.size() < 4) {
    return contents;
  }
  contents.declaredCount = LittleEndianReader(bytes).U32(0);
  std::span<const std::uint8_t> rest = bytes.subspan(4);
  // Each record takes at least a header, so a count the file cannot hold
  // never makes the list reserve more than the file's size allows.
  contents.records.reserve(
      std::min<std::size_t>(contents.declaredCount, rest.size() / HighlightRecord::kHeaderSize));
  while (contents.records.size() < contents.declaredCount) {
    std::size_t consumed = 0;
    auto record = DecodeHighlightRecord(rest, consumed);
    if (!record) {
      break;
    }
    contents.records.push_back(std::move(*record));
    rest = rest.subspan(consumed);
  }
  contents.complete = contents.records.size() == contents.declaredCount && rest.empty();
  return contents;
}

std::optional<HighlightFileContents> ReadHighlightFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    return std::nullopt;
  }
  const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                        std::istreambuf_iterator<char>());
  if (in.bad()) {
    return std::nullopt;
  }
  return DecodeHighlightFile(bytes);
}

}  // namespace tarvella

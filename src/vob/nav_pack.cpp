// SPDX-License-Identifier: GPL-2.0-or-later
#include "vob/nav_pack.h"

#include <algorithm>

#include "media/byte_reader.h"
#include "media/little_endian.h"

namespace tarvella {

namespace {

// BTN_MD: two zero bits, the number of button groups (2 bits), then the
// display types of groups 1, 2 and 3 (3 bits each, a zero bit before each).
void SplitButtonMode(std::span<std::uint8_t, ConvertedPci::kSize> record) {
  const std::uint8_t high = record[pci::kButtonMode];
  const std::uint8_t low = record[pci::kButtonMode + 1];
  record[pci::kButtonMode] = (high >> 4) & 0x03;
  record[pci::kButtonMode + 1] = 0;
  record[ConvertedPci::kGroup1DisplayType] = high & 0x07;
  record[ConvertedPci::kGroup2DisplayType] = (low >> 4) & 0x07;
}

}  // namespace

std::optional<ConvertedPci> ConvertedPci::FromPci(std::span<const std::uint8_t> pci) {
  if (pci.size() < pci::kKeptBytes) {
    return std::nullopt;
  }
  ConvertedPci converted;
  std::span<std::uint8_t, kSize> record(converted.bytes_);
  std::copy_n(pci.begin(), pci::kKeptBytes, record.begin());

  ByteReader reader(pci);
  StoreLittleEndian(record.subspan(pci::kNvPackLbn), reader.U32(), 4);
  reader.Seek(pci::kHliStatus);
  StoreLittleEndian(record.subspan(pci::kHliStatus), reader.U16(), 2);
  SplitButtonMode(record);

  const TTimeCode elapsed = BcdToTimeCode(pci.subspan(pci::kCellElapsed).first<4>());
  record[pci::kCellElapsed] = elapsed.Hours;
  record[pci::kCellElapsed + 1] = elapsed.Minutes;
  record[pci::kCellElapsed + 2] = elapsed.Seconds;
  record[pci::kCellElapsed + 3] = elapsed.Frames;
  return converted;
}

std::uint32_t ConvertedPci::NvPackLbn() const {
  return LittleEndianReader(bytes_, pci::kNvPackLbn).U32();
}

std::uint32_t ConvertedPci::UserOperations() const {
  return ByteReader(bytes_, pci::kVobuUopCtl).U32();
}

std::uint32_t ConvertedPci::VobuStartTicks() const {
  return ByteReader(bytes_, pci::kVobuStartPtm).U32();
}

std::uint32_t ConvertedPci::VobuEndTicks() const {
  return ByteReader(bytes_, pci::kVobuEndPtm).U32();
}

TTimeCode ConvertedPci::CellElapsed() const {
  return TTimeCode{bytes_[pci::kCellElapsed], bytes_[pci::kCellElapsed + 1],
                   bytes_[pci::kCellElapsed + 2], bytes_[pci::kCellElapsed + 3]};
}

std::uint16_t ConvertedPci::HighlightStatus() const {
  return LittleEndianReader(bytes_, pci::kHliStatus).U16();
}

std::optional<DsiFields> DecodeDsi(std::span<const std::uint8_t> dsi) {
  if (dsi.size() < dsi::kGeneralInfoBytes) {
    return std::nullopt;
  }
  ByteReader reader(dsi, dsi::kVobuEndAddress);
  DsiFields fields;
  fields.vobuEnd = reader.U32();
  reader.Seek(dsi::kVobId);
  fields.vobId = reader.U16();
  reader.Seek(dsi::kCellId);
  fields.cellId = reader.U8();
  fields.cellElapsed = BcdToTimeCode(dsi.subspan(dsi::kCellElapsed).first<4>());
  return fields;
}

}  // namespace tarvella

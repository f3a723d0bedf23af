// SPDX-License-Identifier: GPL-2.0-or-later
#include "vob/scanner_nav_pack.h"

#include "media/byte_reader.h"
#include "vob/vob_input_file.h"

namespace tarvella {

namespace {

// Where the packets of a DVD navigation pack lie in its sector: pack header
// (14 bytes), system header (24), PCI packet, DSI packet.
constexpr std::size_t kSystemHeaderStart = 14;
constexpr std::size_t kPciStartCode = 38;
constexpr std::size_t kPciSubStream = 44;
constexpr std::size_t kPci = 45;  // PCI data, after its sub-stream byte
constexpr std::size_t kDsiStartCode = 1024;
constexpr std::size_t kDsiSubStream = 1030;
constexpr std::size_t kDsi = 1031;  // DSI data, after its sub-stream byte

// Offsets inside PCI and DSI data.
constexpr std::size_t kPciStartPtm = 12;         // VOBU_S_PTM
constexpr std::size_t kPciNonSeamlessAgli = 60;  // NSML_AGLI, 9 x 4 bytes
constexpr std::size_t kDsiNavPackLbn = 4;        // NV_PCK_LBN
constexpr std::size_t kDsiVobuEndAddress = 8;    // VOBU_EA
constexpr std::size_t kDsiVobId = 24;            // VOBU_VOB_IDN
constexpr std::size_t kDsiCellId = 27;           // VOBU_C_IDN
constexpr std::size_t kDsiSeamlessAgli = 180;    // SML_AGLI, 9 x (4 + 2) bytes

constexpr std::uint32_t kPrivateStream2 = 0x000001BF;
constexpr std::uint32_t kVideoStream = 0x000001E0;

static_assert(kDsi + kDsiSeamlessAgli + 6 * ScannerNavPack::kAngleEntries <= kPackSize);

}  // namespace

std::optional<ScannerNavPack> ReadScannerNavPack(std::span<const std::uint8_t> sector) {
  if (sector.size() < kPackSize) {
    return std::nullopt;
  }
  ByteReader reader(sector);
  if (reader.At(kPciStartCode).U32() != kPrivateStream2 || reader.At(kPciSubStream).U8() != 0x00 ||
      reader.At(kDsiStartCode).U32() != kPrivateStream2 || reader.At(kDsiSubStream).U8() != 0x01 ||
      reader.At(kSystemHeaderStart).U32() == kVideoStream) {
    return std::nullopt;
  }
  ScannerNavPack nav;
  nav.navPackLbn = reader.At(kDsi + kDsiNavPackLbn).U32();
  nav.vobuEndAddress = reader.At(kDsi + kDsiVobuEndAddress).U32();
  nav.vobId = reader.At(kDsi + kDsiVobId).U16();
  nav.cellId = reader.At(kDsi + kDsiCellId).U8();
  nav.startPtm = reader.At(kPci + kPciStartPtm).U32();
  reader.Seek(kDsi + kDsiSeamlessAgli);
  for (std::size_t i = 0; i < ScannerNavPack::kAngleEntries; ++i) {
    nav.seamlessAngleAddresses[i] = reader.U32();
    nav.seamlessAngleSizes[i] = reader.U16();
  }
  reader.Seek(kPci + kPciNonSeamlessAgli);
  for (std::size_t i = 0; i < ScannerNavPack::kAngleEntries; ++i) {
    nav.nonSeamlessAngleAddresses[i] = reader.U32();
  }
  return nav;
}

}  // namespace tarvella

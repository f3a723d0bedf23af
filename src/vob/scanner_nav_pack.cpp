#include "vob/scanner_nav_pack.h"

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

std::uint32_t Be32(std::span<const std::uint8_t> bytes, std::size_t at) {
  return (std::uint32_t{bytes[at]} << 24) | (std::uint32_t{bytes[at + 1]} << 16) |
         (std::uint32_t{bytes[at + 2]} << 8) | std::uint32_t{bytes[at + 3]};
}

std::uint16_t Be16(std::span<const std::uint8_t> bytes, std::size_t at) {
  return static_cast<std::uint16_t>((bytes[at] << 8) | bytes[at + 1]);
}

}  // namespace

std::optional<ScannerNavPack> ReadScannerNavPack(std::span<const std::uint8_t> sector) {
  if (sector.size() < kPackSize || Be32(sector, kPciStartCode) != kPrivateStream2 ||
      sector[kPciSubStream] != 0x00 || Be32(sector, kDsiStartCode) != kPrivateStream2 ||
      sector[kDsiSubStream] != 0x01 || Be32(sector, kSystemHeaderStart) == kVideoStream) {
    return std::nullopt;
  }
  ScannerNavPack nav;
  nav.navPackLbn = Be32(sector, kDsi + kDsiNavPackLbn);
  nav.vobuEndAddress = Be32(sector, kDsi + kDsiVobuEndAddress);
  nav.vobId = Be16(sector, kDsi + kDsiVobId);
  nav.cellId = sector[kDsi + kDsiCellId];
  nav.startPtm = Be32(sector, kPci + kPciStartPtm);
  for (std::size_t i = 0; i < ScannerNavPack::kAngleEntries; ++i) {
    nav.seamlessAngleAddresses[i] = Be32(sector, kDsi + kDsiSeamlessAgli + 6 * i);
    nav.seamlessAngleSizes[i] = Be16(sector, kDsi + kDsiSeamlessAgli + 6 * i + 4);
    nav.nonSeamlessAngleAddresses[i] = Be32(sector, kPci + kPciNonSeamlessAgli + 4 * i);
  }
  return nav;
}

}  // namespace tarvella

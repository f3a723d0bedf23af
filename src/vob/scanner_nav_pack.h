// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>

namespace tarvella {

// The fields of a navigation pack that the VOB scanner maps a VOB set with.
// The scanner looks at whole sectors only and never runs the pack parser:
// this is its own light reading of the PCI and DSI packets.
struct ScannerNavPack {
  static constexpr std::size_t kAngleEntries = 9;

  std::uint32_t navPackLbn = 0;  // NV_PCK_LBN of the DSI
  // VOBU_EA: the last sector of this VOBU, counted from the navigation pack.
  std::uint32_t vobuEndAddress = 0;
  std::uint16_t vobId = 0;     // VOBU_VOB_IDN
  std::uint8_t cellId = 0;     // VOBU_C_IDN
  std::uint32_t startPtm = 0;  // VOBU_S_PTM, 90 kHz
  // SML_AGLI of the DSI (seamless angles): address and size per angle.
  std::array<std::uint32_t, kAngleEntries> seamlessAngleAddresses{};
  std::array<std::uint16_t, kAngleEntries> seamlessAngleSizes{};
  // NSML_AGLI of the PCI (non-seamless angles): address per angle.
  std::array<std::uint32_t, kAngleEntries> nonSeamlessAngleAddresses{};

  // The VOBU belongs to an angle block.
  bool CarriesAngles() const {
    return seamlessAngleAddresses[0] != 0 || nonSeamlessAngleAddresses[0] != 0;
  }
};

// The navigation pack a sector holds, or nothing when the sector is not
// one: a PCI packet (private stream 2, sub-stream 0) right after the system
// header, a DSI packet (sub-stream 1) at the middle of the sector, and no
// video packet where the system header belongs. A sector shorter than 2048
// bytes is never a navigation pack.
std::optional<ScannerNavPack> ReadScannerNavPack(std::span<const std::uint8_t> sector);

}  // namespace tarvella

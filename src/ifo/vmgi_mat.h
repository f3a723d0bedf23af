// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "ifo/menu_attribute_offsets.h"
#include "ifo/stream_attribute_view.h"

namespace tarvella {

// The management table at the start of VIDEO_TS.IFO, kept as its first 510
// bytes with the numbers the reader uses converted beside it. The menu
// stream attributes stay raw in the image and are decoded on demand.
struct VmgiMat {
  static constexpr std::size_t kSize = 510;

  std::array<std::uint8_t, kSize> image{};

  std::uint32_t vmgLastSector = 0;          // 0x0C
  std::uint32_t vmgiLastSector = 0;         // 0x1C
  std::uint16_t categoryLowWord = 0;        // 0x24, low half of the VMG category
  std::uint16_t numberOfVolumes = 0;        // 0x26
  std::uint16_t volumeNumber = 0;           // 0x28
  std::uint16_t numberOfTitleSets = 0;      // 0x3E
  std::uint64_t posCode = 0;                // 0x60
  std::uint32_t vmgiMatEndByte = 0;         // 0x80
  std::uint32_t firstPlayPgcStartByte = 0;  // 0x84

  // Start sectors of the tables, 0 when a table is absent.
  std::uint32_t vmgmVobsSector = 0;       // 0xC0 VMGM_VOBS
  std::uint32_t ttSrptSector = 0;         // 0xC4 TT_SRPT
  std::uint32_t vmgmPgciUtSector = 0;     // 0xC8 VMGM_PGCI_UT
  std::uint32_t ptlMaitSector = 0;        // 0xCC VMG_PTL_MAIT
  std::uint32_t vtsAtrtSector = 0;        // 0xD0 VMG_VTS_ATRT
  std::uint32_t txtdtMgSector = 0;        // 0xD4 VMG_TXTDT_MG
  std::uint32_t vmgmCAdtSector = 0;       // 0xD8 VMGM_C_ADT
  std::uint32_t vmgmVobuAdmapSector = 0;  // 0xDC VMGM_VOBU_ADMAP

  // "DVDVIDEO-VMG" on a valid file.
  std::string_view Identifier() const;
  std::array<std::uint8_t, 32> ProviderId() const;

  // Menu stream attributes; the header must outlive the view.
  StreamAttributeView MenuAttributes() const { return {image, ifo_layout::kMenuAttributes}; }
};

// The header of a VMG file; a file shorter than the header leaves the rest
// of the image at zero.
VmgiMat DecodeVmgiMat(std::span<const std::uint8_t> file);

}  // namespace tarvella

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

// The management table at the start of a title set's IFO. The image holds
// the first 934 bytes of the file, except that from 0x316 on it holds the
// 144 bytes that start at file offset 0x318 (the multichannel audio
// extension, moved up by two bytes directly after the title subpicture
// attributes). The numbers the reader uses are converted beside it; the
// stream attributes stay raw.
struct VtsiMat {
  static constexpr std::size_t kSize = 934;
  static constexpr std::size_t kExtensionImageOffset = 0x316;
  static constexpr std::size_t kExtensionFileOffset = 0x318;
  static constexpr std::size_t kExtensionSize = 144;

  std::array<std::uint8_t, kSize> image{};

  std::uint32_t vtsLastSector = 0;   // 0x0C
  std::uint32_t vtsiLastSector = 0;  // 0x1C
  std::uint32_t vtsCategory = 0;     // 0x22
  std::uint32_t vtsiMatEndByte = 0;  // 0x80

  // Start sectors of the tables, 0 when a table is absent.
  std::uint32_t vtsmVobsSector = 0;       // 0xC0 VTSM_VOBS
  std::uint32_t vtsttVobsSector = 0;      // 0xC4 VTSTT_VOBS
  std::uint32_t vtsPttSrptSector = 0;     // 0xC8 VTS_PTT_SRPT
  std::uint32_t vtsPgcitSector = 0;       // 0xCC VTS_PGCIT
  std::uint32_t vtsmPgciUtSector = 0;     // 0xD0 VTSM_PGCI_UT
  std::uint32_t vtsTmaptSector = 0;       // 0xD4 VTS_TMAPT
  std::uint32_t vtsmCAdtSector = 0;       // 0xD8 VTSM_C_ADT
  std::uint32_t vtsmVobuAdmapSector = 0;  // 0xDC VTSM_VOBU_ADMAP
  std::uint32_t vtsCAdtSector = 0;        // 0xE0 VTS_C_ADT
  std::uint32_t vtsVobuAdmapSector = 0;   // 0xE4 VTS_VOBU_ADMAP

  // "DVDVIDEO-VTS" on a valid file.
  std::string_view Identifier() const;

  // Menu stream attributes; the header must outlive the view.
  StreamAttributeView MenuAttributes() const { return {image, ifo_layout::kMenuAttributes}; }

  // Title stream attributes.
  StreamAttributeView TitleAttributes() const { return {image, ifo_layout::kTitleAttributes}; }

  // The multichannel audio extension as re-read into the image.
  std::span<const std::uint8_t, kExtensionSize> MultichannelExtension() const;
};

// The header of a title-set file; a file shorter than the header leaves the
// missing bytes at zero.
VtsiMat DecodeVtsiMat(std::span<const std::uint8_t> file);

}  // namespace tarvella

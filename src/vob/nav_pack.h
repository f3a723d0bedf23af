// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "media/timecode.h"

namespace tarvella {

// The two halves of a DVD navigation pack as the demultiplexer keeps them.
// Offsets are counted in the PCI or DSI after its sub-stream byte.

// PCI fields (PCI_GI, NSML_AGLI and HLI in their on-disc layout).
namespace pci {
inline constexpr std::size_t kNvPackLbn = 0;
inline constexpr std::size_t kVobuUopCtl = 8;
inline constexpr std::size_t kVobuStartPtm = 12;
inline constexpr std::size_t kVobuEndPtm = 16;
inline constexpr std::size_t kCellElapsed = 24;
inline constexpr std::size_t kHliStatus = 96;
inline constexpr std::size_t kHliStartPtm = 98;
inline constexpr std::size_t kHliEndPtm = 102;
inline constexpr std::size_t kButtonSelectEndPtm = 106;
inline constexpr std::size_t kButtonMode = 110;
inline constexpr std::size_t kSelectionColours = 118;
inline constexpr std::size_t kButtons = 142;
inline constexpr std::size_t kButtonCount = 36;
inline constexpr std::size_t kButtonSize = 18;
// The on-disc part the converted record keeps: everything up to the end of
// the button table.
inline constexpr std::size_t kKeptBytes = kButtons + kButtonCount * kButtonSize;
static_assert(kKeptBytes == 790, "PCI_GI, NSML_AGLI and HLI end at byte 790");
}  // namespace pci

// DSI_GI fields.
namespace dsi {
inline constexpr std::size_t kVobuEndAddress = 8;
inline constexpr std::size_t kVobId = 24;
inline constexpr std::size_t kCellId = 27;
inline constexpr std::size_t kCellElapsed = 28;
inline constexpr std::size_t kGeneralInfoBytes = 32;
}  // namespace dsi

// The beginning of a PCI in the form the highlight writer and the segment
// handling read: the on-disc layout up to the button table, with these
// changes — NV_PCK_LBN and HLI_SS are little-endian, BTN_MD is split into
// the number of button groups (byte 110, byte 111 zero) and the display
// types of groups 1 and 2 (bytes 790 and 791), and C_ELTM is a TTimeCode.
// VOBU_S_PTM, VOBU_E_PTM and the highlight times stay big-endian.
class ConvertedPci {
 public:
  static constexpr std::size_t kSize = 792;
  static constexpr std::size_t kGroup1DisplayType = 790;
  static constexpr std::size_t kGroup2DisplayType = 791;

  // All zero: the record before the first PCI of a pass.
  ConvertedPci() = default;

  // Converts a PCI (the bytes after its sub-stream byte). Empty when it is
  // too short to hold the kept part, which only a damaged pack gives.
  static std::optional<ConvertedPci> FromPci(std::span<const std::uint8_t> pci);

  std::span<const std::uint8_t, kSize> Bytes() const { return bytes_; }

  std::uint32_t NvPackLbn() const;
  std::uint32_t UserOperations() const;  // VOBU_UOP_CTL
  std::span<const std::uint8_t, 4> VobuStartPtm() const { return Field4(pci::kVobuStartPtm); }
  std::span<const std::uint8_t, 4> VobuEndPtm() const { return Field4(pci::kVobuEndPtm); }
  std::uint32_t VobuStartTicks() const;
  std::uint32_t VobuEndTicks() const;
  TTimeCode CellElapsed() const;
  std::uint16_t HighlightStatus() const;  // HLI_SS
  std::span<const std::uint8_t, 4> HighlightStartPtm() const { return Field4(pci::kHliStartPtm); }
  std::span<const std::uint8_t, 4> HighlightEndPtm() const { return Field4(pci::kHliEndPtm); }
  std::uint8_t ButtonGroupCount() const { return bytes_[pci::kButtonMode]; }
  std::uint8_t Group1DisplayType() const { return bytes_[kGroup1DisplayType]; }
  std::uint8_t Group2DisplayType() const { return bytes_[kGroup2DisplayType]; }

  friend bool operator==(const ConvertedPci&, const ConvertedPci&) = default;

 private:
  std::span<const std::uint8_t, 4> Field4(std::size_t offset) const {
    return std::span<const std::uint8_t, kSize>(bytes_).subspan(offset).first<4>();
  }

  std::array<std::uint8_t, kSize> bytes_{};
};

// The DSI fields the demultiplexer uses.
struct DsiFields {
  std::uint16_t vobId = 0;    // VOBU_VOB_IDN
  std::uint8_t cellId = 0;    // VOBU_C_IDN
  TTimeCode cellElapsed;      // C_ELTM
  std::uint32_t vobuEnd = 0;  // VOBU_EA: last sector of the VOBU, relative

  friend bool operator==(const DsiFields&, const DsiFields&) = default;
};

// Decodes a DSI (the bytes after its sub-stream byte); empty when it is too
// short to hold DSI_GI.
std::optional<DsiFields> DecodeDsi(std::span<const std::uint8_t> dsi);

}  // namespace tarvella

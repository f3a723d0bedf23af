// SPDX-License-Identifier: GPL-2.0-or-later
#include "vob/scrambled_packets.h"

#include <cstdint>

#include "vob/vob_exception.h"
#include "vob/vob_input_file.h"

namespace tarvella {

namespace {

constexpr std::size_t kPackHeaderBytes = 14;
constexpr std::uint8_t kSystemHeader = 0xBB;
constexpr std::uint8_t kPrivateStream1 = 0xBD;
// '10' then the two scrambling control bits in the first flags byte.
constexpr std::uint8_t kScramblingBits = 0x30;

bool IsStartCode(std::span<const std::uint8_t> bytes, std::size_t at) {
  return at + 4 <= bytes.size() && bytes[at] == 0 && bytes[at + 1] == 0 && bytes[at + 2] == 1;
}

// Video, MPEG audio and private stream 1 carry the extended header with
// the scrambling bits; padding and navigation packets do not.
bool HasExtendedHeader(std::uint8_t streamId) {
  return streamId == kPrivateStream1 || (streamId >= 0xC0 && streamId <= 0xEF);
}

}  // namespace

bool PackHoldsScrambledPacket(std::span<const std::uint8_t> pack) {
  if (!IsStartCode(pack, 0) || pack[3] != 0xBA || pack.size() < kPackHeaderBytes) {
    return false;
  }
  std::size_t at = kPackHeaderBytes + (pack[13] & 0x07);
  // Every packet after the pack header (the system header too) gives its
  // length after its start code.
  while (IsStartCode(pack, at) && at + 7 <= pack.size() && pack[at + 3] >= kSystemHeader) {
    const std::uint8_t streamId = pack[at + 3];
    if (HasExtendedHeader(streamId) && (pack[at + 6] & 0xC0) == 0x80 &&
        (pack[at + 6] & kScramblingBits) != 0) {
      return true;
    }
    at += 6 + ((std::size_t{pack[at + 4]} << 8) | pack[at + 5]);
  }
  return false;
}

bool VobFileIsScrambled(const std::filesystem::path& vobFile, std::size_t packs) {
  try {
    VobInputFile input(vobFile);
    for (std::size_t n = 0; n < packs; ++n) {
      const std::span<const std::uint8_t> pack = input.NextPack();
      if (pack.size() < kPackSize) {
        return false;
      }
      if (PackHoldsScrambledPacket(pack)) {
        return true;
      }
    }
  } catch (const EVOBException&) {
  }
  return false;
}

std::optional<std::filesystem::path> FirstScrambledVobFile(
    const std::vector<std::filesystem::path>& vobFiles) {
  for (const std::filesystem::path& file : vobFiles) {
    if (VobFileIsScrambled(file)) {
      return file;
    }
  }
  return std::nullopt;
}

}  // namespace tarvella

// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "media/byte_reader.h"

namespace tarvella {

// The numbers of the files this program writes and reads back (.hlt2, .dat,
// .vnf, .ipos, WAV headers) are little-endian: `width` bytes (at most 8),
// least significant first. The caller sees that the span holds them.
inline void StoreLittleEndian(std::span<std::uint8_t> target, std::uint64_t value,
                              std::size_t width) {
  for (std::size_t i = 0; i < width; ++i) {
    target[i] = static_cast<std::uint8_t>(value >> (8 * i));
  }
}

inline std::uint64_t LoadLittleEndian(std::span<const std::uint8_t> source, std::size_t width) {
  std::uint64_t value = 0;
  for (std::size_t i = width; i-- > 0;) {
    value = value << 8 | source[i];
  }
  return value;
}

// Reads those files back with the same bounds as the disc's big-endian
// structures.
using LittleEndianReader = BasicByteReader<ByteOrder::LittleEndian>;

}  // namespace tarvella

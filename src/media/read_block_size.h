// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace tarvella {

// The size of the buffer a file of `fileSize` bytes is read through: the
// largest block for a big file, but no more than the file, rounded up to
// whole `unit`s, for a small one. A disc holds many small files (menus,
// caches, short streams); each would otherwise cost a large block of zeroed
// memory for a few kilobytes of data.
constexpr std::size_t ReadBlockSize(std::uint64_t fileSize, std::size_t largest,
                                    std::size_t unit = 4096) {
  const std::uint64_t units =
      std::max<std::uint64_t>(fileSize / unit + (fileSize % unit != 0 ? 1 : 0), 1);
  return units >= largest / unit ? largest : static_cast<std::size_t>(units * unit);
}

}  // namespace tarvella

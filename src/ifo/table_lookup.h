// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <array>
#include <cstddef>

namespace tarvella {

// Attribute fields come from the disc or from records built by hand, so an
// index into a name table is checked before it is used.
constexpr bool IndexInTable(int index, std::size_t size) {
  return index >= 0 && static_cast<std::size_t>(index) < size;
}

template <typename T, std::size_t N>
constexpr T TableEntryOr(const std::array<T, N>& table, int index, T fallback) {
  return IndexInTable(index, N) ? table[static_cast<std::size_t>(index)] : fallback;
}

}  // namespace tarvella

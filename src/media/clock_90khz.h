// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstdint>
#include <span>

namespace tarvella {

// 90 kHz clock values as found in PES headers and navigation packs, turned
// into the demultiplexer's working unit: milliseconds as a real number.

// The five bytes of a PES PTS or DTS field (33-bit value spread over three
// groups, marker bits ignored), in milliseconds. Bit 32 counts: the result
// may exceed 2^32 / 90.
double PtsBytesToMs(std::span<const std::uint8_t, 5> field);

// The low 32 bits of the same 33-bit value; bit 32 is dropped.
std::uint32_t PtsBytesToTicks32(std::span<const std::uint8_t, 5> field);

// A big-endian unsigned 32-bit 90 kHz value (the time fields of navigation
// packs), in milliseconds.
double PtmToMs(std::span<const std::uint8_t, 4> field);

}  // namespace tarvella

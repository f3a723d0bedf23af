// SPDX-License-Identifier: GPL-2.0-or-later
#include "media/clock_90khz.h"

#include "media/byte_reader.h"

namespace tarvella {

namespace {

constexpr double kTicksPerMs = 90.0;

// Byte 0 holds bits 32-30 in its bits 3-1; bytes 1-2 and 3-4 each hold
// fifteen bits above a marker bit.
std::uint64_t PtsTicks(std::span<const std::uint8_t, 5> field) {
  const std::uint64_t high = (field[0] >> 1) & 0x07u;
  const std::uint64_t middle = ((field[1] << 8 | field[2]) >> 1) & 0x7FFFu;
  const std::uint64_t low = ((field[3] << 8 | field[4]) >> 1) & 0x7FFFu;
  return high << 30 | middle << 15 | low;
}

}  // namespace

double PtsBytesToMs(std::span<const std::uint8_t, 5> field) {
  return static_cast<double>(PtsTicks(field)) / kTicksPerMs;
}

std::uint32_t PtsBytesToTicks32(std::span<const std::uint8_t, 5> field) {
  return static_cast<std::uint32_t>(PtsTicks(field));
}

double PtmToMs(std::span<const std::uint8_t, 4> field) {
  return ByteReader(field).U32() / kTicksPerMs;
}

}  // namespace tarvella

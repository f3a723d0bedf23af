// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <array>
#include <cstdint>

namespace tarvella {

// The physical audio stream (0-7) a program chain's audio stream plays, from
// its audio control word, or -1 when the program chain does not use it.
int AudioStreamNumber(std::uint16_t controlWord);

// The four display modes a subpicture stream control names a stream for,
// numbered as the subpicture stream list counts them. View 1 reads the byte
// that carries the availability flag, view 4 the last byte of the control.
enum class SubpictureView : int { FourByThree = 1, Wide = 2, Letterbox = 3, PanScan = 4 };

// The bytes of one subpicture stream control in the order the program chain
// stores them: 4:3 (with the availability flag in bit 7), wide, letterbox,
// pan-scan.
using SubpictureControlBytes = std::array<std::uint8_t, 4>;

// The same bytes from the control read as a big-endian 32-bit number.
constexpr SubpictureControlBytes SplitSubpictureControl(std::uint32_t controlWord) {
  return {static_cast<std::uint8_t>(controlWord >> 24),
          static_cast<std::uint8_t>(controlWord >> 16), static_cast<std::uint8_t>(controlWord >> 8),
          static_cast<std::uint8_t>(controlWord)};
}

// The physical subpicture stream (0-31, sub-stream 0x20 + n) that program
// chain subpicture stream `stream` (1-32) shows in `view` on a domain of the
// given display type (see DisplayType(); 0 accepts every view), or -1 when
// there is none, also when the control names a number above 31.
int SubpictureStreamNumber(const SubpictureControlBytes& control, int stream, int displayType,
                           SubpictureView view);

}  // namespace tarvella

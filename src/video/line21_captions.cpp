// SPDX-License-Identifier: GPL-2.0-or-later
#include "video/line21_captions.h"

namespace tarvella {

void Line21Detector::Examine(std::span<const std::uint8_t> payload) {
  // Bytes are numbered from 1 as they arrive.
  const auto byte = [&](std::size_t number) { return payload[number - 1]; };
  constexpr std::uint8_t kValidPair = 0xFF;
  if (payload.size() < 6) {
    return;
  }
  const std::uint8_t attribute = byte(5);
  const bool firstValid = byte(6) == kValidPair;
  if (firstValid) {
    if (attribute >= 1 && attribute <= 127) {
      field2_ = true;
    } else if (attribute > 128) {
      field1_ = true;
    }
  }
  if (payload.size() < 9) {
    return;
  }
  const bool secondValid = byte(9) == kValidPair;
  if (secondValid) {
    if (attribute >= 1 && attribute <= 127) {
      field1_ = true;
    } else if (attribute > 128) {
      field2_ = true;
    }
  }
  if (firstValid || secondValid) {
    if (attribute == 1) {
      field1_ = false;
      field2_ = true;
    } else if (attribute == 129) {
      field1_ = true;
      field2_ = false;
    }
  }
}

}  // namespace tarvella

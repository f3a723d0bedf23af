// SPDX-License-Identifier: GPL-2.0-or-later
#include "demux/subpicture_unit_fill.h"

#include <cstddef>

namespace tarvella {

void SubpictureUnitFill::Add(std::span<const std::uint8_t> bytes) {
  // The size bytes may come in two packets.
  for (std::size_t i = 0; i < bytes.size() && written_ + i < 2; ++i) {
    declaredSize_ = declaredSize_ << 8 | bytes[i];
  }
  written_ += bytes.size();
}

}  // namespace tarvella

// SPDX-License-Identifier: GPL-2.0-or-later
#include "media/bit_stream.h"

namespace tarvella {

std::uint32_t TBitStream::ReadBits(int count) {
  // GatherBits is given this stream's position and span, so bits past the span's end read as 0 and
  // set the overrun flag.
  return GatherBits(
      count, bits_left_in_byte_, overrun_, [this] { return byte_position_ >= data_.size(); },
      [this] { return data_[byte_position_]; }, [this] { ++byte_position_; });
}

}  // namespace tarvella

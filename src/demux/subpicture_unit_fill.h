// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstdint>
#include <span>

namespace tarvella {

// How much of one subpicture unit its file holds. A unit starts with its
// own size (16 bits, big-endian); it is complete once that many bytes are
// written. A unit may be cut over several packets, and so over a VOB file
// boundary: an incomplete unit's file has to wait for the rest.
class SubpictureUnitFill {
 public:
  void Add(std::span<const std::uint8_t> bytes);

  // The declared size is known and written. A declared size below the two
  // size bytes themselves is damage: such a unit counts as complete as soon
  // as its size is read, since nothing tells where it would end.
  bool Complete() const { return written_ >= 2 && written_ >= declaredSize_; }

 private:
  std::uint64_t written_ = 0;
  std::uint32_t declaredSize_ = 0;
};

}  // namespace tarvella

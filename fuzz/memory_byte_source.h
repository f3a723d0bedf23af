// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>

#include "media/byte_source.h"

namespace tarvella {

// Bytes in memory as a reader's source, handed out at most `chunk` at a
// time: a source may give fewer bytes than asked before its end.
class MemoryByteSource final : public ByteSource {
 public:
  MemoryByteSource(std::span<const std::uint8_t> bytes, std::size_t chunk)
      : bytes_(bytes), chunk_(std::max<std::size_t>(chunk, 1)) {}

  std::size_t Read(std::uint8_t* to, std::size_t count) override {
    const std::size_t taken = std::min({count, chunk_, bytes_.size() - position_});
    if (taken > 0) {
      std::memcpy(to, bytes_.data() + position_, taken);
    }
    position_ += taken;
    return taken;
  }
  std::uint64_t Size() const override { return bytes_.size(); }
  std::string Name() const override { return "fuzzed stream"; }

 private:
  std::span<const std::uint8_t> bytes_;
  std::size_t chunk_;
  std::size_t position_ = 0;
};

}  // namespace tarvella

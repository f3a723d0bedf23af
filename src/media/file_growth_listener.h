// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstdint>

namespace tarvella {

// Told how a file grows while it is written, for a reader that follows it
// on another thread.
class FileGrowthListener {
 public:
  virtual ~FileGrowthListener() = default;

  // The file now holds `size` bytes, every one of them written.
  virtual void Grew(std::uint64_t size) = 0;
  // A write failed: the file will not be whole.
  virtual void WriteFailed() = 0;
};

}  // namespace tarvella

// SPDX-License-Identifier: GPL-2.0-or-later
// Arbitrary bytes as a bitmap file, rewritten with RLE8 pixel data in
// memory, as CompressBitmapRLE does between its read and its write. A bitmap
// it compressed must come back unchanged when compressed again: it is RLE8
// already and only copied.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "subpic/bitmap_rle_compression.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using tarvella::RleCompressionResult;
  const tarvella::RleCompressedBytes once =
      tarvella::CompressBitmapBytesRLE(std::span<const std::uint8_t>(data, size));
  if (once.result == RleCompressionResult::Compressed) {
    const tarvella::RleCompressedBytes again = tarvella::CompressBitmapBytesRLE(once.bytes);
    if (again.result != RleCompressionResult::CopiedUnchanged || again.bytes != once.bytes) {
      std::abort();
    }
  }
  return 0;
}

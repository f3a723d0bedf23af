// SPDX-License-Identifier: GPL-2.0-or-later
#include "subpic/subpicture_run_length.h"

#include <algorithm>
#include <optional>

#include "media/byte_reader.h"

namespace tarvella {

namespace {

// Reads a field's bytes in 4-bit steps, most significant first.
class NibbleReader {
 public:
  explicit NibbleReader(std::span<const std::uint8_t> data) : reader_(data) {}

  std::optional<std::uint32_t> Next() {
    if (inLowHalf_) {
      inLowHalf_ = false;
      return byte_ & 0x0Fu;
    }
    byte_ = reader_.U8();
    if (reader_.Overrun()) {
      return std::nullopt;
    }
    inLowHalf_ = true;
    return byte_ >> 4;
  }

  void AlignToByte() { inLowHalf_ = false; }

 private:
  ByteReader reader_;
  std::uint8_t byte_ = 0;
  bool inLowHalf_ = false;
};

struct Run {
  int length = 0;  // 0: to the end of the line
  std::uint8_t value = 0;
};

// A code is 4, 8, 12 or 16 bits: the run length, then the 2-bit value. A
// code of n nibbles holds lengths from 4^(n-1) up, so while the n nibbles
// read so far are below 4^n the code is longer; a 16-bit code whose length
// is 0 runs to the end of the line.
std::optional<Run> NextRun(NibbleReader& reader) {
  std::uint32_t code = 0;
  for (std::uint32_t limit = 4; limit <= 0x100; limit <<= 2) {
    const std::optional<std::uint32_t> nibble = reader.Next();
    if (!nibble) {
      return std::nullopt;
    }
    code = code << 4 | *nibble;
    if (code >= limit) {
      break;
    }
  }
  return Run{static_cast<int>(code >> 2), static_cast<std::uint8_t>(code & 3)};
}

}  // namespace

bool DecodeSubpictureField(std::span<const std::uint8_t> data, int firstRow,
                           SubpictureBitmap& bitmap) {
  NibbleReader reader(data);
  int column = 0;
  bool cut = false;
  for (int row = firstRow; row < bitmap.height;) {
    const std::optional<Run> run = NextRun(reader);
    if (!run) {
      return cut;
    }
    const int rest = bitmap.width - column;
    cut = cut || run->length > rest;
    const int length = run->length == 0 ? rest : std::min(run->length, rest);
    if (run->value != 0) {
      for (int x = column; x < column + length; ++x) {
        bitmap.Set(x, row, run->value);
      }
    }
    column += length;
    if (column >= bitmap.width) {
      column = 0;
      row += 2;
      reader.AlignToByte();
    }
  }
  return cut;
}

}  // namespace tarvella

// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace tarvella {

// The RLE8 pixel data of 8-bit pixels given line by line in file order
// (`width` pixels a line), in encoded mode only: each run of at most 255
// equal pixels of a line as (count, value), then (0, 0) after every line but
// the last and (0, 1) after the last. `pixels` holds whole lines.
std::vector<std::uint8_t> EncodeRle8(std::span<const std::uint8_t> pixels, std::size_t width);

// The runs of one line, without its end code.
void AppendRle8Runs(std::vector<std::uint8_t>& out, std::span<const std::uint8_t> line);

// The end code of a line: (0, 0), or (0, 1) after the last line.
void AppendRle8LineEnd(std::vector<std::uint8_t>& out, bool lastLine);

}  // namespace tarvella

// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <vector>

#include "tracks/highlight_record.h"

namespace tarvella {

// What a ".hlt2" file holds.
struct HighlightFileContents {
  std::uint32_t declaredCount = 0;  // the count at the start of the file
  std::vector<HighlightRecord> records;
  // Every declared record was there in full and nothing follows the last.
  bool complete = false;
};

// One record from the start of `bytes`; empty when the bytes end inside it.
// `consumed` receives its size.
std::optional<HighlightRecord> DecodeHighlightRecord(std::span<const std::uint8_t> bytes,
                                                     std::size_t& consumed);

// The records of a file image, as many whole ones as it holds of those its
// count declares.
HighlightFileContents DecodeHighlightFile(std::span<const std::uint8_t> bytes);

// Reads a ".hlt2" file; empty when it cannot be read.
std::optional<HighlightFileContents> ReadHighlightFile(const std::filesystem::path& file);

}  // namespace tarvella

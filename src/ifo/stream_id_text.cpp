// SPDX-License-Identifier: GPL-2.0-or-later
#include "ifo/stream_id_text.h"

#include <cstdint>
#include <optional>

#include <fmt/format.h>

namespace tarvella {

namespace {

std::optional<int> FirstSubStreamId(int kind) {
  switch (kind) {
    case 0:
      return 0x80;
    case 2:
      return 0xC0;
    case 4:
      return 0xA0;
    case 6:
      return 0x88;
    default:
      return std::nullopt;
  }
}

}  // namespace

std::string StreamIdText(int kind, int number) {
  const std::optional<int> first = FirstSubStreamId(kind);
  if (!first) {
    return "(ID: 0xUnknown stream ID)";
  }
  // Widened so that no stream number, however wrong, overflows.
  return fmt::format("(ID: 0x{:02x})", std::int64_t{*first} + number);
}

}  // namespace tarvella

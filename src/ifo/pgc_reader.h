// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstdint>
#include <string_view>

#include "ifo/ifo_read_context.h"
#include "ifo/pgc_info.h"

namespace tarvella {

// Size of a program chain's fixed part; its sub-tables follow it.
inline constexpr std::uint64_t kPgcHeaderSize = 236;

// Reads the program chain at byte `start` of the file with its command
// table, program map and cell tables. Damage is reported under `table`, the
// table that holds the chain. A chain that does not start inside the file
// comes back empty.
PgcInfo ReadPgc(IfoReadContext& context, std::string_view table, std::uint64_t start);

}  // namespace tarvella

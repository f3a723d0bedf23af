// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstdint>
#include <span>

#include "ifo/ifo_entry.h"
#include "report/log_sink.h"

namespace tarvella {

// Fill the header and tables of an entry from its file (entry.fileName).
// A missing file is logged ("File ... does not exist!") and leaves the entry
// without tables; damage inside the file is logged once per table.

void ReadVmgEntry(IfoEntry& entry, LogSink& log);
// The same from the file's bytes already in memory; entry.fileName only
// names the file in the log.
void ReadVmgEntry(IfoEntry& entry, std::span<const std::uint8_t> bytes, LogSink& log);

// A file that does not start with "DVDVIDEO-VTS" leaves the whole header at
// zero, so no table is read from it.
void ReadVtsEntry(IfoEntry& entry, LogSink& log);
void ReadVtsEntry(IfoEntry& entry, std::span<const std::uint8_t> bytes, LogSink& log);

}  // namespace tarvella

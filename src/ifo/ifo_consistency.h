// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <string>
#include <vector>

#include "ifo/ifo_entry.h"

namespace tarvella {

// What the tables of a loaded entry say that cannot be so on a DVD, although
// each could be read: more streams than a domain has room for, cells that
// end before they start, program chains that play cells their domain's cell
// address table lacks, a title set without a program chain or a cell. One
// text per finding and table, without the file's name ("table VTS_C_ADT:
// cells end before they start: VobID 1 CellID 2 (sectors 754-425)."). Tables
// already reported in `entry.tableDamage` are not looked at again.
std::vector<std::string> EntryInconsistencies(const IfoEntry& entry);

}  // namespace tarvella

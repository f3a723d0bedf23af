// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "disc_summary.h"
#include "ifo/ifo_entry.h"

namespace tarvella::testing {

// Our navigation model of a disc in the neutral form libdvdread's reading
// is compared with. The set must come from VIDEO_TS.IFO: the titles are
// those of its title search table.
DiscSummary SummariseIfoSet(const IfoSet& set);

}  // namespace tarvella::testing

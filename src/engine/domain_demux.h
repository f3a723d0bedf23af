// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "ifo/vob_domain.h"

namespace tarvella {

class Engine;
struct RunData;

// Demultiplexes one domain of one IFO entry of the engine's disc into the
// project folder, entering its segments into the run's track list and its
// files into the run's data items. The run refuses the modes the
// demultiplexer does not have before any domain comes here. A VOB file that
// cannot be opened is reported in the log.
bool DemuxDomain(Engine& engine, RunData& run, int entryIndex, VobDomain domain);

}  // namespace tarvella

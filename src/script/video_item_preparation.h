// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "script/data_items.h"
#include "script/data_preparation_ports.h"
#include "tracks/track_list.h"

namespace tarvella {

// Prepares every video item for the script, in order: tells stills from
// video, analyses the file (with `videoProcess`), closes it with a sequence
// end code (with `addSequenceEnd`), takes its coding, aspect ratio, times,
// captions and bit rate type from the analysis, and cuts a slide show that
// `tracks` plays into its stills. False when Cancel stopped it; the items
// not reached then get their end times from what the demultiplexer
// recorded.
bool PrepareVideoItems(DataItemStore& items, const TrackList& tracks,
                       const DataPreparationOptions& options, DataPreparationPorts& ports);

}  // namespace tarvella

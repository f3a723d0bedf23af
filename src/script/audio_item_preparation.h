// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstdint>
#include <string>

#include "media/timecode.h"
#include "script/data_items.h"
#include "script/data_preparation_ports.h"

namespace tarvella {

// The real length of `samples` at `sampleRate` as a time code at
// `frameRate` (30-frame seconds at an NTSC rate); 00:00:00.00 for an empty
// stream.
TTimeCode AudioDuration(std::uint64_t samples, std::uint32_t sampleRate, double frameRate);

// "Type: AC3 / Time: 00:00:06.00 / Channels: 2 : 0 / Bit rate: 192 Kbps".
std::string AudioFormatLine(std::string_view type, TTimeCode duration, std::string_view channels,
                            std::int64_t bitRate);

// Prepares every audio item for the script, in order, by its file's
// extension: corrects the start of an AC-3 file (with `correctAC3Header`),
// takes the duration and the attributes of AC-3, DTS, WAV and MPEG audio
// files from the files themselves, and sets the end time. Where a file
// contradicts what the disc's attributes said, the file wins and the log
// warns. False when Cancel stopped it.
bool PrepareAudioItems(DataItemStore& items, const DataPreparationOptions& options,
                       DataPreparationPorts& ports);

}  // namespace tarvella

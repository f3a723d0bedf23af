// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

namespace tarvella {

// Percent of the script step's share of the run's total bar that the
// preparation takes (it reads every video and audio file); the writing of
// the script takes the rest.
inline constexpr unsigned kPreparationShareOfScriptStep = 90;

// What the script step costs for each byte of VOB the run demultiplexes, in
// the units of the total bar: measured at about a tenth of the
// demultiplexing, the video files being analysed while they are written.
inline constexpr double kScriptCostPerVobByte = 0.08;

class Engine;
struct RunData;

// What the script needs of the run's files, found once per run before the
// first script is written: the video items are analysed and the slide shows
// cut into stills, then, unless Cancel stopped that, the audio items are
// measured.
void PrepareScriptData(Engine& engine, RunData& run);

}  // namespace tarvella

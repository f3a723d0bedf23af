// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

namespace tarvella {

class Engine;
struct RunData;

// The share of the run's total bar the subpicture conversion takes, per
// byte of VOB the run reads: subtitles are a small part of a disc's bytes.
inline constexpr double kSubpictureCostPerVobByte = 0.05;

// The run's subpicture conversion: every whole subpicture stream the title
// passes wrote becomes bitmaps with their items, entered into the tracks,
// with the current bar, the run's total bar and Cancel.
void ConvertSubpictures(Engine& engine, RunData& run);

}  // namespace tarvella

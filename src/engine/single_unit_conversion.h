// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <filesystem>
#include <functional>

#include "ifo/video_attributes.h"

namespace tarvella {

class Engine;
struct RunData;

// The bitmap conversion of a single-unit subpicture file when its pass
// closes it: the bitmap beside the file, its result kept on the run's record
// of the unit. True when the bitmap was written; otherwise the failure is
// reported and the file stays.
std::function<bool(const std::filesystem::path& supFile, PictureSize size)>
MakeSingleUnitConversion(Engine& engine, RunData& run);

}  // namespace tarvella

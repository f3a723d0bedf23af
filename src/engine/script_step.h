// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

namespace tarvella {

class Engine;
struct RunData;

// The run's script generation: the data of the run's files prepared once,
// then the script with its data folder section listing every file of the
// project. False when the script could not be written (the file is then
// one of the run's output failures).
bool WriteRunScript(Engine& engine, RunData& run);

}  // namespace tarvella

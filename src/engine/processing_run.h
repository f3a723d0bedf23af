// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

namespace tarvella {

class Engine;

// The processing run on the loaded disc, from the project folder to the end
// messages, reporting only through the engine's host. True when the run
// completed and every output file was written; false when it failed or was
// aborted.
bool RunProcessing(Engine& engine);

}  // namespace tarvella

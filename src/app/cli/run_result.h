// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "app/cli/run_summary.h"
#include "vob/source_damage.h"

namespace tarvella {

class Engine;

// One entry of the damage summary as JSON: its kind ("unparsableSectors",
// "missingSectors", "cellsNotFound", "cellsNotDescribed", "missingFile",
// "unreadableFile", "ifoFromBackup", "ifoDamaged", "titleSetNotLoaded",
// "segmentMetAgain"),
// the file, the sectors and segments where it has them, and the summary's
// line as "text".
nlohmann::ordered_json DamageItemJson(const DamageItem& item);

// The last record of `convert --json-log`:
// {"result":{"exitStatus":0,"sourceDamaged":true,"damage":[…],"unwrittenFiles":[…],
//  "outcome":"completed","projectFolder":"…","files":{"video":2,…},"filesWritten":13,
//  "bytes":…,"elapsedSeconds":2.5,"warnings":2}}: the summary's facts and the damage.
nlohmann::ordered_json RunResultJson(const RunSummary& summary, const Engine& engine);

}  // namespace tarvella

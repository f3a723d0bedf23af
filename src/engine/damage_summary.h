// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <string>
#include <vector>

#include "ifo/ifo_entry.h"
#include "report/log_sink.h"
#include "vob/source_damage.h"

namespace tarvella {

// Everything a run met damaged: the navigation files of the disc as the IFO
// set was loaded (an IFO the BUP stood in for, title sets without headers
// or not loaded at all), then what the run found in the VOB files.
std::vector<DamageItem> DamageSummary(const IfoSet& ifo, const SourceDamage& damage);

// One line of the summary ("VTS_01_1.VOB: sectors 400-407 could not be
// parsed (VobID 1 CellID 2)").
std::string DamageItemText(const DamageItem& item);

// "Damage summary:" and one red line per item; nothing when there is none.
void LogDamageSummary(LogSink& log, const std::vector<DamageItem>& items);

// The line that follows the closing line of a run that met damage.
inline constexpr std::string_view kDamagedSourceNote =
    "The project was written from a damaged source: see the damage summary.";

}  // namespace tarvella

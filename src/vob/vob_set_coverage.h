// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "ifo/ifo_entry.h"
#include "ifo/vob_domain.h"
#include "vob/source_damage.h"
#include "vob/vob_map.h"

namespace tarvella {

// Where the VOB files of one domain fall short of what the entry's IFO
// describes in its cell address table. Sectors count across the set's
// files, as the table counts them.
struct VobSetShortfall {
  // The VOB file that should be there and is not a readable file (missing,
  // a folder, a symbolic link that loops, ...), with what is wrong with it.
  std::filesystem::path missingFile;
  std::string missingReason;
  // The last file present, which the missing sectors would follow.
  std::filesystem::path lastFile;
  std::uint64_t sectorsPresent = 0;
  std::uint64_t sectorsDescribed = 0;
  // Cells that reach into the missing sectors.
  std::vector<CellAddress> cellsCut;
  // Cells that lie in the sectors present but that the scan did not meet.
  std::vector<CellAddress> cellsNotFound;
  // Cells the navigation packs name that the table does not describe
  // (a damaged VOB_IDN or C_IDN).
  std::vector<CellAddress> cellsNotDescribed;

  bool Any() const {
    return !missingFile.empty() || sectorsPresent < sectorsDescribed || !cellsNotFound.empty() ||
           !cellsNotDescribed.empty();
  }
};

// Compares the VOB set of `domain` with the entry's cell address table; with
// `scanned`, also the cells the scanner met. A domain the IFO describes no
// cells for has no shortfall.
VobSetShortfall FindVobSetShortfall(const IfoEntry& entry, VobDomain domain, const VobMap* scanned);

// One line per fault of the shortfall, for the scan report.
std::vector<std::string> ShortfallTexts(const VobSetShortfall& shortfall);

// Enters the shortfall into `damage`, with the segments it touches.
void RecordShortfall(const VobSetShortfall& shortfall, int entryIndex, VobDomain domain,
                     SourceDamage& damage);

}  // namespace tarvella

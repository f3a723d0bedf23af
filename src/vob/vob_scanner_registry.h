// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <array>
#include <cstddef>
#include <memory>

#include "ifo/vob_domain.h"
#include "vob/vob_scanner.h"

namespace tarvella {

// The finished scanners of a run, one per IFO entry and domain, kept so
// that later steps (names, the script) can still ask them. Filing a scanner
// in a taken slot releases the one it replaces; a pass that still holds
// that one keeps it alive until the pass ends.
class VobScannerRegistry {
 public:
  // Entries 0-99 have slots; a scanner of a later entry is not filed.
  static constexpr int kEntries = 100;

  // False when the entry has no slot.
  bool File(int entryIndex, VobDomain domain, std::shared_ptr<const TVobScaut> scanner);

  // The scanner filed for the slot, or none.
  std::shared_ptr<const TVobScaut> Find(int entryIndex, VobDomain domain) const;

  // Releases every scanner (a disc load, the end of the program).
  void Clear();

 private:
  using Slots = std::array<std::shared_ptr<const TVobScaut>, 2>;
  std::array<Slots, kEntries> entries_;
};

}  // namespace tarvella

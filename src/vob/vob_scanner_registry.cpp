// SPDX-License-Identifier: GPL-2.0-or-later
#include "vob/vob_scanner_registry.h"

namespace tarvella {

namespace {

// Only indices 0 to kEntries - 1 have a slot, so File refuses and Find answers null for any other
// index before it reaches the array.
bool HasSlot(int entryIndex) {
  return entryIndex >= 0 && entryIndex < VobScannerRegistry::kEntries;
}

// Menus take slot 0; every other domain shares slot 1.
std::size_t SlotOf(VobDomain domain) {
  return domain == VobDomain::Menus ? 0 : 1;
}

}  // namespace

bool VobScannerRegistry::File(int entryIndex, VobDomain domain,
                              std::shared_ptr<const TVobScaut> scanner) {
  if (!HasSlot(entryIndex)) {
    return false;
  }
  // Assigning drops this registry's reference to the scanner filed there before.
  entries_[static_cast<std::size_t>(entryIndex)][SlotOf(domain)] = std::move(scanner);
  return true;
}

std::shared_ptr<const TVobScaut> VobScannerRegistry::Find(int entryIndex, VobDomain domain) const {
  if (!HasSlot(entryIndex)) {
    return nullptr;
  }
  return entries_[static_cast<std::size_t>(entryIndex)][SlotOf(domain)];
}

void VobScannerRegistry::Clear() {
  for (Slots& slots : entries_) {
    // Resets both slots of the entry to empty pointers.
    slots = {};
  }
}

}  // namespace tarvella

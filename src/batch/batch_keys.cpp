// SPDX-License-Identifier: GPL-2.0-or-later
#include "batch/batch_keys.h"

namespace tarvella {

// Number 3 gives kBatchListKey + "\Std_3"; a negative number keeps its minus sign, as
// std::to_string writes it.
std::string ProjectRecordKey(int number) {
  return std::string(kBatchListKey) + "\\Std_" + std::to_string(number);
}

// The template record sits directly below the batch list key, next to the numbered project
// records.
std::string TaskDefaultKey() {
  return std::string(kBatchListKey) + "\\" + std::string(kTaskDefaultName);
}

}  // namespace tarvella

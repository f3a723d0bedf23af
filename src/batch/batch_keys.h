// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <string>
#include <string_view>

namespace tarvella {

// Where the batch runner keeps its project list, its window and its check
// boxes; the project records are keys below it.
inline constexpr std::string_view kBatchListKey = "Software\\Kestrune\\Batch for Tarvella 2.0\\1.0";

// The record new projects start from.
inline constexpr std::string_view kTaskDefaultName = "TaskDefault";

// The key of a project's option record, "...\\Std_" + number.
std::string ProjectRecordKey(int number);

// The key of the template record for new projects.
std::string TaskDefaultKey();

}  // namespace tarvella

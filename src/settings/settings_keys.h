// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <string_view>

namespace tarvella {

// Where the main program keeps its options, the folder history and the
// main and log window geometry.
inline constexpr std::string_view kSettingsKey = "Software\\Kestrune\\Tarvella 2.0";

// Position, size and state of every form.
inline constexpr std::string_view kWindowPositionsKey =
    "Software\\Kestrune\\Tarvella 2.0\\Position";

// The project the batch runner hands over: its options plus "OpenPath".
// The main program only reads it.
inline constexpr std::string_view kBatchActiveKey =
    "Software\\Kestrune\\Batch for Tarvella 2.0\\1.0\\Std_Active";

}  // namespace tarvella

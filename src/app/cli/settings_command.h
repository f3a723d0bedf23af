// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <ostream>
#include <span>
#include <string>

namespace tarvella {

// `tarvella settings [--json]`: every option of the user's settings with its
// value, default, source and meaning on `out`; warnings about the settings
// file on `err` (and in the JSON). Exit status 0: settings that cannot be
// read are listed as the defaults a run would use.
int RunSettingsListing(bool json, std::ostream& out, std::ostream& err);

// `tarvella settings set Name=Value...`: stores the values in the user's
// settings, checked as `convert --set` checks them; options a save does not
// keep are refused too, since storing them would change nothing. Exit status
// 2 for a bad argument (nothing is stored), 1 when the settings cannot be
// read or saved, 0 once they are saved.
int RunSettingsSet(std::span<const std::string> assignments, std::ostream& out, std::ostream& err);

}  // namespace tarvella

// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <filesystem>
#include <ostream>

#include "app/cli/verbosity.h"

namespace tarvella {

struct InfoOptions {
  std::filesystem::path source;
  bool json = false;
  Verbosity verbosity = Verbosity::Normal;
};

// `tarvella info`: loads the disc's IFO files and prints their structure to
// `out`, the log lines to `err`. Never writes the user's settings. Returns
// the exit status; a disc that cannot be opened prints the error object as
// the report when JSON was asked for.
int RunInfo(const InfoOptions& options, std::ostream& out, std::ostream& err);

}  // namespace tarvella

// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <filesystem>
#include <ostream>

#include "app/cli/verbosity.h"

namespace tarvella {

struct ScanOptions {
  std::filesystem::path source;
  bool json = false;
  // Read every sector instead of jumping from one navigation pack to the
  // next (the `FullScan` option).
  bool full = false;
  // Below Verbose the scanner's line per cell does not reach stderr: the
  // report shows every cell.
  Verbosity verbosity = Verbosity::Normal;
};

// `tarvella scan`: loads the disc's IFO files, runs the VOB scanner over
// the VOB set of every IFO entry and domain that has one, and prints the
// scanner's map of each to `out`, the log lines to `err`. Never writes the
// user's settings. Returns the exit status: a VOB file that could not be
// opened or read fails the command.
int RunScan(const ScanOptions& options, std::ostream& out, std::ostream& err);

}  // namespace tarvella

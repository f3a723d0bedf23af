// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

namespace tarvella {

// How much of a command's log reaches the terminal (-q, the default, -v).
// The JSON log and the reports on stdout are never cut.
enum class Verbosity {
  // Warnings, errors and the result only: no informational lines, no
  // progress line.
  Quiet,
  // Every log line but the engine's lines about single cells, which the
  // reports and the progress line show better.
  Normal,
  // Every log line, and the status panels and labels of the desktop
  // program's window.
  Verbose,
};

}  // namespace tarvella

// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

namespace tarvella {

// Ctrl+C for a run on the command line. The first interrupt only raises a
// flag that the host polls where the engine pumps, so the run ends the way
// Cancel ends it; the handler resets itself as it runs, so a second Ctrl+C
// ends the program at once, as the terminal's default does.
class InterruptSignal {
 public:
  // Installs the handler and clears the flag.
  static void Install();

  // Since Install(): has Ctrl+C been pressed?
  static bool Requested();
};

}  // namespace tarvella

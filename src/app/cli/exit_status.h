// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

namespace tarvella {

// Exit status of every tarvella command.
inline constexpr int kExitSuccess = 0;
// The command ran and failed, or the run was aborted.
inline constexpr int kExitFailure = 1;
// The command line itself was wrong.
inline constexpr int kExitUsage = 2;
// Ctrl+C ended the run: 128 + SIGINT, as shells report it.
inline constexpr int kExitInterrupted = 130;

}  // namespace tarvella

// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace tarvella {

// Runs a program with an argument list — never through a shell, so a path
// cannot change what is run — and waits for it. Its standard output and
// error are thrown away. `arguments[0]` is looked up in the PATH. True when
// it ran and exited with status 0.
bool RunProgramQuietly(const std::vector<std::string>& arguments);

// Starts a program with an argument list (no shell) and does not wait for
// it. `arguments[0]` is the program's path. False when it could not be
// started.
bool StartProgram(const std::vector<std::string>& arguments);

// The folder of the running program; empty when the system does not say.
std::filesystem::path RunningProgramFolder();

}  // namespace tarvella

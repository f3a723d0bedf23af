// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <string>
#include <vector>

namespace tarvella {

// What powers the machine off when a batch asks for it: on Linux the login
// manager through `systemctl poweroff`. The environment variable
// TARVELLA_SHUTDOWN_COMMAND names another program to run instead (without
// arguments and without a shell), so that tests run a stub.
std::vector<std::string> PowerOffCommand();

// Asks the system to power off: on Windows with the shutdown privilege,
// forcing applications to close; elsewhere by running PowerOffCommand().
// False, with the reason, when the request was refused.
bool RequestPowerOff(std::string& whyNot);

}  // namespace tarvella

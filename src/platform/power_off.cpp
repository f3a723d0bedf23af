// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/power_off.h"

#include <cstdlib>

#include "platform/run_program.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace tarvella {

std::vector<std::string> PowerOffCommand() {
  if (const char* stub = std::getenv("TARVELLA_SHUTDOWN_COMMAND"); stub != nullptr && *stub) {
    return {stub};
  }
  return {"systemctl", "poweroff"};
}

#ifdef _WIN32

namespace {

bool EnableShutdownPrivilege() {
  HANDLE token = nullptr;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, &token)) {
    return false;
  }
  TOKEN_PRIVILEGES privileges{};
  privileges.PrivilegeCount = 1;
  privileges.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
  const bool found =
      LookupPrivilegeValueA(nullptr, "SeShutdownPrivilege", &privileges.Privileges[0].Luid) != 0;
  const bool enabled = found &&
                       AdjustTokenPrivileges(token, FALSE, &privileges, 0, nullptr, nullptr) != 0 &&
                       GetLastError() == ERROR_SUCCESS;
  CloseHandle(token);
  return enabled;
}

}  // namespace

bool RequestPowerOff(std::string& whyNot) {
  if (std::getenv("TARVELLA_SHUTDOWN_COMMAND") != nullptr) {
    if (RunProgramQuietly(PowerOffCommand())) {
      return true;
    }
    whyNot = "The shutdown command failed.";
    return false;
  }
  if (!EnableShutdownPrivilege() ||
      ExitWindowsEx(EWX_POWEROFF | EWX_FORCE, SHTDN_REASON_FLAG_PLANNED) == 0) {
    whyNot = "Windows refused to shut down.";
    return false;
  }
  return true;
}

#else

bool RequestPowerOff(std::string& whyNot) {
  const std::vector<std::string> command = PowerOffCommand();
  if (RunProgramQuietly(command)) {
    return true;
  }
  whyNot = "\"" + command.front() + "\" did not power the machine off.";
  return false;
}

#endif

}  // namespace tarvella

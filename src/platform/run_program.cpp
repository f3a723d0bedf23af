// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/run_program.h"

#include <thread>

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include "platform/wide_text.h"
#include "platform/windows_command_line.h"
#elif defined(__APPLE__)
#include <mach-o/dyld.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;
#else
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;
#endif

namespace tarvella {

namespace {

#ifdef _WIN32
// Windows passes a new process one command line, not a list: the arguments
// are quoted so that the program splits it back into the same list, blanks
// in paths included. The wide form keeps names outside the ANSI code page.
// A quiet run gets no console, so nothing it prints shows.
bool Spawn(const std::vector<std::string>& arguments, bool wait) {
  std::wstring commandLine = Widen(WindowsCommandLine(arguments));
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  const DWORD flags = wait ? CREATE_NO_WINDOW : 0;
  if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, flags, nullptr, nullptr,
                      &startup, &process)) {
    return false;
  }
  CloseHandle(process.hThread);
  bool succeeded = true;
  if (wait) {
    DWORD exitCode = 1;
    succeeded = WaitForSingleObject(process.hProcess, INFINITE) == WAIT_OBJECT_0 &&
                GetExitCodeProcess(process.hProcess, &exitCode) && exitCode == 0;
  }
  CloseHandle(process.hProcess);
  return succeeded;
}
#else
struct Arguments {
  explicit Arguments(const std::vector<std::string>& arguments) : copies(arguments) {
    for (std::string& argument : copies) {
      argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
  }
  std::vector<std::string> copies;
  std::vector<char*> argv;
};
#endif

}  // namespace

bool StartProgram(const std::vector<std::string>& arguments) {
  if (arguments.empty()) {
    return false;
  }
#ifdef _WIN32
  return Spawn(arguments, /*wait=*/false);
#else
  Arguments list(arguments);
  pid_t child = 0;
  if (posix_spawn(&child, list.argv[0], nullptr, nullptr, list.argv.data(), environ) != 0) {
    return false;
  }
  // Nobody waits for the program, but its exit must still be collected.
  std::thread([child] {
    int status = 0;
    waitpid(child, &status, 0);
  }).detach();
  return true;
#endif
}

bool RunProgramQuietly(const std::vector<std::string>& arguments) {
  if (arguments.empty()) {
    return false;
  }
#ifdef _WIN32
  return Spawn(arguments, /*wait=*/true);
#else
  Arguments list(arguments);
  std::vector<char*>& argv = list.argv;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t child = 0;
  const int error = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  return error == 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) &&
         WEXITSTATUS(status) == 0;
#endif
}

std::filesystem::path RunningProgramFolder() {
#ifdef _WIN32
  std::wstring path(32768, L'\0');
  const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
  if (length == 0 || length >= path.size()) {
    return {};
  }
  path.resize(length);
  return std::filesystem::path(path).parent_path();
#elif defined(__APPLE__)
  std::uint32_t size = 0;
  _NSGetExecutablePath(nullptr, &size);
  std::string path(size, '\0');
  if (_NSGetExecutablePath(path.data(), &size) != 0) {
    return {};
  }
  std::error_code error;
  return std::filesystem::weakly_canonical(path.c_str(), error).parent_path();
#else
  std::error_code error;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::filesystem::path() : self.parent_path();
#endif
}

}  // namespace tarvella

#include "platform/run_program.h"

#include <thread>

#ifdef _WIN32
#include <process.h>
#include <windows.h>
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

}  // namespace

bool StartProgram(const std::vector<std::string>& arguments) {
  if (arguments.empty()) {
    return false;
  }
  Arguments list(arguments);
#ifdef _WIN32
  return _spawnv(_P_NOWAIT, list.argv[0], list.argv.data()) != -1;
#else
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
  Arguments list(arguments);
  std::vector<char*>& argv = list.argv;
#ifdef _WIN32
  // The console of a windows program is not where anyone looks: nothing to
  // silence there.
  return _spawnvp(_P_WAIT, argv[0], argv.data()) == 0;
#else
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

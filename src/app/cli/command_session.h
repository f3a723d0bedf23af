#pragma once

#include <filesystem>
#include <ostream>
#include <string>

#include "app/cli/terminal_host.h"
#include "app/engine.h"
#include "platform/drive_roots.h"
#include "platform/memory_settings_store.h"

namespace tarvella {

// The engine as a command that looks at a disc uses it: a terminal host on
// `err`, and settings that live in memory only and start at their defaults,
// so that a look at a disc never changes what the desktop program
// remembers.
class CommandSession {
 public:
  // `command` names the command in messages ("info", "scan").
  CommandSession(std::string command, std::ostream& err);

  // Finds the IFO file SOURCE names and opens the disc; false, with the
  // reason on `err` or in the log, when that fails.
  bool OpenDisc(const std::filesystem::path& source);

  Engine& engine() { return engine_; }
  TerminalHost& host() { return host_; }

 private:
  std::string command_;
  std::ostream& err_;
  TerminalHost host_;
  MemorySettingsStore settings_;
  SystemDriveRoots roots_;
  Engine engine_;
};

}  // namespace tarvella

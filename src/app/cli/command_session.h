// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <filesystem>
#include <optional>
#include <ostream>

#include "app/cli/command_report.h"
#include "app/cli/terminal_host.h"
#include "app/cli/verbosity.h"
#include "engine/engine.h"
#include "platform/drive_roots.h"
#include "platform/memory_settings_store.h"

namespace tarvella {

// Finds the IFO file SOURCE names and opens the disc with `engine`, whose
// host is or wraps `terminal`. The error names SOURCE, or the IFO file the
// engine does not recognise; the engine's message box that says so without
// the file is held back.
std::optional<CommandError> OpenSourceDisc(Engine& engine, TerminalHost& terminal,
                                           const std::filesystem::path& source);

// The engine as a command that looks at a disc uses it: a terminal host on
// `err`, and settings that live in memory only and start at their defaults,
// so that a look at a disc never changes what the desktop program
// remembers.
class CommandSession {
 public:
  CommandSession(std::ostream& err, Verbosity verbosity);

  std::optional<CommandError> OpenDisc(const std::filesystem::path& source) {
    return OpenSourceDisc(engine_, host_, source);
  }

  Engine& engine() { return engine_; }
  TerminalHost& host() { return host_; }

 private:
  TerminalHost host_;
  MemorySettingsStore settings_;
  SystemDriveRoots roots_;
  Engine engine_;
};

}  // namespace tarvella

// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <CLI/CLI.hpp>

#include <memory>
#include <string>
#include <vector>

#include "app/cli/convert_command.h"
#include "app/cli/info_command.h"
#include "app/cli/probe_command.h"
#include "app/cli/scan_command.h"

namespace tarvella {

// The command line of `tarvella`: the parser, the values it fills in and its
// commands. main() parses and dispatches with it; the completion script is
// written from the same definition.
struct CommandLine {
  CLI::App app;

  bool quiet = false;
  bool verbose = false;
  InfoOptions info;
  ScanOptions scan;
  ProbeOptions probe;
  ConvertOptions convert;
  std::string jsonLog;
  bool settingsJson = false;
  std::vector<std::string> settingsAssignments;

  CLI::App* infoCommand = nullptr;
  CLI::App* scanCommand = nullptr;
  CLI::App* probeCommand = nullptr;
  CLI::App* convertCommand = nullptr;
  CLI::App* settingsCommand = nullptr;
  CLI::App* settingsSetCommand = nullptr;

  // The arguments that name an option of the option table: `convert --set`
  // takes every option the command line may set, `settings set` only those a
  // save keeps.
  const CLI::Option* overrideOption = nullptr;
  const CLI::Option* storedAssignments = nullptr;
};

// The parser keeps pointers into the struct, so it never moves once made.
std::unique_ptr<CommandLine> MakeCommandLine();

}  // namespace tarvella

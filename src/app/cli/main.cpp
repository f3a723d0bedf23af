// SPDX-License-Identifier: GPL-2.0-or-later
// tarvella: the command-line front end of the engine.

#include <iostream>
#include <memory>

#include "app/cli/command_line.h"
#include "app/cli/exit_status.h"
#include "app/cli/settings_command.h"
#include "app/cli/terminal_host.h"
#include "app/cli/verbosity.h"

namespace {

tarvella::Verbosity ChosenVerbosity(bool quiet, bool verbose) {
  if (quiet) {
    return tarvella::Verbosity::Quiet;
  }
  return verbose ? tarvella::Verbosity::Verbose : tarvella::Verbosity::Normal;
}

int RunParsedCommand(tarvella::CommandLine& line) {
  const tarvella::Verbosity verbosity = ChosenVerbosity(line.quiet, line.verbose);
  if (line.infoCommand->parsed()) {
    line.info.verbosity = verbosity;
    return tarvella::RunInfo(line.info, std::cout, std::cerr);
  }
  if (line.scanCommand->parsed()) {
    line.scan.verbosity = verbosity;
    return tarvella::RunScan(line.scan, std::cout, std::cerr);
  }
  if (line.probeCommand->parsed()) {
    return tarvella::RunProbe(line.probe, std::cout, std::cerr);
  }
  if (line.settingsSetCommand->parsed()) {
    return tarvella::RunSettingsSet(line.settingsAssignments, std::cout, std::cerr);
  }
  if (line.settingsCommand->parsed()) {
    return tarvella::RunSettingsListing(line.settingsJson, std::cout, std::cerr);
  }
  if (line.convertCommand->parsed()) {
    if (!line.jsonLog.empty()) {
      line.convert.jsonLog = line.jsonLog;
    }
    line.convert.colour = tarvella::StderrWantsColour();
    line.convert.terminal = tarvella::StderrIsTerminal();
    line.convert.verbosity = verbosity;
    return tarvella::RunConvert(line.convert, std::cout, std::cerr);
  }
  // No command was given: say how to use the program.
  std::cerr << line.app.help();
  return tarvella::kExitUsage;
}

}  // namespace

int main(int argc, char** argv) {
  const std::unique_ptr<tarvella::CommandLine> line = tarvella::MakeCommandLine();
  try {
    line->app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    const int status = line->app.exit(e);
    return status == 0 ? tarvella::kExitSuccess : tarvella::kExitUsage;
  }
  return RunParsedCommand(*line);
}

// SPDX-License-Identifier: GPL-2.0-or-later
// tarvella: the command-line front end of the engine.

#include <CLI/CLI.hpp>

#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "app/cli/convert_command.h"
#include "app/cli/exit_status.h"
#include "app/cli/info_command.h"
#include "app/cli/probe_command.h"
#include "app/cli/scan_command.h"
#include "app/cli/settings_command.h"
#include "app/cli/terminal_host.h"
#include "app/cli/verbosity.h"
#include "version.h"

namespace {

std::string VersionText() {
  return std::string("tarvella ") + tarvella::kVersion;
}

// A command line the parser refuses, as one line like every other error.
std::string UsageErrorLine(const CLI::App* app, const CLI::Error& error) {
  std::string help = "tarvella";
  const std::vector<CLI::App*> commands = app->get_subcommands();
  if (!commands.empty()) {
    help += " " + commands.back()->get_name();
  }
  return "tarvella: " + std::string(error.what()) + " (" + help + " --help shows the usage)\n";
}

tarvella::Verbosity ChosenVerbosity(bool quiet, bool verbose) {
  if (quiet) {
    return tarvella::Verbosity::Quiet;
  }
  return verbose ? tarvella::Verbosity::Verbose : tarvella::Verbosity::Normal;
}

// Every command that reads a disc takes it the same way.
void AddSourceOption(CLI::App& command, std::filesystem::path& source) {
  command
      .add_option("SOURCE", source,
                  "A VIDEO_TS folder (or the folder that holds it, or an IFO file), a DVD "
                  "image file (.iso), or a DVD drive's device (/dev/sr0)")
      ->required();
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Turns a DVD-Video folder back into the material of an authoring project."};
  app.name("tarvella");
  app.set_version_flag("--version", VersionText(), "Print the version and exit");
  app.failure_message(UsageErrorLine);
  // -q and -v may stand before or after the command's name.
  app.fallthrough();
  bool quiet = false;
  bool verbose = false;
  CLI::Option* quietFlag =
      app.add_flag("-q,--quiet", quiet, "Print only warnings, errors and the result on stderr");
  app.add_flag("-v,--verbose", verbose,
               "Print every log line, the lines per cell too, and the status panels")
      ->excludes(quietFlag);

  tarvella::InfoOptions info;
  CLI::App* infoCommand =
      app.add_subcommand("info", "Print the navigation structure of a disc (its IFO files)");
  AddSourceOption(*infoCommand, info.source);
  infoCommand->add_flag("--json", info.json, "Print JSON instead of text");

  tarvella::ScanOptions scan;
  CLI::App* scanCommand = app.add_subcommand(
      "scan", "Map the cells of every VOB set of a disc from its navigation packs");
  AddSourceOption(*scanCommand, scan.source);
  scanCommand->add_flag("--json", scan.json, "Print JSON instead of text");
  scanCommand->add_flag("--full", scan.full,
                        "Read every sector instead of jumping from one VOBU to the next");

  tarvella::ProbeOptions probe;
  CLI::App* probeCommand =
      app.add_subcommand("probe", "Print the attributes of one elementary stream file");
  probeCommand
      ->add_option("FILE", probe.file,
                   "A stream file of a project: " + tarvella::ProbeExtensionsText())
      ->required();
  probeCommand->add_flag("--json", probe.json, "Print JSON instead of text");
  probeCommand
      ->add_option("--fps", probe.fps, "The video rate durations are counted in (default 25)")
      ->check(CLI::IsMember({25.0, 29.97, 30.0}));

  tarvella::ConvertOptions convert;
  std::string jsonLog;
  CLI::App* convertCommand =
      app.add_subcommand("convert", "Turn a disc into a project folder of elementary stream files");
  AddSourceOption(*convertCommand, convert.source);
  convertCommand
      ->add_option("DEST", convert.destination,
                   "The destination folder; the project folder is made in it or is it")
      ->required();
  // One Name=Value per --set, so that SOURCE and DEST after it stay
  // positional.
  convertCommand
      ->add_option("--set", convert.settings,
                   "Override an option for this run only (repeatable; see below)")
      ->type_name("Name=Value")
      ->expected(1)
      ->allow_extra_args(false)
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
  convertCommand->add_flag("--yes", convert.yes,
                           "Replace a project folder that is not empty instead of stopping");
  convertCommand
      ->add_option("--json-log", jsonLog,
                   "Also write every log line to FILE (- for stdout), one JSON object per line")
      ->type_name("FILE");
  convertCommand->footer(
      "Option names for --set: `tarvella settings` lists every option with its value, default "
      "and meaning;\n`tarvella settings set Name=Value` stores one.\n");

  bool settingsJson = false;
  std::vector<std::string> settingsAssignments;
  CLI::App* settingsCommand = app.add_subcommand(
      "settings", "List the stored settings, every option with its default and meaning");
  settingsCommand->add_flag("--json", settingsJson, "Print JSON instead of text");
  settingsCommand->require_subcommand(0, 1);
  CLI::App* settingsSetCommand =
      settingsCommand->add_subcommand("set", "Store options for the runs to come");
  settingsSetCommand
      ->add_option("Name=Value", settingsAssignments,
                   "An option and the value to store (TitleMode=0); the values --set takes")
      ->type_name("")
      ->required();

  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    const int status = app.exit(e);
    return status == 0 ? tarvella::kExitSuccess : tarvella::kExitUsage;
  }

  const tarvella::Verbosity verbosity = ChosenVerbosity(quiet, verbose);
  if (infoCommand->parsed()) {
    info.verbosity = verbosity;
    return tarvella::RunInfo(info, std::cout, std::cerr);
  }
  if (scanCommand->parsed()) {
    scan.verbosity = verbosity;
    return tarvella::RunScan(scan, std::cout, std::cerr);
  }
  if (probeCommand->parsed()) {
    return tarvella::RunProbe(probe, std::cout, std::cerr);
  }
  if (settingsSetCommand->parsed()) {
    return tarvella::RunSettingsSet(settingsAssignments, std::cout, std::cerr);
  }
  if (settingsCommand->parsed()) {
    return tarvella::RunSettingsListing(settingsJson, std::cout, std::cerr);
  }
  if (convertCommand->parsed()) {
    if (!jsonLog.empty()) {
      convert.jsonLog = jsonLog;
    }
    convert.colour = tarvella::StderrWantsColour();
    convert.terminal = tarvella::StderrIsTerminal();
    convert.verbosity = verbosity;
    return tarvella::RunConvert(convert, std::cout, std::cerr);
  }
  // No command was given: say how to use the program.
  std::cerr << app.help();
  return tarvella::kExitUsage;
}

// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/cli/command_line.h"

#include <filesystem>

#include "version.h"

namespace tarvella {

namespace {

// The text --version prints: "tarvella", a space, then kVersion.
std::string VersionText() {
  return std::string("tarvella ") + kVersion;
}

// A command line the parser refuses, as one line like every other error.
std::string UsageErrorLine(const CLI::App* app, const CLI::Error& error) {
  // Only the last top-level subcommand the parser matched is named, so a missing DEST in `tarvella
  // convert x` ends with "(tarvella convert --help shows the usage)", and an error before any
  // command ends with "(tarvella --help shows the usage)"; `settings set` points at `tarvella
  // settings --help`.
  std::string help = "tarvella";
  const std::vector<CLI::App*> commands = app->get_subcommands();
  if (!commands.empty()) {
    help += " " + commands.back()->get_name();
  }
  return "tarvella: " + std::string(error.what()) + " (" + help + " --help shows the usage)\n";
}

// Every command that reads a disc takes it the same way.
void AddSourceOption(CLI::App& command, std::filesystem::path& source) {
  // The parser writes SOURCE straight into the `source` it is given, so that options struct must
  // stay where it is until parsing is done.
  command
      .add_option("SOURCE", source,
                  "A VIDEO_TS folder (or the folder that holds it, or an IFO file), a DVD "
                  "image file (.iso), or a DVD drive's device (/dev/sr0)")
      ->required();
}

// Must run before any subcommand is added: CLI11 subcommands copy their parent's fallthrough and
// failure message when they are made, and that copy is what lets -q and -v stand after the
// command's name.
void AddProgramOptions(CommandLine& line) {
  CLI::App& app = line.app;
  app.description("Turns a DVD-Video folder back into the material of an authoring project.");
  app.name("tarvella");
  app.set_version_flag("--version", VersionText(), "Print the version and exit");
  app.failure_message(UsageErrorLine);
  // -q and -v may stand before or after the command's name.
  app.fallthrough();
  CLI::Option* quietFlag = app.add_flag("-q,--quiet", line.quiet,
                                        "Print only warnings, errors and the result on stderr");
  // Giving both -v and -q is a usage error from the parser, not a choice made later.
  app.add_flag("-v,--verbose", line.verbose,
               "Print every log line, the lines per cell too, and the status panels")
      ->excludes(quietFlag);
}

void AddInfoCommand(CommandLine& line) {
  line.infoCommand =
      line.app.add_subcommand("info", "Print the navigation structure of a disc (its IFO files)");
  AddSourceOption(*line.infoCommand, line.info.source);
  line.infoCommand->add_flag("--json", line.info.json, "Print JSON instead of text");
}

void AddScanCommand(CommandLine& line) {
  line.scanCommand = line.app.add_subcommand(
      "scan", "Map the cells of every VOB set of a disc from its navigation packs");
  AddSourceOption(*line.scanCommand, line.scan.source);
  line.scanCommand->add_flag("--json", line.scan.json, "Print JSON instead of text");
  line.scanCommand->add_flag("--full", line.scan.full,
                             "Read every sector instead of jumping from one VOBU to the next");
}

void AddProbeCommand(CommandLine& line) {
  CLI::App& command =
      *line.app.add_subcommand("probe", "Print the attributes of one elementary stream file");
  line.probeCommand = &command;
  command
      .add_option("FILE", line.probe.file, "A stream file of a project: " + ProbeExtensionsText())
      ->required();
  command.add_flag("--json", line.probe.json, "Print JSON instead of text");
  // The parser refuses any --fps other than 25, 29.97 or 30 before the command runs.
  command
      .add_option("--fps", line.probe.fps, "The video rate durations are counted in (default 25)")
      ->check(CLI::IsMember({25.0, 29.97, 30.0}));
}

void AddConvertCommand(CommandLine& line) {
  CLI::App& command = *line.app.add_subcommand(
      "convert", "Turn a disc into a project folder of elementary stream files");
  line.convertCommand = &command;
  AddSourceOption(command, line.convert.source);
  command
      .add_option("DEST", line.convert.destination,
                  "The destination folder; the project folder is made in it or is it")
      ->required();
  // One Name=Value per --set, so that SOURCE and DEST after it stay
  // positional.
  line.overrideOption =
      command
          .add_option("--set", line.convert.settings,
                      "Override an option for this run only (repeatable; see below)")
          ->type_name("Name=Value")
          ->expected(1)
          ->allow_extra_args(false)
          ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
  command.add_flag("--yes", line.convert.yes,
                   "Replace a project folder that is not empty instead of stopping");
  // The path lands in the CommandLine's own jsonLog, not in line.convert.
  command
      .add_option("--json-log", line.jsonLog,
                  "Also write every log line to FILE (- for stdout), one JSON object per line")
      ->type_name("FILE");
  // The footer only points to the settings command; the option names themselves are never listed
  // here.
  command.footer(
      "Option names for --set: `tarvella settings` lists every option with its value, default "
      "and meaning;\n`tarvella settings set Name=Value` stores one.\n");
}

void AddSettingsCommand(CommandLine& line) {
  line.settingsCommand = line.app.add_subcommand(
      "settings", "List the stored settings, every option with its default and meaning");
  line.settingsCommand->add_flag("--json", line.settingsJson, "Print JSON instead of text");
  // `settings` alone lists the settings; at most one subcommand may follow, and `set` is the only
  // one.
  line.settingsCommand->require_subcommand(0, 1);
  line.settingsSetCommand =
      line.settingsCommand->add_subcommand("set", "Store options for the runs to come");
  // Required, so `settings set` with no Name=Value is a usage error; the empty type name keeps the
  // usage line from adding a type after "Name=Value".
  line.storedAssignments =
      line.settingsSetCommand
          ->add_option("Name=Value", line.settingsAssignments,
                       "An option and the value to store (TitleMode=0); the values --set takes")
          ->type_name("")
          ->required();
}

}  // namespace

// Made on the heap before any Add step because each one hands the parser the addresses of this
// struct's fields. AddProgramOptions comes first so that every subcommand inherits its settings,
// and the subcommands follow in the order help lists them.
std::unique_ptr<CommandLine> MakeCommandLine() {
  auto line = std::make_unique<CommandLine>();
  AddProgramOptions(*line);
  AddInfoCommand(*line);
  AddScanCommand(*line);
  AddProbeCommand(*line);
  AddConvertCommand(*line);
  AddSettingsCommand(*line);
  return line;
}

}  // namespace tarvella

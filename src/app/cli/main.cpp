// tarvella: the command-line front end of the engine.

#include <CLI/CLI.hpp>

#include <iostream>
#include <string>

#include "app/cli/exit_status.h"
#include "app/cli/info_command.h"
#include "app/cli/scan_command.h"
#include "version.h"

namespace {

std::string VersionText() {
  return std::string("tarvella ") + tarvella::kVersion;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Turns a DVD-Video folder back into the material of an authoring project."};
  app.name("tarvella");
  app.set_version_flag("--version", VersionText(), "Print the version and exit");

  tarvella::InfoOptions info;
  CLI::App* infoCommand =
      app.add_subcommand("info", "Print the navigation structure of a disc (its IFO files)");
  infoCommand
      ->add_option("SOURCE", info.source,
                   "A VIDEO_TS folder, the folder that holds it, or an IFO file")
      ->required();
  infoCommand->add_flag("--json", info.json, "Print JSON instead of text");

  tarvella::ScanOptions scan;
  CLI::App* scanCommand = app.add_subcommand(
      "scan", "Map the cells of every VOB set of a disc from its navigation packs");
  scanCommand
      ->add_option("SOURCE", scan.source,
                   "A VIDEO_TS folder, the folder that holds it, or an IFO file")
      ->required();
  scanCommand->add_flag("--json", scan.json, "Print JSON instead of text");
  scanCommand->add_flag("--full", scan.full,
                        "Read every sector instead of jumping from one VOBU to the next");

  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    const int status = app.exit(e);
    return status == 0 ? tarvella::kExitSuccess : tarvella::kExitUsage;
  }

  if (infoCommand->parsed()) {
    return tarvella::RunInfo(info, std::cout, std::cerr);
  }
  if (scanCommand->parsed()) {
    return tarvella::RunScan(scan, std::cout, std::cerr);
  }
  // No command was given: say how to use the program.
  std::cerr << app.help();
  return tarvella::kExitUsage;
}

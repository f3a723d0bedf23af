// tarvella: the command-line front end of the engine.

#include <CLI/CLI.hpp>

#include <iostream>
#include <string>

#include "version.h"

namespace {

constexpr int kExitSuccess = 0;
constexpr int kExitUsage = 2;

std::string versionText() {
  return std::string("tarvella ") + tarvella::kVersion;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Turns a DVD-Video folder back into the material of an authoring project."};
  app.name("tarvella");
  app.set_version_flag("--version", versionText(), "Print the version and exit");

  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    return app.exit(e);
  } catch (const CLI::CallForVersion& e) {
    return app.exit(e);
  } catch (const CLI::ParseError& e) {
    app.exit(e);
    return kExitUsage;
  }

  // No command was given: say how to use the program.
  std::cerr << app.help();
  return kExitUsage;
}

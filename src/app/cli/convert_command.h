// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "app/cli/verbosity.h"

namespace tarvella {

class Engine;

struct ConvertOptions {
  std::filesystem::path source = {};
  std::filesystem::path destination = {};
  // "Name=Value", in the order given; a later one wins.
  std::vector<std::string> settings = {};
  // Answers the "delete this folder?" prompts with OK.
  bool yes = false;
  // kStandardOutputName writes the records to `out`.
  std::optional<std::filesystem::path> jsonLog = {};
  // How stderr may be used: ANSI colours, and a progress line redrawn in
  // place (a terminal only).
  bool colour = false;
  bool terminal = false;
  Verbosity verbosity = Verbosity::Normal;
};

// The name that stands for standard output as the JSON log.
inline constexpr std::string_view kStandardOutputName = "-";

// The run of an opened disc; RunProcessing in the program, a stand-in in
// tests.
using ProcessingFunction = std::function<bool(Engine&)>;

// `tarvella convert`: starts from the user's stored settings, applies the
// --set overrides in memory only (the stored settings are never written),
// opens the disc, makes DEST the destination and runs. Log lines, prompts and
// the progress line go to `err`; `out` takes what is meant for standard
// output. Ctrl+C cancels the run. Returns the exit status: usage errors (a
// bad --set, a mode the engine does not have, a destination inside the
// source) before anything happens; failure when the disc cannot be opened,
// DEST cannot be made, the project folder is not empty without --yes, the
// JSON log cannot be written, or the run did not complete; kExitInterrupted
// after Ctrl+C. Each error is one line on `err`.
int RunConvert(const ConvertOptions& options, std::ostream& out, std::ostream& err);
int RunConvert(const ConvertOptions& options, std::ostream& out, std::ostream& err,
               const ProcessingFunction& run);

}  // namespace tarvella

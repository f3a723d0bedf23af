#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace tarvella {

class Engine;

struct ConvertOptions {
  std::filesystem::path source = {};
  std::filesystem::path destination = {};
  // "Name=Value", in the order given; a later one wins.
  std::vector<std::string> settings = {};
  // Answers the "delete this folder?" prompts with OK.
  bool yes = false;
  std::optional<std::filesystem::path> jsonLog = {};
  // How stderr may be used: ANSI colours, and a progress line redrawn in
  // place (a terminal only).
  bool colour = false;
  bool terminal = false;
  // Where the summary of the run goes at its end (stdout); none prints it
  // nowhere.
  std::ostream* summary = nullptr;
};

// The run of an opened disc; RunProcessing in the program, a stand-in in
// tests.
using ProcessingFunction = std::function<bool(Engine&)>;

// `tarvella convert`: starts from the user's stored settings, applies the
// --set overrides in memory only (the stored settings are never written),
// opens the disc, makes DEST the destination and runs. Log lines, prompts and
// the progress line go to `err`, the summary at the end to options.summary.
// Ctrl+C cancels the run. Returns the exit status: usage errors (a bad
// --set, a destination inside the source) before anything happens, failure
// when the disc cannot be opened, the JSON log cannot be written, or the run
// did not complete.
int RunConvert(const ConvertOptions& options, std::ostream& err);
int RunConvert(const ConvertOptions& options, std::ostream& err, const ProcessingFunction& run);

}  // namespace tarvella

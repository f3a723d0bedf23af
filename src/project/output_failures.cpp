// SPDX-License-Identifier: GPL-2.0-or-later
#include "project/output_failures.h"

#include <string>

#include "report/colours.h"

namespace tarvella {

namespace {

std::string FailureText(const std::filesystem::path& file, OutputFailures::Kind kind,
                        std::error_code error) {
  // The error's message is added only when a code is set, so a default code gives just the file
  // name.
  std::string text =
      kind == OutputFailures::Kind::Create ? "Cannot create file: " : "Cannot write file: ";
  text += file.string();
  if (error) {
    text += " (" + error.message() + ")";
  }
  return text;
}

}  // namespace

void OutputFailures::Report(const std::filesystem::path& file, Kind kind, std::error_code error) {
  // Insertion fails for a file already reported; paths compare exactly, so two spellings of one
  // file count as two.
  if (!reported_.insert(file).second) {
    return;
  }
  files_.push_back(file);
  log_.LogMessage(LogCategory::Warning, FailureText(file, kind, error), colours::kRed);
}

}  // namespace tarvella

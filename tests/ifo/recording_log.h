// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "report/log_sink.h"

namespace tarvella::testing {

// Remembers every line the code under test logs.
class RecordingLog final : public LogSink {
 public:
  // One recorded call; the text is copied into a std::string because the string_view it came in
  // may not outlive the call.
  struct Line {
    LogCategory category;
    std::string text;
    Colour colour;
  };

  // Appends in call order, so lines keeps the order in which the code under test logged.
  void LogMessage(LogCategory category, std::string_view text, Colour colour) override {
    lines.push_back({category, std::string(text), colour});
  }

  // Keeps only LogCategory::Warning texts, in logged order; the result is empty when nothing was
  // warned.
  std::vector<std::string> Warnings() const {
    std::vector<std::string> warnings;
    for (const Line& line : lines) {
      if (line.category == LogCategory::Warning) {
        warnings.push_back(line.text);
      }
    }
    return warnings;
  }

  std::vector<std::string> Texts() const {
    std::vector<std::string> texts;
    for (const Line& line : lines) {
      texts.push_back(line.text);
    }
    return texts;
  }

  // Public so a test can also check the category and colour of each line.
  std::vector<Line> lines;
};

}  // namespace tarvella::testing

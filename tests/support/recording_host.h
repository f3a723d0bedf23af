// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/host.h"
#include "report/log_line.h"

namespace tarvella::testing {

// A host that remembers everything the engine shows and answers questions
// from a script. A question nobody scripted fails the test.
class RecordingHost final : public Host {
 public:
  struct Message {
    std::string text;
    std::string caption;
    MessageIcon icon = MessageIcon::None;
  };

  struct Question {
    std::string text;
    std::string caption;
    AskButtons buttons = AskButtons::Ok;
    MessageIcon icon = MessageIcon::None;
  };

  struct Progress {
    ProgressBar bar = ProgressBar::Current;
    std::int64_t position = 0;
    std::int64_t maximum = 0;
  };

  struct Status {
    int panel = 0;
    std::string text;
  };

  // Every call in order, by name ("ShowLogLine", "Pump", "SetStatus", ...),
  // for tests that care where the pumps fall.
  std::vector<std::string> calls;

  std::vector<LogLine> log_lines;
  std::vector<Progress> progress;
  std::vector<Status> statuses;
  std::vector<std::string> sources;
  std::vector<std::string> destinations;
  std::vector<Message> messages;
  std::vector<Question> questions;
  int pump_count = 0;

  // Answers handed out one per question, front first; when they run out the
  // default answer is used if there is one.
  std::deque<AskAnswer> answers;
  std::optional<AskAnswer> default_answer;

  // Runs inside Pump, where the user interface would handle Cancel.
  std::function<void()> on_pump;

  void ShowLogLine(const LogLine& line) override {
    calls.emplace_back("ShowLogLine");
    log_lines.push_back(line);
  }

  void Pump() override {
    calls.emplace_back("Pump");
    ++pump_count;
    if (on_pump) {
      on_pump();
    }
  }

  void SetProgress(ProgressBar bar, std::int64_t position, std::int64_t maximum) override {
    calls.emplace_back("SetProgress");
    progress.push_back({bar, position, maximum});
  }

  void SetStatus(int panel, std::string_view text) override {
    calls.emplace_back("SetStatus");
    statuses.push_back({panel, std::string(text)});
  }

  void ShowSource(std::string_view text) override {
    calls.emplace_back("ShowSource");
    sources.emplace_back(text);
  }

  void ShowDestination(std::string_view text) override {
    calls.emplace_back("ShowDestination");
    destinations.emplace_back(text);
  }

  void ShowMessage(std::string_view text, std::string_view caption, MessageIcon icon) override {
    calls.emplace_back("ShowMessage");
    messages.push_back({std::string(text), std::string(caption), icon});
  }

  AskAnswer Ask(std::string_view text, std::string_view caption, AskButtons buttons,
                MessageIcon icon) override {
    calls.emplace_back("Ask");
    questions.push_back({std::string(text), std::string(caption), buttons, icon});
    if (!answers.empty()) {
      const AskAnswer answer = answers.front();
      answers.pop_front();
      return answer;
    }
    if (default_answer) {
      return *default_answer;
    }
    ADD_FAILURE() << "Unexpected question \"" << text << "\" (caption \"" << caption << "\")";
    return AskAnswer::Cancel;
  }

  // The captions of the shown log lines, for compact comparisons.
  std::vector<std::string> LogCaptions() const {
    std::vector<std::string> captions;
    for (const LogLine& line : log_lines) {
      captions.push_back(line.caption);
    }
    return captions;
  }
};

}  // namespace tarvella::testing

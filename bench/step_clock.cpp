// SPDX-License-Identifier: GPL-2.0-or-later
#include "step_clock.h"

#include <algorithm>
#include <string_view>

namespace tarvella::bench {

namespace {

constexpr std::string_view kPrepareData = "Prepare data for file: ";

// The step a log line begins, or an empty text when it begins none.
std::string StepBegunBy(std::string_view line) {
  if (line == "Starting VOB files processing ...") {
    return "demultiplexing and WAV";
  }
  if (line == "Starting Subpictures convertion ...") {
    return "subpicture conversion";
  }
  if (line == "Finishing Subpictures convertion." || line == "Finishing VOB files processing.") {
    return "other";
  }
  if (line.starts_with(kPrepareData)) {
    // A file name ending in ".m2v" starts the video analysis; any other file named after the
    // prefix starts the audio analysis.
    return line.ends_with(".m2v") ? "video analysis" : "audio analysis";
  }
  if (line == "Finishing data format extraction.") {
    return "script";
  }
  return {};
}

// The text of a log line, without the time of day before it.
std::string_view LineText(std::string_view caption) {
  constexpr std::string_view kGap = "   ";
  // The text is what follows the first three-space gap found from index 2 on; a caption with no
  // such gap is taken whole.
  const std::size_t gap = caption.find(kGap, 2);
  return gap == std::string_view::npos ? caption : caption.substr(gap + kGap.size());
}

}  // namespace

// "other" sits at index 0, so the time before any recognised line is counted there.
StepClock::StepClock() : steps_{{"other", 0.0}}, since_(std::chrono::steady_clock::now()) {}

void StepClock::Line(std::string_view caption) {
  if (const std::string step = StepBegunBy(LineText(caption)); !step.empty()) {
    SwitchTo(step);
  }
}

void StepClock::SwitchTo(const std::string& step) {
  const auto now = std::chrono::steady_clock::now();
  // The time since the last switch goes to the step that was running until now.
  steps_[current_].seconds += std::chrono::duration<double>(now - since_).count();
  since_ = now;
  const auto found = std::ranges::find(steps_, step, &StepTime::name);
  // For a new step, found - begin equals the old size, which is the index push_back gives it.
  current_ = static_cast<std::size_t>(found - steps_.begin());
  if (found == steps_.end()) {
    steps_.push_back({step, 0.0});
  }
}

std::vector<StepTime> StepClock::Steps() {
  // Switching to the running step banks the time up to now without changing step, so calling Steps
  // again counts no time twice.
  SwitchTo(steps_[current_].name);
  return steps_;
}

}  // namespace tarvella::bench

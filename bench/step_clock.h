// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// Times the steps of a conversion run by the log lines with which the run
// begins and ends them: demultiplexing (with the WAV files), the subpicture
// conversion, the video and the audio analysis, the script. What lies
// between (scanning's set-up, clean-up, the tracks' subtitle timing) is
// counted as "other".

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

#include "bench_registry.h"
#include "silent_host.h"

namespace tarvella::bench {

class StepClock {
 public:
  StepClock();

  // A log line's caption, as the host is shown it.
  void Line(std::string_view caption);

  // The time of each step from construction until now, in the order the
  // steps first ran.
  std::vector<StepTime> Steps();

 private:
  void SwitchTo(const std::string& step);

  std::vector<StepTime> steps_;
  std::size_t current_ = 0;
  std::chrono::steady_clock::time_point since_;
};

// A silent host with a step clock.
class StepClockHost final : public SilentHost {
 public:
  void ShowLogLine(const LogLine& line) override { clock_.Line(line.caption); }
  std::vector<StepTime> Steps() { return clock_.Steps(); }

 private:
  StepClock clock_;
};

}  // namespace tarvella::bench

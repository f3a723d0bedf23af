#pragma once

// A silent host that times the steps of a conversion run by the log lines
// with which the run begins and ends them: demultiplexing (with the WAV
// files), the subpicture conversion, the video and the audio analysis, the
// script. What lies between (scanning's set-up, clean-up, the tracks'
// subtitle timing) is counted as "other".

#include <chrono>
#include <string>
#include <vector>

#include "bench_registry.h"
#include "silent_host.h"

namespace tarvella::bench {

class StepClockHost final : public SilentHost {
 public:
  StepClockHost();

  void ShowLogLine(const LogLine& line) override;

  // The time of each step from construction until now, in the order the
  // steps first ran.
  std::vector<StepTime> Steps();

 private:
  void SwitchTo(const std::string& step);

  std::vector<StepTime> steps_;
  std::size_t current_ = 0;
  std::chrono::steady_clock::time_point since_;
};

}  // namespace tarvella::bench

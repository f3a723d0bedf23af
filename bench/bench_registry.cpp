// SPDX-License-Identifier: GPL-2.0-or-later
#include "bench_registry.h"

#include <utility>

namespace tarvella::bench {

namespace {

// A function-local list: registrations run from other files' static
// initialisers, in an order the language leaves open.
std::vector<BenchCase>& Cases() {
  static std::vector<BenchCase> cases;
  return cases;
}

std::vector<StepTime>& RecordedSteps() {
  static std::vector<StepTime> steps;
  return steps;
}

}  // namespace

void RecordStepTimes(std::vector<StepTime> steps) {
  RecordedSteps() = std::move(steps);
}

std::vector<StepTime> TakeStepTimes() {
  return std::exchange(RecordedSteps(), {});
}

bool RegisterBenchCase(std::string name, BenchBody body, double maxCatRatio) {
  Cases().push_back({std::move(name), std::move(body), maxCatRatio, {}});
  return true;
}

bool RegisterComparedBenchCase(std::string name, BenchBody body,
                               std::vector<RelativeTarget> targets) {
  Cases().push_back({std::move(name), std::move(body), 0.0, std::move(targets)});
  return true;
}

const std::vector<BenchCase>& BenchCases() {
  return Cases();
}

}  // namespace tarvella::bench

// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace tarvella::bench {

// The large title the benchmark program generates in its set-up: the packs
// of a test disc's title VOB set repeated into VTS_01_1.VOB, VTS_01_2.VOB ...
// of 1 GiB each, beside copies of the disc's IFO and BUP files.
struct LargeTitle {
  std::filesystem::path folder;                 // the generated VIDEO_TS folder
  std::filesystem::path ifoFile;                // its VTS_01_0.IFO
  std::vector<std::filesystem::path> vobFiles;  // VTS_01_1.VOB and on
  std::uint64_t bytes = 0;                      // size of all VOB files together
};

// One timed step over the whole generated title; it runs several times and
// the best time counts.
using BenchBody = std::function<void(const LargeTitle& title)>;

// Adds a case to the benchmark program, reported beside `cat` of the same
// files. A positive `maxCatRatio` is the case's target (its best time may be
// at most that many times cat's); the report says whether it is met. Call it
// from a namespace-scope initialiser of a source file of the bench target:
//
//   const bool kRegistered = tarvella::bench::RegisterBenchCase(
//       "quick scan", [](const tarvella::bench::LargeTitle& title) { ... });
bool RegisterBenchCase(std::string name, BenchBody body, double maxCatRatio = 0.0);

// A target relative to another case: the best time may be at most
// `maxRatio` times that of the case named `reference`, registered before.
struct RelativeTarget {
  std::string reference;
  double maxRatio = 0.0;
};

// Adds a case whose targets are relative to other cases.
bool RegisterComparedBenchCase(std::string name, BenchBody body,
                               std::vector<RelativeTarget> targets);

struct BenchCase {
  std::string name;
  BenchBody body;
  double maxCatRatio = 0.0;
  std::vector<RelativeTarget> targets;
};

// The time one step took inside a case's run.
struct StepTime {
  std::string name;
  double seconds = 0.0;
};

// A case's body may record the times of its steps at the end of each run;
// those of its best run are reported under the case.
void RecordStepTimes(std::vector<StepTime> steps);
// The steps recorded since the last call, which empties the record.
std::vector<StepTime> TakeStepTimes();

// The registered cases in the order their files were initialised.
const std::vector<BenchCase>& BenchCases();

}  // namespace tarvella::bench

// SPDX-License-Identifier: GPL-2.0-or-later
// The benchmark program: generates a large title, then times every
// registered case over it against `cat` of the same files to /dev/null,
// from a warm cache. Run it from a Release build; see README.md.

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "bench_registry.h"
#include "large_title.h"
#include "platform/run_program.h"

namespace {

namespace fs = std::filesystem;
using tarvella::bench::LargeTitle;

struct Options {
  fs::path disc;
  fs::path work;
  std::uint64_t gib = 2;
  int runs = 3;
  bool keep = false;
  bool paired = false;
  std::string only;  // run the cases whose name holds this, and their references
};

fs::path DefaultDisc() {
  if (const char* root = std::getenv("TARVELLA_TEST_DISCS_DIR"); root != nullptr && *root) {
    return fs::path(root) / "pal_4x3" / "VIDEO_TS";
  }
  return fs::path(TARVELLA_BENCH_DISCS_DIR) / "pal_4x3" / "VIDEO_TS";
}

void Usage() {
  std::fprintf(stderr,
               "Usage: tarvella_bench [--disc VIDEO_TS] [--gib N] [--runs N] [--work DIR] "
               "[--keep] [--only TEXT] [--paired]\n"
               "  --disc  test disc whose title VOBs are repeated (default: pal_4x3 of the\n"
               "          test discs; TARVELLA_TEST_DISCS_DIR overrides the discs folder)\n"
               "  --gib   size of the generated title in GiB, in files of 1 GiB (default 2)\n"
               "  --runs  timed runs per case; the best counts (default 3)\n"
               "  --work  folder for the generated title (default: a new temporary folder)\n"
               "  --keep  leave the generated title in place\n"
               "  --only  run only the cases whose name holds TEXT, and the cases their\n"
               "          targets compare with\n"
               "  --paired  also time each relative target as pairs run in turn (the case,\n"
               "          then its reference, --runs times) and judge it by the median of\n"
               "          the pairs' ratios, which drift of the machine does not skew\n");
}

bool ParseOptions(int argc, char** argv, Options& options) {
  options.disc = DefaultDisc();
  options.work = fs::temp_directory_path() / ("tarvella-bench-" + std::to_string(getpid()));
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    const bool hasValue = i + 1 < argc;
    if (arg == "--disc" && hasValue) {
      options.disc = argv[++i];
    } else if (arg == "--gib" && hasValue) {
      options.gib = std::strtoull(argv[++i], nullptr, 10);
    } else if (arg == "--runs" && hasValue) {
      options.runs = std::atoi(argv[++i]);
    } else if (arg == "--work" && hasValue) {
      options.work = argv[++i];
    } else if (arg == "--only" && hasValue) {
      options.only = argv[++i];
    } else if (arg == "--keep") {
      options.keep = true;
    } else if (arg == "--paired") {
      options.paired = true;
    } else {
      return false;
    }
  }
  return options.gib > 0 && options.runs > 0;
}

// `cat FILES... > /dev/null`, started with an argument list (no shell).
void RunCat(const LargeTitle& title) {
  std::vector<std::string> arguments{"cat"};
  for (const fs::path& file : title.vobFiles) {
    arguments.push_back(file.string());
  }
  if (!tarvella::RunProgramQuietly(arguments)) {
    throw std::runtime_error("cat failed");
  }
}

struct Timing {
  double seconds = 0.0;
  std::vector<tarvella::bench::StepTime> steps;  // of the best run, when the case records them
};

// Best wall-clock time of `runs` runs, after one untimed run that warms the
// cache; each run starts with nothing left to write back.
template <typename Body>
Timing BestTiming(int runs, Body&& body) {
  body();
  Timing best;
  for (int run = 0; run < runs; ++run) {
    // Dirty pages the run before left would otherwise be written back
    // during this one and charge it for that run's writes.
    sync();
    const auto start = std::chrono::steady_clock::now();
    body();
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    std::vector<tarvella::bench::StepTime> steps = tarvella::bench::TakeStepTimes();
    if (run == 0 || elapsed.count() < best.seconds) {
      best = {elapsed.count(), std::move(steps)};
    }
  }
  return best;
}

// A case's steps, each beside the time of the case named `reference`.
void ReportSteps(const std::vector<tarvella::bench::StepTime>& steps, const char* reference,
                 double referenceSeconds) {
  for (const tarvella::bench::StepTime& step : steps) {
    std::printf("    %-24s %8.3f s %7.2f x %s\n", step.name.c_str(), step.seconds,
                step.seconds / referenceSeconds, reference);
  }
}

void Report(const char* name, double seconds, double catSeconds, std::uint64_t bytes,
            double maxRatio) {
  const double ratio = seconds / catSeconds;
  std::printf("%-28s %8.3f s %9.1f MiB/s %7.2f x cat", name, seconds,
              static_cast<double>(bytes) / (1 << 20) / seconds, ratio);
  if (maxRatio > 0) {
    std::printf("   target <= %.2f x cat: %s", maxRatio, ratio <= maxRatio ? "met" : "NOT MET");
  }
  std::printf("\n");
}

void ReportRelative(double seconds, const tarvella::bench::RelativeTarget& target,
                    const std::map<std::string, double>& measured) {
  const auto reference = measured.find(target.reference);
  if (reference == measured.end()) {
    std::printf("%-28s target <= %.2f x %s: no such case\n", "", target.maxRatio,
                target.reference.c_str());
    return;
  }
  const double ratio = seconds / reference->second;
  std::printf("%-28s %7.2f x %-20s target <= %.2f: %s\n", "", ratio, target.reference.c_str(),
              target.maxRatio, ratio <= target.maxRatio ? "met" : "NOT MET");
}

// The case and its reference run in turn, `runs` pairs after one warm-up
// pair: the median of the pairs' ratios, with their range as the spread.
void ReportPaired(const tarvella::bench::BenchCase& benchCase,
                  const tarvella::bench::RelativeTarget& target, const LargeTitle& title,
                  int runs) {
  const auto reference = std::find_if(
      tarvella::bench::BenchCases().begin(), tarvella::bench::BenchCases().end(),
      [&](const tarvella::bench::BenchCase& other) { return other.name == target.reference; });
  if (reference == tarvella::bench::BenchCases().end()) {
    return;
  }
  const auto timed = [&title](const tarvella::bench::BenchBody& body) {
    sync();
    const auto start = std::chrono::steady_clock::now();
    body(title);
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    tarvella::bench::TakeStepTimes();
    return elapsed.count();
  };
  std::vector<double> ratios;
  for (int pair = 0; pair <= runs; ++pair) {
    const double caseSeconds = timed(benchCase.body);
    const double referenceSeconds = timed(reference->body);
    if (pair > 0) {
      ratios.push_back(caseSeconds / referenceSeconds);
    }
  }
  std::sort(ratios.begin(), ratios.end());
  const double median = ratios.size() % 2 == 1
                            ? ratios[ratios.size() / 2]
                            : (ratios[ratios.size() / 2 - 1] + ratios[ratios.size() / 2]) / 2;
  std::printf("%-28s %7.2f x %-20s paired median of %zu (%.2f-%.2f), target <= %.2f: %s\n", "",
              median, target.reference.c_str(), ratios.size(), ratios.front(), ratios.back(),
              target.maxRatio, median <= target.maxRatio ? "met" : "NOT MET");
}

// The cases that --only selects, with the cases their targets name.
std::set<std::string> SelectedCases(const std::string& only) {
  std::set<std::string> selected;
  for (const tarvella::bench::BenchCase& benchCase : tarvella::bench::BenchCases()) {
    if (benchCase.name.find(only) != std::string::npos) {
      selected.insert(benchCase.name);
      for (const tarvella::bench::RelativeTarget& target : benchCase.targets) {
        selected.insert(target.reference);
      }
    }
  }
  return selected;
}

int Run(const Options& options) {
  std::printf("Generating %llu GiB from %s in %s ...\n",
              static_cast<unsigned long long>(options.gib), options.disc.string().c_str(),
              options.work.string().c_str());
  const LargeTitle title = tarvella::bench::GenerateLargeTitle(options.disc, options.work,
                                                               options.gib * tarvella::bench::kGiB);
  std::printf("%zu VOB files, %llu bytes; best of %d warm runs\n\n", title.vobFiles.size(),
              static_cast<unsigned long long>(title.bytes), options.runs);

  const double catSeconds = BestTiming(options.runs, [&] { RunCat(title); }).seconds;
  Report("cat > /dev/null", catSeconds, catSeconds, title.bytes, 0.0);
  std::map<std::string, double> seconds;
  const std::set<std::string> selected = SelectedCases(options.only);
  for (const tarvella::bench::BenchCase& benchCase : tarvella::bench::BenchCases()) {
    if (!selected.contains(benchCase.name)) {
      continue;
    }
    const Timing timing = BestTiming(options.runs, [&] { benchCase.body(title); });
    seconds[benchCase.name] = timing.seconds;
    Report(benchCase.name.c_str(), timing.seconds, catSeconds, title.bytes, benchCase.maxCatRatio);
    for (const tarvella::bench::RelativeTarget& target : benchCase.targets) {
      ReportRelative(timing.seconds, target, seconds);
      if (options.paired) {
        ReportPaired(benchCase, target, title, options.runs);
      }
    }
    // Steps are shown against the first reference the targets name, else cat.
    const bool hasReference =
        !benchCase.targets.empty() && seconds.contains(benchCase.targets.front().reference);
    ReportSteps(timing.steps, hasReference ? benchCase.targets.front().reference.c_str() : "cat",
                hasReference ? seconds[benchCase.targets.front().reference] : catSeconds);
    std::fflush(stdout);
  }
  // The whole program's peak: the generation streams, so this is the peak
  // of the heaviest case.
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  std::printf("\npeak resident memory: %.1f MiB\n", static_cast<double>(usage.ru_maxrss) / 1024);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!ParseOptions(argc, argv, options)) {
    Usage();
    return 2;
  }
  // The folder is removed at the end, so it must be one this run makes.
  if (std::error_code error; fs::exists(options.work, error) || error) {
    std::fprintf(stderr, "tarvella_bench: %s exists already\n", options.work.string().c_str());
    return 2;
  }
  int status = 1;
  try {
    status = Run(options);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "tarvella_bench: %s\n", error.what());
  }
  if (!options.keep) {
    std::error_code ignored;
    fs::remove_all(options.work, ignored);
  }
  return status;
}

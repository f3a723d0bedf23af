// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "engine/host.h"

namespace tarvella {

// What the progress line shows, as the engine last reported it.
struct ProgressState {
  // Status panel 0: the step and its file ("Open VOB file: VTS_01_1.VOB").
  std::string file;
  std::int64_t current = 0;
  std::int64_t currentMaximum = 0;
  std::int64_t total = 0;
  std::int64_t totalMaximum = 0;
};

// The progress line for a terminal `columns` wide: a bar and the percentage
// of the whole run, the current file with its own percentage, the elapsed
// time and an estimate of the time left (from the run's share done so far).
// Never wider than columns - 1, so the terminal does not wrap it and a
// carriage return still reaches its start.
std::string ProgressLineText(const ProgressState& state, std::chrono::milliseconds elapsed,
                             std::size_t columns);

// Share done of a bar, from 0 to 1; an empty bar has done nothing.
double BarFraction(std::int64_t position, std::int64_t maximum);

// The time the rest of the run takes at the pace so far: none before a
// fiftieth of it is done, when the pace of its first moments (a cold cache,
// the small menu passes) would give estimates hours off.
std::optional<std::chrono::milliseconds> TimeLeft(double fraction,
                                                  std::chrono::milliseconds elapsed);

// "m:ss", or "h:mm:ss" from an hour on.
std::string DurationText(std::chrono::milliseconds duration);

// A progress line at the bottom of a terminal, drawn from the first move of a
// bar on and redrawn in place at most every 100 ms; log lines are printed
// above it. When the stream is not a terminal
// it draws nothing at all, and every call only stores the figures.
class ProgressDisplay {
 public:
  using Clock = std::function<std::chrono::steady_clock::time_point()>;
  using Columns = std::function<std::size_t()>;

  static constexpr std::chrono::milliseconds kRedrawInterval{100};

  // The run's time counts from here.
  ProgressDisplay(std::ostream& out, bool terminal, Clock clock = {}, Columns columns = {});
  ProgressDisplay(const ProgressDisplay&) = delete;
  ProgressDisplay& operator=(const ProgressDisplay&) = delete;

  void SetProgress(ProgressBar bar, std::int64_t position, std::int64_t maximum);
  void SetFile(std::string_view text);
  // Gives a due redraw its chance when no figure changes for a while.
  void Tick();

  // Prints text (whole lines, each ended by '\n') above the progress line.
  void PrintAbove(std::string_view text);

  // Takes the line away for good, leaving the cursor at the start of an
  // empty line.
  void Finish();

  const ProgressState& State() const { return state_; }

 private:
  void RedrawIfDue();
  void Draw(std::chrono::steady_clock::time_point now);
  void Erase();

  std::ostream& out_;
  bool terminal_;
  Clock clock_;
  Columns columns_;
  std::chrono::steady_clock::time_point start_;
  std::chrono::steady_clock::time_point lastDraw_;
  bool moved_ = false;
  bool drawn_ = false;
  bool finished_ = false;
  ProgressState state_;
};

// The width of the terminal on stderr, 80 when it cannot be told.
std::size_t StderrColumns();

}  // namespace tarvella

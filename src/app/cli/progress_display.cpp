// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/cli/progress_display.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#ifndef _WIN32
#include <sys/ioctl.h>
#include <unistd.h>
#endif

namespace tarvella {

namespace {

constexpr std::size_t kBarWidth = 20;
constexpr std::size_t kDefaultColumns = 80;
// Erases the whole line the cursor is on and returns to its start.
constexpr std::string_view kEraseLine = "\r\x1b[2K";

int Percent(double fraction) {
  return static_cast<int>(fraction * 100.0);
}

bool IsContinuationByte(char c) {
  return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// Cuts text to at most `width` characters, counting a UTF-8 sequence as one,
// never in the middle of a sequence.
std::string CutToWidth(std::string text, std::size_t width) {
  std::size_t characters = 0;
  for (std::size_t index = 0; index < text.size(); ++index) {
    if (IsContinuationByte(text[index])) {
      continue;
    }
    if (characters == width) {
      text.resize(index);
      break;
    }
    ++characters;
  }
  return text;
}

// The line is one line: line ends and other control characters in a file
// name would break it apart.
std::string OneLine(std::string_view text) {
  std::string line(text);
  std::replace_if(
      line.begin(), line.end(),
      [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; }, ' ');
  return line;
}

}  // namespace

double BarFraction(std::int64_t position, std::int64_t maximum) {
  if (maximum <= 0) {
    return 0.0;
  }
  return std::clamp(static_cast<double>(position) / static_cast<double>(maximum), 0.0, 1.0);
}

std::optional<std::chrono::milliseconds> TimeLeft(double fraction,
                                                  std::chrono::milliseconds elapsed) {
  constexpr double kFirstEstimateFraction = 0.02;
  if (fraction < kFirstEstimateFraction) {
    return std::nullopt;
  }
  if (fraction >= 1.0) {
    return std::chrono::milliseconds(0);
  }
  return std::chrono::milliseconds(
      static_cast<long long>(static_cast<double>(elapsed.count()) * (1.0 - fraction) / fraction));
}

std::string DurationText(std::chrono::milliseconds duration) {
  const long long seconds = std::max<long long>(0, duration.count() / 1000);
  const long long hours = seconds / 3600;
  const long long minutes = seconds / 60 % 60;
  if (hours > 0) {
    return fmt::format("{}:{:02}:{:02}", hours, minutes, seconds % 60);
  }
  return fmt::format("{}:{:02}", minutes, seconds % 60);
}

std::string ProgressLineText(const ProgressState& state, std::chrono::milliseconds elapsed,
                             std::size_t columns) {
  const bool runKnown = state.totalMaximum > 0;
  // Before the run's bar moves, the current step's bar is all there is.
  const double fraction = runKnown ? BarFraction(state.total, state.totalMaximum)
                                   : BarFraction(state.current, state.currentMaximum);
  const auto filled = static_cast<std::size_t>(fraction * static_cast<double>(kBarWidth));
  std::string line = "[" + std::string(filled, '#') + std::string(kBarWidth - filled, '-') + "]";
  line += fmt::format(" {:3}%  {} elapsed", Percent(fraction), DurationText(elapsed));

  // The estimate only from the whole run: the current bar starts again with
  // every file.
  const std::optional<std::chrono::milliseconds> left =
      runKnown ? TimeLeft(fraction, elapsed) : std::nullopt;
  line += left ? fmt::format("  {} left", DurationText(*left)) : std::string("  --:-- left");

  if (!state.file.empty()) {
    line += "  " + OneLine(state.file);
    if (runKnown && state.currentMaximum > 0) {
      line += fmt::format(" {}%", Percent(BarFraction(state.current, state.currentMaximum)));
    }
  }
  return CutToWidth(std::move(line), columns > 0 ? columns - 1 : 0);
}

ProgressDisplay::ProgressDisplay(std::ostream& out, bool terminal, Clock clock, Columns columns)
    : out_(out),
      terminal_(terminal),
      clock_(clock ? std::move(clock) : Clock([] { return std::chrono::steady_clock::now(); })),
      columns_(columns ? std::move(columns) : Columns(StderrColumns)),
      start_(clock_()),
      lastDraw_(start_) {}

void ProgressDisplay::SetProgress(ProgressBar bar, std::int64_t position, std::int64_t maximum) {
  moved_ = true;
  if (bar == ProgressBar::Total) {
    state_.total = position;
    state_.totalMaximum = maximum;
  } else {
    state_.current = position;
    state_.currentMaximum = maximum;
  }
  RedrawIfDue();
}

void ProgressDisplay::SetFile(std::string_view text) {
  state_.file = text;
  RedrawIfDue();
}

void ProgressDisplay::Tick() {
  RedrawIfDue();
}

void ProgressDisplay::PrintAbove(std::string_view text) {
  if (!terminal_ || finished_ || !drawn_) {
    out_ << text;
    out_.flush();
    return;
  }
  Erase();
  out_ << text;
  Draw(clock_());
}

void ProgressDisplay::Finish() {
  if (terminal_ && drawn_ && !finished_) {
    Erase();
    out_.flush();
  }
  finished_ = true;
}

void ProgressDisplay::RedrawIfDue() {
  // Called per pack: off a terminal this must stay a few stores. Until a bar
  // moves there is nothing to show (opening a disc only sets the status).
  if (!terminal_ || finished_ || !moved_) {
    return;
  }
  const auto now = clock_();
  if (drawn_ && now - lastDraw_ < kRedrawInterval) {
    return;
  }
  Draw(now);
}

void ProgressDisplay::Draw(std::chrono::steady_clock::time_point now) {
  const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(now - start_);
  out_ << '\r' << ProgressLineText(state_, elapsed, columns_()) << "\x1b[K";
  out_.flush();
  drawn_ = true;
  lastDraw_ = now;
}

void ProgressDisplay::Erase() {
  out_ << kEraseLine;
}

std::size_t StderrColumns() {
#ifndef _WIN32
  winsize size{};
  if (ioctl(fileno(stderr), TIOCGWINSZ, &size) == 0 && size.ws_col > 0) {
    return size.ws_col;
  }
#endif
  if (const char* columns = std::getenv("COLUMNS")) {
    const long value = std::strtol(columns, nullptr, 10);
    if (value > 0) {
      return static_cast<std::size_t>(value);
    }
  }
  return kDefaultColumns;
}

}  // namespace tarvella

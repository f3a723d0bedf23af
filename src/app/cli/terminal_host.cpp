// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/cli/terminal_host.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "app/cli/json_log_host.h"
#include "engine/log_model.h"

#ifndef _WIN32
#include <unistd.h>
#endif

namespace tarvella {

namespace {

struct TerminalColour {
  int red;
  int green;
  int blue;
  int code;
};

// The sixteen basic terminal colours as the classic console draws them.
constexpr std::array<TerminalColour, 16> kTerminalColours = {{
    {0, 0, 0, 30},
    {128, 0, 0, 31},
    {0, 128, 0, 32},
    {128, 128, 0, 33},
    {0, 0, 128, 34},
    {128, 0, 128, 35},
    {0, 128, 128, 36},
    {192, 192, 192, 37},
    {128, 128, 128, 90},
    {255, 0, 0, 91},
    {0, 255, 0, 92},
    {255, 255, 0, 93},
    {0, 0, 255, 94},
    {255, 0, 255, 95},
    {0, 255, 255, 96},
    {255, 255, 255, 97},
}};

constexpr int kBlackCode = 30;

int SquaredDistance(const TerminalColour& terminal, int red, int green, int blue) {
  const int d_red = terminal.red - red;
  const int d_green = terminal.green - green;
  const int d_blue = terminal.blue - blue;
  return d_red * d_red + d_green * d_green + d_blue * d_blue;
}

// Text from the engine may carry names read from a disc: control characters
// other than line ends are not let through to the terminal, where they could
// move the cursor or change its state. CR LF (message boxes) becomes LF.
std::string TerminalText(std::string_view text) {
  std::string printable;
  printable.reserve(text.size());
  for (std::size_t index = 0; index < text.size(); ++index) {
    const auto byte = static_cast<unsigned char>(text[index]);
    if (byte == '\r' && index + 1 < text.size() && text[index + 1] == '\n') {
      continue;
    }
    const bool control = (byte < 0x20 && byte != '\n' && byte != '\t') || byte == 0x7F;
    printable.push_back(control ? '?' : static_cast<char>(byte));
  }
  return printable;
}

// The engine's lines about single cells: the scanner's map ("VobID: 001,
// CellID: 002, Interleaving: …") and the demultiplexer's "Demuxing: VOB ID:
// 1 - CELL ID: 2" at every segment. A disc has hundreds of cells, and a
// report or the progress line says the same: they reach the terminal only
// when every line is asked for.
bool IsCellDetailLine(std::string_view text) {
  return text.starts_with("VobID: ") || text.starts_with("Demuxing: VOB ID: ");
}

AskAnswer PresetAnswer(AskButtons buttons, bool assume_yes) {
  switch (buttons) {
    case AskButtons::Ok:
      return AskAnswer::Ok;
    case AskButtons::OkCancel:
      return assume_yes ? AskAnswer::Ok : AskAnswer::Cancel;
    case AskButtons::YesNo:
      return assume_yes ? AskAnswer::Yes : AskAnswer::No;
    case AskButtons::RetryCancel:
      // Nobody is there to fix the disc: retrying unattended would only
      // repeat the same read error for ever.
      return AskAnswer::Cancel;
  }
  return AskAnswer::Cancel;
}

}  // namespace

std::optional<int> TerminalColourCode(Colour colour) {
  const int red = static_cast<int>(colour & 0xFF);
  const int green = static_cast<int>((colour >> 8) & 0xFF);
  const int blue = static_cast<int>((colour >> 16) & 0xFF);
  const TerminalColour* nearest = &kTerminalColours.front();
  int nearest_distance = std::numeric_limits<int>::max();
  for (const TerminalColour& candidate : kTerminalColours) {
    const int distance = SquaredDistance(candidate, red, green, blue);
    if (distance < nearest_distance) {
      nearest = &candidate;
      nearest_distance = distance;
    }
  }
  if (nearest->code == kBlackCode) {
    return std::nullopt;
  }
  return nearest->code;
}

bool StderrWantsColour() {
  // An empty NO_COLOR does not count as set.
  const char* no_colour = std::getenv("NO_COLOR");
  if (no_colour != nullptr && no_colour[0] != '\0') {
    return false;
  }
#ifdef _WIN32
  // The Windows console shows escape sequences only after virtual terminal
  // processing is switched on, which nothing does yet: plain text there.
  return false;
#else
  return StderrIsTerminal();
#endif
}

bool StderrIsTerminal() {
#ifdef _WIN32
  // The progress line erases with escape sequences too: see above.
  return false;
#else
  return isatty(fileno(stderr)) == 1;
#endif
}

TerminalHost::TerminalHost(std::ostream& out, Options options) : out_(out), options_(options) {
  if (options_.progress && options_.verbosity != Verbosity::Quiet) {
    progress_ = std::make_unique<ProgressDisplay>(out_, options_.terminal, options_.clock,
                                                  options_.columns);
  }
}

TerminalHost::~TerminalHost() {
  EndProgress();
}

void TerminalHost::WatchInterrupt(std::function<bool()> requested, std::function<void()> abort) {
  interruptRequested_ = std::move(requested);
  abort_ = std::move(abort);
  interrupted_ = false;
}

void TerminalHost::EndProgress() {
  if (progress_) {
    progress_->Finish();
  }
}

void TerminalHost::HoldBackMessage(std::string_view text) {
  heldBack_.emplace_back(text);
}

bool TerminalHost::Shows(const LogLine& line) const {
  switch (options_.verbosity) {
    case Verbosity::Quiet:
      return line.category == LogCategory::Warning;
    case Verbosity::Normal:
      return line.category == LogCategory::Warning || !IsCellDetailLine(CaptionText(line.caption));
    case Verbosity::Verbose:
      break;
  }
  return true;
}

bool TerminalHost::Shows(MessageIcon icon) const {
  return options_.verbosity != Verbosity::Quiet || icon == MessageIcon::Warning ||
         icon == MessageIcon::Error;
}

void TerminalHost::ShowLogLine(const LogLine& line) {
  // On a terminal the message box and the log line that repeats it would
  // say the same thing twice, one under the other.
  const bool repeatsMessage = !lastMessage_.empty() && CaptionText(line.caption) == lastMessage_;
  lastMessage_.clear();
  if (repeatsMessage || !Shows(line)) {
    return;
  }
  const std::string text = TerminalText(SaveAsLine(line));
  const std::optional<int> code = options_.colour ? TerminalColourCode(line.colour) : std::nullopt;
  if (code) {
    Print("\x1b[" + std::to_string(*code) + "m" + text + "\x1b[0m\n");
  } else {
    Print(text + '\n');
  }
}

void TerminalHost::Pump() {
  if (!interrupted_ && interruptRequested_ && interruptRequested_()) {
    interrupted_ = true;
    Print("Interrupted: stopping after the current step (Ctrl+C again ends at once).\n");
    if (abort_) {
      abort_();
    }
  }
  if (progress_) {
    progress_->Tick();
  }
}

void TerminalHost::SetProgress(ProgressBar bar, std::int64_t position, std::int64_t maximum) {
  if (progress_) {
    progress_->SetProgress(bar, position, maximum);
  }
}

void TerminalHost::SetStatus(int panel, std::string_view text) {
  if (progress_ && panel == 0) {
    progress_->SetFile(TerminalText(text));
  }
  if (options_.verbosity != Verbosity::Verbose || panel < 0 ||
      panel >= static_cast<int>(status_.size())) {
    return;
  }
  std::string& shown = status_[static_cast<std::size_t>(panel)];
  if (shown == text) {
    return;
  }
  shown = text;
  if (!text.empty()) {
    PrintLabelled("Status", text);
  }
}

void TerminalHost::ShowSource(std::string_view text) {
  if (options_.verbosity == Verbosity::Verbose) {
    PrintLabelled("Source", text);
  }
}

void TerminalHost::ShowDestination(std::string_view text) {
  if (options_.verbosity == Verbosity::Verbose) {
    PrintLabelled("Destination", text);
  }
}

void TerminalHost::ShowMessage(std::string_view text, std::string_view caption, MessageIcon icon) {
  if (!Shows(icon) || std::find(heldBack_.begin(), heldBack_.end(), text) != heldBack_.end()) {
    return;
  }
  PrintLabelled(caption, text);
  lastMessage_ = text;
}

AskAnswer TerminalHost::Ask(std::string_view text, std::string_view caption, AskButtons buttons,
                            MessageIcon icon) {
  const AskAnswer answer = PresetAnswer(buttons, options_.assume_yes);
  if (!Shows(icon)) {
    return answer;
  }
  Print(TerminalText(caption) + ": " + TerminalText(text) + "\n  -> " +
        std::string(AnswerName(answer)) + '\n');
  return answer;
}

void TerminalHost::PrintLabelled(std::string_view label, std::string_view text) {
  Print(TerminalText(label) + ": " + TerminalText(text) + '\n');
}

void TerminalHost::Print(std::string_view text) {
  if (progress_) {
    progress_->PrintAbove(text);
    return;
  }
  out_ << text;
  out_.flush();
}

}  // namespace tarvella

// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "app/cli/progress_display.h"
#include "app/cli/verbosity.h"
#include "engine/host.h"
#include "report/colours.h"

namespace tarvella {

// The SGR foreground code (30-37, 90-97) of the basic terminal colour nearest
// to a log colour, or nothing for black: black text vanishes on the dark
// background most terminals use, so black lines keep the terminal's own
// colour.
std::optional<int> TerminalColourCode(Colour colour);

// True when stderr is a terminal and the user has not asked for plain text
// through NO_COLOR.
bool StderrWantsColour();

// True when stderr is a terminal, where a line can be redrawn in place.
bool StderrIsTerminal();

// The command line's host: log lines and messages go to a stream (stderr),
// questions are answered from the command line's flags.
class TerminalHost final : public Host {
 public:
  struct Options {
    // Colour the log lines with ANSI escape sequences.
    bool colour = false;
    // Answer every question with OK or Yes (--yes); otherwise with Cancel or
    // No. A question with only an OK button is always answered OK, one with
    // Retry and Cancel always Cancel.
    bool assume_yes = false;
    // Quiet keeps only warnings (log lines and message boxes) and no
    // progress line; Normal leaves out the engine's lines about single
    // cells; Verbose adds those, the status panels and the source and
    // destination labels.
    Verbosity verbosity = Verbosity::Normal;
    // Keep a progress line (the current file, the run's percentage, the
    // elapsed time and the time left) below the log lines. It is drawn only
    // when `out` is a terminal, which `terminal` tells.
    bool progress = false;
    bool terminal = false;
    // The progress line's clock and width; empty for the real ones.
    ProgressDisplay::Clock clock = nullptr;
    ProgressDisplay::Columns columns = nullptr;
  };

  TerminalHost(std::ostream& out, Options options);
  ~TerminalHost() override;

  // Pump() polls `requested` and calls `abort` once when it first says
  // yes: that is where the user's Ctrl+C becomes Cancel.
  void WatchInterrupt(std::function<bool()> requested, std::function<void()> abort);

  // Takes the progress line away for good (the run is over).
  void EndProgress();

  // A message box with this text is not shown: the command says it in a
  // line of its own that names what the box leaves out (the file at fault).
  void HoldBackMessage(std::string_view text);

  void ShowLogLine(const LogLine& line) override;
  void Pump() override;
  // Without the progress line the terminal shows no bars: log lines tell
  // the progress.
  void SetProgress(ProgressBar bar, std::int64_t position, std::int64_t maximum) override;
  void SetStatus(int panel, std::string_view text) override;
  void ShowSource(std::string_view text) override;
  void ShowDestination(std::string_view text) override;
  void ShowMessage(std::string_view text, std::string_view caption, MessageIcon icon) override;
  AskAnswer Ask(std::string_view text, std::string_view caption, AskButtons buttons,
                MessageIcon icon) override;

 private:
  void PrintLabelled(std::string_view label, std::string_view text);
  // Quiet shows only what warns; Normal leaves out the lines per cell.
  bool Shows(const LogLine& line) const;
  bool Shows(MessageIcon icon) const;
  // Writes whole lines, above the progress line when there is one.
  void Print(std::string_view text);

  std::ostream& out_;
  Options options_;
  std::unique_ptr<ProgressDisplay> progress_;
  std::function<bool()> interruptRequested_;
  std::function<void()> abort_;
  bool interrupted_ = false;
  // The panels' texts as last printed: the engine may set them per pack.
  std::array<std::string, 4> status_;
  // The text of the message box just shown, until the next log line.
  std::string lastMessage_;
  std::vector<std::string> heldBack_;
};

}  // namespace tarvella

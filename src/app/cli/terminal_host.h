#pragma once

#include <array>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "app/colours.h"
#include "app/host.h"

namespace tarvella {

// The SGR foreground code (30-37, 90-97) of the basic terminal colour nearest
// to a log colour, or nothing for black: black text vanishes on the dark
// background most terminals use, so black lines keep the terminal's own
// colour.
std::optional<int> TerminalColourCode(Colour colour);

// True when stderr is a terminal and the user has not asked for plain text
// through NO_COLOR.
bool StderrWantsColour();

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
    // Also print the status panels and the source and destination labels.
    bool verbose = false;
  };

  TerminalHost(std::ostream& out, Options options);

  void ShowLogLine(const LogLine& line) override;
  // Nothing to pump on a terminal.
  void Pump() override {}
  // The terminal shows no bars: log lines tell the progress.
  void SetProgress(ProgressBar, std::int64_t, std::int64_t) override {}
  void SetStatus(int panel, std::string_view text) override;
  void ShowSource(std::string_view text) override;
  void ShowDestination(std::string_view text) override;
  void ShowMessage(std::string_view text, std::string_view caption, MessageIcon icon) override;
  AskAnswer Ask(std::string_view text, std::string_view caption, AskButtons buttons,
                MessageIcon icon) override;

 private:
  void PrintLabelled(std::string_view label, std::string_view text);

  std::ostream& out_;
  Options options_;
  // The panels' texts as last printed: the engine may set them per pack.
  std::array<std::string, 4> status_;
};

}  // namespace tarvella

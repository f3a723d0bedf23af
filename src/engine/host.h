// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstdint>
#include <string_view>

#include "report/log_line.h"

namespace tarvella {

enum class MessageIcon { None, Information, Warning, Error };
enum class AskButtons { Ok, OkCancel, YesNo, RetryCancel };
enum class AskAnswer { Ok, Cancel, Yes, No, Retry };

// A plain message box shows the program's title as its caption.
inline constexpr std::string_view kPlainMessageCaption = "Tarvella";

// The two progress bars of the main window: the current step and the whole
// run.
enum class ProgressBar { Current, Total };

// Everything the engine shows goes through its host: the desktop program
// implements it with windows, the command line with a terminal, tests with a
// recorder. Hosts rate-limit pump() and repaints themselves, so the engine may
// call them per pack.
class Host {
 public:
  virtual ~Host() = default;

  // A line that reached the log list.
  virtual void ShowLogLine(const LogLine& line) = 0;

  // Lets the user interface handle its pending events (Cancel among them).
  virtual void Pump() = 0;

  // Moves a progress bar; `maximum` 0 empties it. Called per pack: hosts
  // repaint at their own pace.
  virtual void SetProgress(ProgressBar bar, std::int64_t position, std::int64_t maximum) = 0;

  // Status bar panel 0..3 of the main window.
  virtual void SetStatus(int panel, std::string_view text) = 0;

  // The source and destination labels of the main window, already shortened.
  virtual void ShowSource(std::string_view text) = 0;
  virtual void ShowDestination(std::string_view text) = 0;

  // A message box with only an OK button.
  virtual void ShowMessage(std::string_view text, std::string_view caption, MessageIcon icon) = 0;

  // A question; the command line answers it from its flags.
  virtual AskAnswer Ask(std::string_view text, std::string_view caption, AskButtons buttons,
                        MessageIcon icon) = 0;
};

}  // namespace tarvella

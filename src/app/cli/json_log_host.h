#pragma once

#include <functional>
#include <ostream>
#include <string>
#include <string_view>

#include "app/host.h"
#include "app/log_line.h"

namespace tarvella {

// One log line as one line of JSON, without the line end:
// {"category":"Info","colour":"#RRGGBB","text":"...","time":"..."}.
// The category is "Info", "Warning" or "Plain"; the colour is written the
// way the web writes colours, not in the stored 0x00BBGGRR order; the text is
// the message without the caption's time stamp. Bytes that are not UTF-8
// (names from a disc in an 8-bit code page) become U+FFFD.
std::string JsonLogLine(const LogLine& line, std::string_view time);

// The message of a caption: the text after "  hh:mm:ss   ", or the whole
// caption when it has no time stamp.
std::string_view CaptionText(std::string_view caption);

// "#RRGGBB" of a stored colour.
std::string WebColour(Colour colour);

// Local wall-clock time in ISO 8601 with milliseconds and the offset from
// UTC ("2026-12-13T14:05:09.120+01:00").
std::string LocalIsoTime();

// Hands everything on to the host it wraps and writes every log line that
// reaches the log list to `file` as well, one JSON object per line.
class JsonLogHost final : public Host {
 public:
  using Clock = std::function<std::string()>;

  JsonLogHost(Host& inner, std::ostream& file, Clock clock = {});

  // True once a line could not be written (a full disk); later lines are
  // still tried.
  bool Failed() const { return failed_; }

  // Writes one record that is not a log line (the result at the end of a
  // run) as one line of JSON.
  void WriteRecord(const std::string& jsonLine);

  void ShowLogLine(const LogLine& line) override;
  void Pump() override { inner_.Pump(); }
  void SetProgress(ProgressBar bar, std::int64_t position, std::int64_t maximum) override {
    inner_.SetProgress(bar, position, maximum);
  }
  void SetStatus(int panel, std::string_view text) override { inner_.SetStatus(panel, text); }
  void ShowSource(std::string_view text) override { inner_.ShowSource(text); }
  void ShowDestination(std::string_view text) override { inner_.ShowDestination(text); }
  void ShowMessage(std::string_view text, std::string_view caption, MessageIcon icon) override {
    inner_.ShowMessage(text, caption, icon);
  }
  AskAnswer Ask(std::string_view text, std::string_view caption, AskButtons buttons,
                MessageIcon icon) override {
    return inner_.Ask(text, caption, buttons, icon);
  }

 private:
  void WriteLine(const std::string& line);

  Host& inner_;
  std::ostream& file_;
  Clock clock_;
  bool failed_ = false;
};

}  // namespace tarvella

// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdint>
#include <ctime>
#include <functional>
#include <ostream>
#include <string>
#include <string_view>

#include "engine/host.h"
#include "report/log_line.h"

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

// The name of the button that gave an answer ("OK", "Cancel", ...).
std::string_view AnswerName(AskAnswer answer);

// Local wall-clock time in ISO 8601 with milliseconds and the offset from
// UTC ("2026-12-13T14:05:09.120+01:00").
std::string LocalIsoTime();

// How far the local time of a moment lies from its UTC time, as ISO 8601
// writes it ("+01:00", "-03:30").
std::string IsoOffset(const std::tm& local, const std::tm& utc);

// Hands everything on to the host it wraps and writes to `file`, one JSON
// object per line: every log line that reaches the log list, every message
// box and question (with its answer), and progress records at most every
// kProgressInterval while the bars move:
// {"progress":{"fraction":0.42,"current":"Open VOB file: VTS_01_1.VOB",
//  "currentFraction":0.8,"elapsedSeconds":12.3,"secondsLeft":16.9}}.
class JsonLogHost final : public Host {
 public:
  using Clock = std::function<std::string()>;
  using SteadyClock = std::function<std::chrono::steady_clock::time_point()>;

  static constexpr std::chrono::milliseconds kProgressInterval{250};

  // `clock` gives the time of the lines; `steady` the run's elapsed time,
  // counted from here.
  JsonLogHost(Host& inner, std::ostream& file, Clock clock = {}, SteadyClock steady = {});

  // True once a line could not be written (a full disk); later lines are
  // still tried.
  bool Failed() const { return failed_; }

  // Writes one record that is not a log line (the result at the end of a
  // run) as one line, with bytes that are not UTF-8 as U+FFFD.
  void WriteRecord(const nlohmann::ordered_json& record);

  void ShowLogLine(const LogLine& line) override;
  void Pump() override { inner_.Pump(); }
  void SetProgress(ProgressBar bar, std::int64_t position, std::int64_t maximum) override;
  void SetStatus(int panel, std::string_view text) override;
  void ShowSource(std::string_view text) override { inner_.ShowSource(text); }
  void ShowDestination(std::string_view text) override { inner_.ShowDestination(text); }
  void ShowMessage(std::string_view text, std::string_view caption, MessageIcon icon) override;
  AskAnswer Ask(std::string_view text, std::string_view caption, AskButtons buttons,
                MessageIcon icon) override;

 private:
  void WriteLine(const std::string& line);
  void WriteProgressIfDue();

  Host& inner_;
  std::ostream& file_;
  Clock clock_;
  SteadyClock steady_;
  std::chrono::steady_clock::time_point start_;
  std::chrono::steady_clock::time_point lastProgress_;
  bool progressWritten_ = false;
  // The bars and the current step changed since the last progress record.
  bool progressChanged_ = false;
  bool fullWritten_ = false;
  std::string current_;
  std::int64_t currentPosition_ = 0;
  std::int64_t currentMaximum_ = 0;
  std::int64_t totalPosition_ = 0;
  std::int64_t totalMaximum_ = 0;
  bool failed_ = false;
};

}  // namespace tarvella

// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/cli/json_log_host.h"

#include <fmt/chrono.h>
#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>

#include "app/cli/progress_display.h"

namespace tarvella {

namespace {

// "  hh:mm:ss   ": the shape LogCaption gives every reported line.
constexpr std::string_view kCaptionPattern = "  00:00:00   ";

bool MatchesCaptionPattern(std::string_view caption) {
  if (caption.size() < kCaptionPattern.size()) {
    return false;
  }
  for (std::size_t index = 0; index < kCaptionPattern.size(); ++index) {
    const char expected = kCaptionPattern[index];
    const char actual = caption[index];
    const bool matches = expected == '0' ? (actual >= '0' && actual <= '9') : actual == expected;
    if (!matches) {
      return false;
    }
  }
  return true;
}

std::string_view CategoryName(LogCategory category) {
  switch (category) {
    case LogCategory::Info:
      return "Info";
    case LogCategory::Warning:
      return "Warning";
    case LogCategory::Plain:
      break;
  }
  return "Plain";
}

std::string_view IconName(MessageIcon icon) {
  switch (icon) {
    case MessageIcon::Information:
      return "information";
    case MessageIcon::Warning:
      return "warning";
    case MessageIcon::Error:
      return "error";
    case MessageIcon::None:
      break;
  }
  return "none";
}

// Fractions to four places, seconds to milliseconds: what a reader needs,
// without the noise of a double's last digits.
double Rounded(double value, double places) {
  return std::round(value * places) / places;
}

// A record as one line, with bytes that are not UTF-8 (names from a disc)
// as U+FFFD.
std::string RecordLine(const nlohmann::ordered_json& record) {
  return record.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

double Seconds(std::chrono::milliseconds duration) {
  return static_cast<double>(duration.count()) / 1000.0;
}

}  // namespace

std::string_view AnswerName(AskAnswer answer) {
  switch (answer) {
    case AskAnswer::Ok:
      return "OK";
    case AskAnswer::Cancel:
      return "Cancel";
    case AskAnswer::Yes:
      return "Yes";
    case AskAnswer::No:
      return "No";
    case AskAnswer::Retry:
      return "Retry";
  }
  return "";
}

std::string_view CaptionText(std::string_view caption) {
  return MatchesCaptionPattern(caption) ? caption.substr(kCaptionPattern.size()) : caption;
}

std::string WebColour(Colour colour) {
  return fmt::format("#{:02X}{:02X}{:02X}", colour & 0xFF, (colour >> 8) & 0xFF,
                     (colour >> 16) & 0xFF);
}

std::string JsonLogLine(const LogLine& line, std::string_view time) {
  const nlohmann::ordered_json object = {
      {"category", CategoryName(line.category)},
      {"colour", WebColour(line.colour)},
      {"text", CaptionText(line.caption)},
      {"time", time},
  };
  return RecordLine(object);
}

// Reckoned from the two times rather than taken from strftime's %z, which
// the Windows C runtime fills with the zone's name.
std::string IsoOffset(const std::tm& local, const std::tm& utc) {
  // The two dates lie at most a day apart, though maybe in different years.
  const int days =
      local.tm_year != utc.tm_year ? local.tm_year - utc.tm_year : local.tm_yday - utc.tm_yday;
  const int minutes = (days * 24 + local.tm_hour - utc.tm_hour) * 60 + local.tm_min - utc.tm_min;
  const int distance = std::abs(minutes);
  return fmt::format("{}{:02}:{:02}", minutes < 0 ? '-' : '+', distance / 60, distance % 60);
}

std::string LocalIsoTime() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  const auto milliseconds =
      std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  const std::tm local = fmt::localtime(seconds);
  return fmt::format("{:%Y-%m-%dT%H:%M:%S}.{:03}{}", local, milliseconds,
                     IsoOffset(local, fmt::gmtime(seconds)));
}

JsonLogHost::JsonLogHost(Host& inner, std::ostream& file, Clock clock, SteadyClock steady)
    : inner_(inner),
      file_(file),
      clock_(clock ? std::move(clock) : Clock(LocalIsoTime)),
      steady_(steady ? std::move(steady)
                     : SteadyClock([] { return std::chrono::steady_clock::now(); })),
      start_(steady_()),
      lastProgress_(start_) {}

void JsonLogHost::ShowLogLine(const LogLine& line) {
  // Each line is flushed at once: a reader following the file sees the run
  // as it goes, and a failed write is known at the line that met it.
  WriteLine(JsonLogLine(line, clock_()));
  inner_.ShowLogLine(line);
}

void JsonLogHost::SetProgress(ProgressBar bar, std::int64_t position, std::int64_t maximum) {
  inner_.SetProgress(bar, position, maximum);
  if (bar == ProgressBar::Total) {
    totalPosition_ = position;
    totalMaximum_ = maximum;
  } else {
    currentPosition_ = position;
    currentMaximum_ = maximum;
  }
  progressChanged_ = true;
  WriteProgressIfDue();
}

void JsonLogHost::SetStatus(int panel, std::string_view text) {
  inner_.SetStatus(panel, text);
  if (panel == 0 && text != current_) {
    current_ = text;
    progressChanged_ = true;
  }
}

void JsonLogHost::ShowMessage(std::string_view text, std::string_view caption, MessageIcon icon) {
  const nlohmann::ordered_json record = {
      {"message",
       {{"caption", caption}, {"text", text}, {"icon", IconName(icon)}, {"time", clock_()}}}};
  WriteRecord(record);
  inner_.ShowMessage(text, caption, icon);
}

AskAnswer JsonLogHost::Ask(std::string_view text, std::string_view caption, AskButtons buttons,
                           MessageIcon icon) {
  const AskAnswer answer = inner_.Ask(text, caption, buttons, icon);
  const nlohmann::ordered_json record = {
      {"question",
       {{"caption", caption}, {"text", text}, {"answer", AnswerName(answer)}, {"time", clock_()}}}};
  WriteRecord(record);
  return answer;
}

void JsonLogHost::WriteProgressIfDue() {
  // Called per pack: a record at most every interval, and one when the run's
  // bar is full, so that a reader sees the end.
  if (!progressChanged_) {
    return;
  }
  const bool full = totalMaximum_ > 0 && totalPosition_ >= totalMaximum_;
  const auto now = steady_();
  const bool due =
      !progressWritten_ || now - lastProgress_ >= kProgressInterval || (full && !fullWritten_);
  if (!due) {
    return;
  }
  const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(now - start_);
  const double fraction = BarFraction(totalPosition_, totalMaximum_);
  const std::optional<std::chrono::milliseconds> left = TimeLeft(fraction, elapsed);
  nlohmann::ordered_json progress = {
      {"fraction", Rounded(fraction, 10000.0)},
      {"current", current_},
      {"currentFraction", Rounded(BarFraction(currentPosition_, currentMaximum_), 10000.0)},
      {"elapsedSeconds", Seconds(elapsed)},
      {"secondsLeft", left ? nlohmann::ordered_json(Seconds(*left)) : nlohmann::ordered_json()}};
  const nlohmann::ordered_json record = {{"progress", std::move(progress)}};
  WriteRecord(record);
  lastProgress_ = now;
  progressWritten_ = true;
  progressChanged_ = false;
  fullWritten_ = fullWritten_ || full;
}

void JsonLogHost::WriteRecord(const nlohmann::ordered_json& record) {
  WriteLine(RecordLine(record));
}

void JsonLogHost::WriteLine(const std::string& line) {
  file_ << line << '\n';
  file_.flush();
  if (!file_) {
    failed_ = true;
    file_.clear();
  }
}

}  // namespace tarvella

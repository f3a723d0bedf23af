#include "app/cli/json_log_host.h"

#include <fmt/chrono.h>
#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <ctime>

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

}  // namespace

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
  return object.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

std::string LocalIsoTime() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  const auto milliseconds =
      std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  const std::tm local = fmt::localtime(seconds);
  // %z gives +hhmm; ISO 8601 wants +hh:mm.
  const std::string offset = fmt::format("{:%z}", local);
  const std::string isoOffset =
      offset.size() == 5 ? offset.substr(0, 3) + ":" + offset.substr(3) : offset;
  return fmt::format("{:%Y-%m-%dT%H:%M:%S}.{:03}{}", local, milliseconds, isoOffset);
}

JsonLogHost::JsonLogHost(Host& inner, std::ostream& file, Clock clock)
    : inner_(inner), file_(file), clock_(clock ? std::move(clock) : Clock(LocalIsoTime)) {}

void JsonLogHost::ShowLogLine(const LogLine& line) {
  // Each line is flushed at once: a reader following the file sees the run
  // as it goes, and a failed write is known at the line that met it.
  WriteLine(JsonLogLine(line, clock_()));
  inner_.ShowLogLine(line);
}

void JsonLogHost::WriteRecord(const std::string& jsonLine) {
  WriteLine(jsonLine);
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

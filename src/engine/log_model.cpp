// SPDX-License-Identifier: GPL-2.0-or-later
#include "engine/log_model.h"

#include <fmt/format.h>

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <fstream>
#include <ios>
#include <sstream>
#include <system_error>
#include <utility>

namespace tarvella {

namespace {

// What the platform says about the last failed file operation. Streams do not
// always set errno; then the failure is the plain input/output error.
std::string LastFileErrorReason() {
  // errno is read first, before anything else can overwrite it. The callers zero it before each
  // stream operation, so a leftover value is not blamed for this failure.
  const int error = errno;
  if (error == 0) {
    return std::make_error_code(std::errc::io_error).message();
  }
  return std::generic_category().message(error);
}

[[noreturn]] void ThrowFileError(std::string_view action, const std::filesystem::path& file) {
  // The message is the action, the path and the reason, joined as "action path: reason"; the path
  // also travels with the exception.
  throw LogFileError(fmt::format("{} {}: {}", action, file.string(), LastFileErrorReason()), file);
}

std::string ReadWholeFile(const std::filesystem::path& file) {
  // Zeroed so LastFileErrorReason can tell whether opening or reading set errno.
  errno = 0;
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    ThrowFileError("Can not open file", file);
  }
  std::ostringstream contents;
  contents << in.rdbuf();
  // Only bad() counts as a read failure, so an empty file reads as an empty string.
  if (in.bad()) {
    ThrowFileError("Can not read file", file);
  }
  return std::move(contents).str();
}

void WriteWholeFile(const std::filesystem::path& file, std::string_view text,
                    std::ios::openmode mode) {
  errno = 0;
  std::ofstream out(file, std::ios::binary | mode);
  if (!out) {
    ThrowFileError("Can not open file", file);
  }
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
  // Closing before the check makes a failed flush of the buffered text show up as a write failure.
  out.close();
  if (!out) {
    ThrowFileError("Can not write file", file);
  }
}

std::optional<LogCategory> CategoryOfSaveAsLetter(char letter) {
  switch (letter) {
    case 'N':
      return LogCategory::Plain;
    case 'I':
      return LogCategory::Info;
    case 'W':
      return LogCategory::Warning;
    default:
      return std::nullopt;
  }
}

std::string_view SaveAsLetter(LogCategory category) {
  switch (category) {
    case LogCategory::Info:
      return "I";
    case LogCategory::Warning:
      return "W";
    case LogCategory::Plain:
      break;
  }
  // Plain, and any value outside the enumeration, is written as "N".
  return "N";
}

// The letter of the line's icon; plain lines carry none.
std::string_view IconLetter(LogCategory category) {
  return category == LogCategory::Plain ? std::string_view() : SaveAsLetter(category);
}

// One text line without its line end (LF, or CR LF).
std::string_view WithoutLineEnd(std::string_view line) {
  // LF is stripped before CR, so "abc\r\n" becomes "abc"; a CR elsewhere in the line stays.
  if (!line.empty() && line.back() == '\n') {
    line.remove_suffix(1);
  }
  if (!line.empty() && line.back() == '\r') {
    line.remove_suffix(1);
  }
  return line;
}

// Every line, the last included, is followed by CR LF; no lines give an empty string.
std::string LogFileText(std::span<const LogLine> lines,
                        std::string (*format)(const LogLine& line)) {
  std::string text;
  for (const LogLine& line : lines) {
    text += format(line);
    text += kLogLineEnd;
  }
  return text;
}

}  // namespace

LogFileError::LogFileError(const std::string& what, std::filesystem::path path)
    : std::runtime_error(what), path_(std::move(path)) {}

TimeOfDay LocalTimeOfDay() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
#ifdef _WIN32
  // localtime_s and localtime_r fill the caller's struct instead of a shared one, which matters
  // because lines are logged from more than one thread.
  localtime_s(&local, &now);
#else
  localtime_r(&now, &local);
#endif
  return {local.tm_hour, local.tm_min, local.tm_sec};
}

std::string TimeText(TimeOfDay time) {
  // For example, 9, 5 and 3 give "09:05:03".
  return fmt::format("{:02}:{:02}:{:02}", time.hours, time.minutes, time.seconds);
}

std::string LogCaption(TimeOfDay time, std::string_view text) {
  return fmt::format("  {}   {}", TimeText(time), text);
}

std::string SaveAsLine(const LogLine& line) {
  return fmt::format("{} {}", SaveAsLetter(line.category), line.caption);
}

std::string RunEndLine(const LogLine& line) {
  // A plain line "Done" gives " Done", with an empty letter before the space.
  return fmt::format("{} {}", IconLetter(line.category), line.caption);
}

std::string LineByLineEntry(LogCategory category, TimeOfDay time, std::string_view text) {
  return fmt::format("{}   {}   {}", IconLetter(category), TimeText(time), text);
}

std::vector<LogLine> ParseLogFile(std::string_view contents) {
  std::vector<LogLine> lines;
  // Lines are taken one at a time; the last one counts even without a line end.
  while (!contents.empty()) {
    const std::size_t line_feed = contents.find('\n');
    const std::size_t length =
        line_feed == std::string_view::npos ? contents.size() : line_feed + 1;
    const std::string_view line = WithoutLineEnd(contents.substr(0, length));
    contents.remove_prefix(length);
    // The first empty line ends parsing, and everything after it is dropped.
    if (line.empty()) {
      break;
    }
    if (const auto category = CategoryOfSaveAsLetter(line.front())) {
      // The caption starts after the letter and its space: "W Done" gives "Done". Clamping to the
      // line's length makes a bare "W" give an empty caption instead of an out-of-range substr.
      const std::size_t caption_start = std::min<std::size_t>(2, line.size());
      // Reloaded lines keep only their category; every one comes back black.
      lines.push_back({*category, std::string(line.substr(caption_start)), colours::kBlack});
    }
  }
  return lines;
}

std::filesystem::path ProjectLogFile(const std::filesystem::path& project_folder) {
  return project_folder / kLogFileName;
}

LogModel::LogModel(Host& host, LogContext context) : host_(host), context_(std::move(context)) {
  // An empty clock is replaced so LogMessage and ReportUnwritableLog can call it unchecked.
  if (!context_.clock) {
    context_.clock = LocalTimeOfDay;
  }
}

void LogModel::LogMessage(LogCategory category, std::string_view text, Colour colour) {
  const TimeOfDay time = context_.clock();
  // The file is written before AddLine's Cancel filter, which is why it still receives every line
  // after Cancel.
  if (context_.auto_save_log && context_.auto_save_log() == kAutoSaveLogAlways) {
    AppendToProjectLog(LineByLineEntry(category, time, text));
  }
  // Lets the host handle pending events, Cancel among them, before AddLine checks Aborted.
  host_.Pump();
  AddLine({category, LogCaption(time, text), colour});
}

void LogModel::AddReloadedLine(LogCategory category, std::string_view caption) {
  // A black line: after Cancel it is not added at all.
  AddLine({category, std::string(caption), colours::kBlack});
}

void LogModel::AddLine(LogLine line) {
  // After Cancel only red lines get through, so the abort stays visible.
  if (Aborted() && line.colour != colours::kRed) {
    return;
  }
  // A copy is kept because `line` is moved into the list. The host is then called with it after
  // the lock is released.
  const LogLine shown = line;
  {
    const std::lock_guard lock(mutex_);
    lines_.push_back(std::move(line));
  }
  // Called outside `mutex_`: a host that reads Lines() from ShowLogLine would deadlock on the
  // non-recursive mutex otherwise.
  host_.ShowLogLine(shown);
  host_.Pump();
}

void LogModel::AppendToProjectLog(std::string_view entry) {
  const std::filesystem::path folder =
      context_.project_folder ? context_.project_folder() : std::filesystem::path();
  // Without a destination there is no project folder: writing "Tarvella.log"
  // relative to the working directory would leave a stray file.
  if (folder.empty()) {
    return;
  }
  const std::filesystem::path file = ProjectLogFile(folder);
  const std::lock_guard lock(project_log_mutex_);
  try {
    WriteWholeFile(file, fmt::format("{}{}", entry, kLogLineEnd), std::ios::app);
    // A successful append clears the mark, so a later failure of the same file is reported again.
    unwritable_log_.reset();
  } catch (const LogFileError& error) {
    // A log that cannot be written must not end the run, nor fill the list
    // with one warning per line.
    if (unwritable_log_ != file) {
      unwritable_log_ = file;
      // Goes through AddLine rather than LogMessage, so reporting never appends to the file again
      // or recurses here.
      ReportUnwritableLog(error);
    }
  }
}

void LogModel::ReportUnwritableLog(const LogFileError& error) {
  // Into the list only: writing it to the file would fail the same way.
  AddLine({LogCategory::Warning, LogCaption(context_.clock(), error.what()), colours::kRed});
}

bool LogModel::Aborted() const {
  // An empty getter reads as not aborted.
  return context_.aborted && context_.aborted();
}

std::vector<LogLine> LogModel::Lines() const {
  const std::lock_guard lock(mutex_);
  return lines_;
}

std::size_t LogModel::LineCount() const {
  const std::lock_guard lock(mutex_);
  return lines_.size();
}

std::optional<LogLine> LogModel::LineAt(std::size_t index) const {
  const std::lock_guard lock(mutex_);
  if (index >= lines_.size()) {
    return std::nullopt;
  }
  return lines_[index];
}

void LogModel::SaveLog(const std::filesystem::path& file) const {
  // Plain lines are written without a letter, so Open of this file skips them.
  WriteWholeFile(file, LogFileText(Lines(), RunEndLine), std::ios::trunc);
}

void LogModel::SaveAs(const std::filesystem::path& file) const {
  WriteWholeFile(file, LogFileText(Lines(), SaveAsLine), std::ios::trunc);
}

void LogModel::Open(const std::filesystem::path& file) {
  // Read before clearing, so that a file that cannot be read leaves the
  // list as it was.
  std::vector<LogLine> stored = ParseLogFile(ReadWholeFile(file));
  // The file is already parsed, so a read failure has thrown before the list is cleared.
  New();
  for (LogLine& line : stored) {
    // Each line passes AddLine's Cancel filter. After Cancel every reloaded line is black and so
    // dropped, which leaves the list empty.
    AddReloadedLine(line.category, line.caption);
  }
}

std::vector<std::size_t> LogModel::ValidSelection(std::span<const std::size_t> selected) const {
  std::vector<std::size_t> indices;
  for (const std::size_t index : selected) {
    // For example, selected {5, 1, 1, 9} on six lines gives {1, 5}: out-of-range indices are
    // dropped, and the rest are sorted and deduplicated.
    if (index < lines_.size()) {
      indices.push_back(index);
    }
  }
  std::sort(indices.begin(), indices.end());
  indices.erase(std::unique(indices.begin(), indices.end()), indices.end());
  return indices;
}

std::string LogModel::CopyText(std::span<const std::size_t> selected) const {
  std::vector<LogLine> copied;
  {
    const std::lock_guard lock(mutex_);
    // ValidSelection needs `mutex_` held, as it is here. The lines are formatted after the lock is
    // released.
    for (const std::size_t index : ValidSelection(selected)) {
      copied.push_back(lines_[index]);
    }
  }
  return LogFileText(copied, SaveAsLine);
}

std::string LogModel::Cut(std::span<const std::size_t> selected) {
  std::vector<LogLine> copied;
  {
    // Copied and deleted under one lock: a line added in between cannot
    // shift what goes.
    const std::lock_guard lock(mutex_);
    const std::vector<std::size_t> indices = ValidSelection(selected);
    for (const std::size_t index : indices) {
      copied.push_back(lines_[index]);
    }
    DeleteValid(indices);
  }
  return LogFileText(copied, SaveAsLine);
}

void LogModel::Delete(std::span<const std::size_t> selected) {
  const std::lock_guard lock(mutex_);
  DeleteValid(ValidSelection(selected));
}

void LogModel::DeleteValid(const std::vector<std::size_t>& indices) {
  // From the back, so that the indices still to go keep their meaning.
  for (auto index = indices.rbegin(); index != indices.rend(); ++index) {
    lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(*index));
  }
}

void LogModel::New() {
  const std::lock_guard lock(mutex_);
  lines_.clear();
}

std::string LogModel::CountText(std::span<const std::size_t> selected) const {
  const std::lock_guard lock(mutex_);
  // Only valid, distinct selected indices are counted. For example, ten lines with {2, 2, 40}
  // selected give "10 Messages Displayed", CR LF, "1 Messages Selected".
  return fmt::format("{} Messages Displayed{}{} Messages Selected", lines_.size(), kLogLineEnd,
                     ValidSelection(selected).size());
}

}  // namespace tarvella

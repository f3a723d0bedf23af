// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/host.h"
#include "report/colours.h"
#include "report/log_line.h"
#include "report/log_sink.h"

namespace tarvella {

// Name of the log file in the project folder.
inline constexpr std::string_view kLogFileName = "Tarvella.log";

// Caption of the message box that shows the count text.
inline constexpr std::string_view kLogCountCaption = "Corvane";

// Log files are 8-bit text with CR LF line ends.
inline constexpr std::string_view kLogLineEnd = "\r\n";

// The AutoSaveLog value that writes every line to the project's log file as
// it is reported.
inline constexpr int kAutoSaveLogAlways = 2;

// Local wall-clock time of a log line.
struct TimeOfDay {
  int hours = 0;
  int minutes = 0;
  int seconds = 0;
};

TimeOfDay LocalTimeOfDay();

// "hh:mm:ss", two digits each.
std::string TimeText(TimeOfDay time);

// The caption of a reported line: "  " + time + "   " + text.
std::string LogCaption(TimeOfDay time, std::string_view text);

// Save As, Copy and Cut: "N", "I" or "W" + " " + caption.
std::string SaveAsLine(const LogLine& line);

// End-of-run save: "I" or "W" by the line's icon + " " + caption. A plain line
// has no icon and so no letter, which leaves " " + caption: the separator
// keeps the captions aligned, and Open skips such a line.
std::string RunEndLine(const LogLine& line);

// Line-by-line save: "I" or "W" (nothing for a plain line) + "   " + time +
// "   " + text, the same shape as a Save As line of the same message.
std::string LineByLineEntry(LogCategory category, TimeOfDay time, std::string_view text);

// The lines a log file holds: one per line starting with "I", "W" or "N",
// caption from the third character on, up to the first empty line.
std::vector<LogLine> ParseLogFile(std::string_view contents);

// The project's log file.
std::filesystem::path ProjectLogFile(const std::filesystem::path& project_folder);

// A log file that could not be read or written; the command that met it ends
// and the list is left as it was.
class LogFileError : public std::runtime_error {
 public:
  LogFileError(const std::string& what, std::filesystem::path path);
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// The run state and settings the log reads but does not own. The engine wires
// them to itself; tests drive them directly. An empty getter reads as
// AutoSaveLog 0, no project folder and not aborted.
struct LogContext {
  std::function<int()> auto_save_log;
  std::function<std::filesystem::path()> project_folder;
  std::function<bool()> aborted;
  std::function<TimeOfDay()> clock = LocalTimeOfDay;
};

// The list of log lines behind the log window, and the one sink every part of
// the engine reports to. Selections are given as line indices; indices past
// the end and repeated ones are ignored. The desktop program's run adds lines
// on its own thread while the log window reads and edits the list: every
// member may be called from any thread.
class LogModel final : public LogSink {
 public:
  LogModel(Host& host, LogContext context);

  // Writes the line to the project's log file with AutoSaveLog 2, then adds
  // it to the list and shows it. After Cancel only red lines reach the list;
  // the file still gets every line. Never throws for a log file that cannot
  // be written: that is reported once as a warning line.
  void LogMessage(LogCategory category, std::string_view text,
                  Colour colour = colours::kBlack) override;

  // A line read back from a log file: stored caption, black. Adds nothing
  // after Cancel.
  void AddReloadedLine(LogCategory category, std::string_view caption);

  // A copy of the list as it is now.
  std::vector<LogLine> Lines() const;
  std::size_t LineCount() const;
  // The line at `index`, if the list still holds one there.
  std::optional<LogLine> LineAt(std::size_t index) const;

  // End-of-run save. Throws LogFileError.
  void SaveLog(const std::filesystem::path& file) const;

  // Rewrites the file with every line in the Save As format. Throws
  // LogFileError.
  void SaveAs(const std::filesystem::path& file) const;

  // Replaces the list with the lines of a log file. Throws LogFileError and
  // leaves the list untouched when the file cannot be read.
  void Open(const std::filesystem::path& file);

  // The clipboard text of the selected lines, in list order, each ended by
  // CR LF.
  std::string CopyText(std::span<const std::size_t> selected) const;

  // CopyText, and the copied lines leave the list.
  std::string Cut(std::span<const std::size_t> selected);

  void Delete(std::span<const std::size_t> selected);

  // Removes every line.
  void New();

  // number + " Messages Displayed" + CR LF + number + " Messages Selected".
  std::string CountText(std::span<const std::size_t> selected) const;

 private:
  void AddLine(LogLine line);
  void AppendToProjectLog(std::string_view entry);
  void ReportUnwritableLog(const LogFileError& error);
  bool Aborted() const;
  // With `mutex_` held.
  std::vector<std::size_t> ValidSelection(std::span<const std::size_t> selected) const;
  void DeleteValid(const std::vector<std::size_t>& indices);

  Host& host_;
  LogContext context_;
  mutable std::mutex mutex_;  // guards lines_
  std::vector<LogLine> lines_;
  std::mutex project_log_mutex_;  // one append at a time; guards unwritable_log_
  // The log file whose append failed last; its failure has been reported and
  // is not reported again until a line reaches it.
  std::optional<std::filesystem::path> unwritable_log_;
};

}  // namespace tarvella

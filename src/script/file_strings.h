// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <filesystem>
#include <fstream>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>

#include "report/log_sink.h"

namespace tarvella {

// A script file that could not be created or written. Script writing ends
// with it; the caller reports the file as an output failure.
class ScriptFileError : public std::runtime_error {
 public:
  enum class Kind { Create, Write };

  ScriptFileError(std::filesystem::path file, Kind kind, std::error_code error);

  const std::filesystem::path& file() const { return file_; }
  Kind kind() const { return kind_; }
  std::error_code error() const { return error_; }

 private:
  std::filesystem::path file_;
  Kind kind_;
  std::error_code error_;
};

// TFileStrings: the line writer of one script file. Every line goes to the
// file as soon as it is added, as Windows-1252 text ending in CR LF; a
// character the code page cannot hold is written as "?", and the text that
// lost it is named once in a warning. Create, Add and Close throw
// ScriptFileError when the file cannot be created or written.
class TFileStrings {
 public:
  explicit TFileStrings(LogSink& log) : log_(log) {}
  TFileStrings(const TFileStrings&) = delete;
  TFileStrings& operator=(const TFileStrings&) = delete;

  // Makes the file's folder when only its last level is missing, and
  // creates or truncates the file.
  void Create(const std::filesystem::path& file);
  // The line and CR LF.
  void Add(std::string_view line);
  // `depth` TABs, the line and CR LF.
  void Add(int depth, std::string_view line);
  void Close();

  const std::filesystem::path& file() const { return file_; }

 private:
  void Write(std::string_view bytes);
  void WarnLoss(std::string_view text);

  LogSink& log_;
  std::filesystem::path file_;
  std::ofstream out_;
  std::set<std::string, std::less<>> lossyTexts_;
};

// `depth` TAB characters.
std::string Indent(int depth);

// "{" and "}" at the depth of the header they belong to.
void OpenBlock(TFileStrings& writer, int depth);
void CloseBlock(TFileStrings& writer, int depth);

// key "=" value at `depth`.
void WriteValue(TFileStrings& writer, int depth, std::string_view key, std::string_view value);
// "Name=" + name at `depth`.
void WriteName(TFileStrings& writer, int depth, std::string_view name);
// A header and its empty block: three lines.
void WriteEmptyBlock(TFileStrings& writer, int depth, std::string_view key,
                     std::string_view typeName);

}  // namespace tarvella

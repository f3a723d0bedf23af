// SPDX-License-Identifier: GPL-2.0-or-later
#include "script/file_strings.h"

#include <cerrno>

#include "report/colours.h"
#include "script/script_types.h"
#include "script/windows_1252.h"

namespace tarvella {
namespace {

namespace fs = std::filesystem;

// Every line ends in CR LF on any platform, since the stream is opened in binary mode and does no
// newline translation.
constexpr std::string_view kLineEnd = "\r\n";

// A failed stream call need not set errno, so EIO stands in when it is still zero; the thrown
// error's code is therefore never zero.
std::error_code LastError() {
  return {errno != 0 ? errno : EIO, std::generic_category()};
}

}  // namespace

// The message is "cannot create " or "cannot write " by kind, then the path and the error's
// message.
ScriptFileError::ScriptFileError(fs::path file, Kind kind, std::error_code error)
    : std::runtime_error((kind == Kind::Create ? "cannot create " : "cannot write ") +
                         file.string() + ": " + error.message()),
      file_(std::move(file)),
      kind_(kind),
      error_(error) {}

// The writer can be reused for another file: the previous file is closed without checking that
// close, the stream's failure bits are reset, and the warned texts are forgotten so each file
// warns on its own.
void TFileStrings::Create(const fs::path& file) {
  if (out_.is_open()) {
    out_.close();
  }
  out_.clear();
  file_ = file;
  lossyTexts_.clear();
  std::error_code error;
  // Only the last missing level is made; create_directory makes no deeper levels, so a path whose
  // grandparent is also missing throws a Create error.
  if (file.has_parent_path() && !fs::is_directory(file.parent_path(), error)) {
    fs::create_directory(file.parent_path(), error);
    if (error) {
      throw ScriptFileError(file, ScriptFileError::Kind::Create, error);
    }
  }
  // Cleared so that LastError reports the cause of this open, not one left by an earlier call.
  errno = 0;
  out_.open(file, std::ios::binary | std::ios::trunc);
  if (!out_) {
    throw ScriptFileError(file, ScriptFileError::Kind::Create, LastError());
  }
}

void TFileStrings::Add(std::string_view line) {
  Add(0, line);
}

// The warning names the line as the caller gave it, before conversion; a negative depth gets no
// indentation because Indent clamps it to zero.
void TFileStrings::Add(int depth, std::string_view line) {
  const Windows1252Text text = ToWindows1252(line);
  if (text.lossy) {
    WarnLoss(line);
  }
  std::string bytes = Indent(depth);
  bytes.reserve(bytes.size() + text.bytes.size() + kLineEnd.size());
  bytes.append(text.bytes).append(kLineEnd);
  Write(bytes);
}

void TFileStrings::Close() {
  if (!out_.is_open()) {
    return;
  }
  // Closing flushes buffered lines, so a failed write can first show up here and is reported as a
  // Write error.
  errno = 0;
  out_.close();
  if (!out_) {
    throw ScriptFileError(file_, ScriptFileError::Kind::Write, LastError());
  }
}

void TFileStrings::Write(std::string_view bytes) {
  errno = 0;
  out_.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out_) {
    throw ScriptFileError(file_, ScriptFileError::Kind::Write, LastError());
  }
}

void TFileStrings::WarnLoss(std::string_view text) {
  // Keyed by the whole text: one text repeated on many lines warns once per file, while two texts
  // losing the same character warn twice.
  if (lossyTexts_.contains(text)) {
    return;
  }
  lossyTexts_.emplace(text);
  log_.LogMessage(
      LogCategory::Warning,
      "Characters the script's code page cannot hold were written as \"?\": " + std::string(text),
      colours::kRed);
}

std::string Indent(int depth) {
  return std::string(static_cast<std::size_t>(depth > 0 ? depth : 0), '\t');
}

void OpenBlock(TFileStrings& writer, int depth) {
  writer.Add(depth, ScriptTypes::kOpenBrace);
}

void CloseBlock(TFileStrings& writer, int depth) {
  writer.Add(depth, ScriptTypes::kCloseBrace);
}

void WriteValue(TFileStrings& writer, int depth, std::string_view key, std::string_view value) {
  std::string line;
  line.reserve(key.size() + 1 + value.size());
  line.append(key).append("=").append(value);
  writer.Add(depth, line);
}

void WriteName(TFileStrings& writer, int depth, std::string_view name) {
  WriteValue(writer, depth, ScriptTypes::kName, name);
}

// For example key "Data", type "List" at depth 1 gives "\tData=List", "\t{" and "\t}": the braces
// sit at the header's depth.
void WriteEmptyBlock(TFileStrings& writer, int depth, std::string_view key,
                     std::string_view typeName) {
  WriteValue(writer, depth, key, typeName);
  OpenBlock(writer, depth);
  CloseBlock(writer, depth);
}

}  // namespace tarvella

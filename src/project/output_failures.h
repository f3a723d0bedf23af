// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <filesystem>
#include <set>
#include <string_view>
#include <system_error>
#include <vector>

#include "report/log_sink.h"

namespace tarvella {

// The output files of a run that could not be created or written. A file
// that failed is reported once, with a red warning that names it, however
// many writes to it fail afterwards; the run asks Any() before it claims
// success.
class OutputFailures {
 public:
  enum class Kind { Create, Write };

  explicit OutputFailures(LogSink& log) : log_(log) {}

  // Logs the failure of `file` unless that file failed before.
  void Report(const std::filesystem::path& file, Kind kind, std::error_code error);

  bool Any() const { return !files_.empty(); }
  // Forgets every failure: a new run starts clean.
  void Clear() {
    files_.clear();
    reported_.clear();
  }
  // The files that failed, in the order of their first failure.
  const std::vector<std::filesystem::path>& Files() const { return files_; }

 private:
  LogSink& log_;
  std::vector<std::filesystem::path> files_;
  std::set<std::filesystem::path> reported_;
};

}  // namespace tarvella

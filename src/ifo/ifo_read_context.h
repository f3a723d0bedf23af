// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "report/log_sink.h"

namespace tarvella {

// Everything a table reader needs besides the table itself: the whole file
// in memory, where to report damage, and how much model the file may still
// build.
//
// An IFO file is outside input. A table that claims more than the file holds
// yields what is there; an offset that leads outside the file or back into a
// table's own header drops what it points to. Either way the table is
// reported once per file as a red Warning line:
//   "File <name>: table <TABLE> is truncated."
//   "File <name>: table <TABLE> has an invalid offset."
class IfoReadContext {
 public:
  // The model of one file never needs more than this on a real disc; a file
  // that would build more points many pointers at the same data.
  static constexpr std::size_t kDefaultModelBudget = std::size_t{256} << 20;

  IfoReadContext(std::span<const std::uint8_t> file, std::string fileName, LogSink& log,
                 std::size_t modelBudget = kDefaultModelBudget);

  std::span<const std::uint8_t> File() const { return file_; }
  std::uint64_t Size() const { return file_.size(); }

  void ReportTruncated(std::string_view table);
  void ReportInvalidOffset(std::string_view table);

  // Start byte of a table at `sector`, or nothing (reported) when its
  // `headerSize` header does not lie inside the file.
  std::optional<std::uint64_t> TableStart(std::string_view table, std::uint32_t sector,
                                          std::uint64_t headerSize);

  // How many of `claimed` records of `recordSize` bytes starting at `start`
  // the file really holds; fewer than claimed is reported.
  std::size_t FittingCount(std::string_view table, std::uint64_t start, std::uint64_t claimed,
                           std::uint64_t recordSize);

  // Accounts for `bytes` of model about to be built. Past the budget nothing
  // more is built from this file and the table is reported truncated.
  bool Charge(std::string_view table, std::uint64_t bytes);

  // What was reported, in order, without the file's name ("table VTS_PGCIT
  // is truncated."): the damage summary names it after the run.
  const std::vector<std::string>& Reports() const { return reports_; }

 private:
  void ReportOnce(std::string_view table, std::string_view what);

  std::span<const std::uint8_t> file_;
  std::string fileName_;
  LogSink& log_;
  std::uint64_t budgetLeft_;
  std::set<std::string, std::less<>> reported_;
  std::vector<std::string> reports_;
};

}  // namespace tarvella

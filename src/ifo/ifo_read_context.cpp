// SPDX-License-Identifier: GPL-2.0-or-later
#include "ifo/ifo_read_context.h"

#include <algorithm>
#include <utility>

#include "report/colours.h"

namespace tarvella {

namespace {

constexpr std::uint64_t kSectorSize = 2048;

}  // namespace

IfoReadContext::IfoReadContext(std::span<const std::uint8_t> file, std::string fileName,
                               LogSink& log, std::size_t modelBudget)
    : file_(file), fileName_(std::move(fileName)), log_(log), budgetLeft_(modelBudget) {}

void IfoReadContext::ReportTruncated(std::string_view table) {
  ReportOnce(table, "is truncated.");
}

void IfoReadContext::ReportInvalidOffset(std::string_view table) {
  ReportOnce(table, "has an invalid offset.");
}

void IfoReadContext::ReportOnce(std::string_view table, std::string_view what) {
  // Reports are keyed by table name alone. After one report for a table, a later report of the
  // other kind for the same table is dropped too.
  if (reported_.contains(table)) {
    return;
  }
  reported_.emplace(table);
  reports_.push_back("table " + std::string(table) + " " + std::string(what));
  log_.LogMessage(LogCategory::Warning, "File " + fileName_ + ": " + reports_.back(),
                  colours::kRed);
}

std::optional<std::uint64_t> IfoReadContext::TableStart(std::string_view table,
                                                        std::uint32_t sector,
                                                        std::uint64_t headerSize) {
  // Sector numbers become byte positions in 64 bits, so no sector the 32-bit field can hold wraps
  // around; sector 3, for example, starts at byte 6144.
  const std::uint64_t start = sector * kSectorSize;
  if (start >= Size()) {
    ReportInvalidOffset(table);
    return std::nullopt;
  }
  // The check subtracts from the size rather than computing start + headerSize: the subtraction
  // cannot underflow once start lies inside the file, while the sum could overflow.
  if (headerSize > Size() - start) {
    ReportTruncated(table);
    return std::nullopt;
  }
  return start;
}

std::size_t IfoReadContext::FittingCount(std::string_view table, std::uint64_t start,
                                         std::uint64_t claimed, std::uint64_t recordSize) {
  // A start at or past the end holds nothing. Otherwise only whole records count, so 20 bytes left
  // for 12-byte records give 1.
  const std::uint64_t available = start < Size() ? (Size() - start) / recordSize : 0;
  if (claimed > available) {
    ReportTruncated(table);
    return static_cast<std::size_t>(available);
  }
  return static_cast<std::size_t>(claimed);
}

bool IfoReadContext::Charge(std::string_view table, std::uint64_t bytes) {
  if (bytes > budgetLeft_) {
    // Emptying the budget makes every later non-zero charge for this file fail as well, so from
    // here on the file builds no more model.
    budgetLeft_ = 0;
    ReportTruncated(table);
    return false;
  }
  budgetLeft_ -= bytes;
  return true;
}

}  // namespace tarvella

// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/batch_link/batch_message.h"

#include <algorithm>
#include <charconv>
#include <vector>

namespace tarvella {

namespace {

// Splits on runs of spaces only, so leading, trailing and repeated spaces give no empty fields: "
// 1026 10 4 " gives "1026", "10" and "4"; a tab stays inside its field.
std::vector<std::string_view> Fields(std::string_view line) {
  std::vector<std::string_view> fields;
  while (!line.empty()) {
    const std::size_t start = line.find_first_not_of(' ');
    if (start == std::string_view::npos) {
      break;
    }
    line.remove_prefix(start);
    // find gives npos for the last field, and min turns that into the rest of the line.
    const std::size_t end = std::min(line.find(' '), line.size());
    fields.push_back(line.substr(0, end));
    line.remove_prefix(end);
  }
  return fields;
}

std::optional<std::int64_t> Number(std::string_view text) {
  std::int64_t value = 0;
  // The end check turns down trailing text such as "12x"; from_chars also fails on a value outside
  // int64 and on a leading '+'.
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc{} || end != text.data() + text.size()) {
    return std::nullopt;
  }
  return value;
}

// Only the four known numbers become a kind; any other integer, such as 1029, makes the line no
// message.
std::optional<BatchMessageKind> KindOf(std::int64_t number) {
  switch (number) {
    case static_cast<std::int64_t>(BatchMessageKind::Start):
    case static_cast<std::int64_t>(BatchMessageKind::Progress):
    case static_cast<std::int64_t>(BatchMessageKind::Abort):
    case static_cast<std::int64_t>(BatchMessageKind::Failed):
      return static_cast<BatchMessageKind>(number);
    default:
      return std::nullopt;
  }
}

}  // namespace

std::string FormatBatchMessage(const BatchMessage& message) {
  std::string line = std::to_string(static_cast<int>(message.kind));
  if (message.kind == BatchMessageKind::Failed) {
    std::string reason = message.reason;
    std::replace_if(
        reason.begin(), reason.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
    // A Failed line carries free text instead of numbers, so its values are not written; an empty
    // reason still leaves the space after the number.
    return line + " " + reason;
  }
  // Absent values are skipped: StartRun(7) gives "1025 7", ProgressAnswer(100, 40) gives "1026 100
  // 40" and Finished gives "1025".
  for (const auto& value : {message.first, message.second}) {
    if (value) {
      line += " " + std::to_string(*value);
    }
  }
  return line;
}

std::optional<BatchMessage> ParseBatchMessage(std::string_view line) {
  const std::vector<std::string_view> fields = Fields(line);
  if (fields.empty()) {
    return std::nullopt;
  }
  const std::optional<std::int64_t> number = Number(fields.front());
  const std::optional<BatchMessageKind> kind = number ? KindOf(*number) : std::nullopt;
  if (!kind) {
    return std::nullopt;
  }
  BatchMessage message = BatchMessage::Of(*kind);
  if (*kind == BatchMessageKind::Failed) {
    // The reason comes from the raw line, not the fields, so its inner spacing survives; the first
    // match of the number's text is where the first field starts, since only spaces stand before
    // it.
    const std::size_t after = line.find(fields.front()) + fields.front().size();
    const std::size_t start = line.find_first_not_of(' ', after);
    message.reason = start == std::string_view::npos ? "" : std::string(line.substr(start));
    return message;
  }
  // The number plus at most two values; fewer leave first or second empty, so "1026" parses as a
  // query and "1026 100 40" as an answer.
  if (fields.size() > 3) {
    return std::nullopt;
  }
  std::optional<std::int64_t>* values[] = {&message.first, &message.second};
  for (std::size_t i = 1; i < fields.size(); ++i) {
    *values[i - 1] = Number(fields[i]);
    if (!*values[i - 1]) {
      return std::nullopt;
    }
  }
  return message;
}

}  // namespace tarvella

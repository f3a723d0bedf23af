// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace tarvella {

// The messages the batch runner and the main program exchange, one text
// line each: the number, then its values.
enum class BatchMessageKind {
  // Runner to main program: enter batch mode and run the active project
  // (value: the runner's process id, which stands for its window). Main
  // program to runner, without a value: the project reached its end.
  Start = 1025,
  // Runner to main program: a progress query. Main program to runner: the
  // answer, with the total bar's maximum and position.
  Progress = 1026,
  // Runner to main program: abort the run.
  Abort = 1027,
  // Main program to runner: the run ended without completing; the rest of
  // the line says why.
  Failed = 1028,
};

struct BatchMessage {
  BatchMessageKind kind = BatchMessageKind::Start;
  std::optional<std::int64_t> first;
  std::optional<std::int64_t> second;
  std::string reason;  // Failed only

  static BatchMessage StartRun(std::int64_t runner) { return Of(BatchMessageKind::Start, runner); }
  static BatchMessage Finished() { return Of(BatchMessageKind::Start); }
  static BatchMessage ProgressQuery() { return Of(BatchMessageKind::Progress); }
  static BatchMessage ProgressAnswer(std::int64_t maximum, std::int64_t position) {
    return Of(BatchMessageKind::Progress, maximum, position);
  }
  static BatchMessage AbortRun() { return Of(BatchMessageKind::Abort); }
  static BatchMessage RunFailed(std::string reason) {
    BatchMessage message = Of(BatchMessageKind::Failed);
    message.reason = std::move(reason);
    return message;
  }
  static BatchMessage Of(BatchMessageKind kind, std::optional<std::int64_t> first = std::nullopt,
                         std::optional<std::int64_t> second = std::nullopt) {
    BatchMessage message;
    message.kind = kind;
    message.first = first;
    message.second = second;
    return message;
  }
};

// The line for a message, without its line end. A reason's line breaks
// become spaces.
std::string FormatBatchMessage(const BatchMessage& message);

// The message a line holds; nothing for a line that is not one (an unknown
// number, values that are not numbers, too many of them).
std::optional<BatchMessage> ParseBatchMessage(std::string_view line);

}  // namespace tarvella

// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/gui/batch_session.h"

#include <filesystem>
#include <optional>
#include <utility>

#include "report/colours.h"

namespace tarvella::gui {

namespace {

// A log caption is "  hh:mm:ss   " + the text.
constexpr std::size_t kCaptionPrefixLength = 13;

}  // namespace

// The session is parented to the window, and the channel is reparented to the session just below,
// so both go when the window does. The channel's messages reach the session only through
// OnMessage.
BatchSession::BatchSession(MainWindow& window, BatchChannel* channel, std::function<void()> end)
    : QObject(&window), window_(window), channel_(channel), end_(std::move(end)) {
  channel_->setParent(this);
  connect(channel_, &BatchChannel::received, this, &BatchSession::OnMessage);
  // Enter starts this single-shot timer once. RunProject then begins kStartDelay (1000 ms) after
  // the Start message, so the handler has already returned when the run begins.
  start_.setSingleShot(true);
  start_.setInterval(kStartDelay);
  connect(&start_, &QTimer::timeout, this, &BatchSession::RunProject);
}

void BatchSession::OnMessage(const BatchMessage& message) {
  switch (message.kind) {
    case BatchMessageKind::Start:
      Enter();
      break;
    case BatchMessageKind::Progress: {
      // Answered at once from the window's current totals; it reads no session state and may come
      // before, during or after a run.
      const auto [maximum, position] = window_.TotalProgress();
      channel_->Send(BatchMessage::ProgressAnswer(maximum, position));
      break;
    }
    case BatchMessageKind::Abort:
      // Start clears an abort: one that comes before the run is kept here.
      abortRequested_ = true;
      window_.engine().Abort();
      break;
    // A Failed message coming in has no effect on the session.
    case BatchMessageKind::Failed:
      break;
  }
}

void BatchSession::Enter() {
  // A repeated Start neither reloads settings nor restarts the timer, so a session runs its
  // project at most once.
  if (entered_) {
    return;
  }
  entered_ = true;
  Engine& engine = window_.engine();
  engine.EnterBatchMode();
  engine.LoadSettings();
  engine.Log().LogMessage(LogCategory::Info, "Batch auto mode enabled.", colours::kGreen);
  start_.start();
}

void BatchSession::RunProject() {
  if (abortRequested_) {
    Finish(BatchMessage::RunFailed("The run was aborted."));
    return;
  }
  Engine& engine = window_.engine();
  engine.LoadSettings();
  const std::optional<std::string> source = engine.BatchSourceFile();
  // A missing entry and an empty one fail alike, before any disc is opened.
  if (!source || source->empty()) {
    Finish(BatchMessage::RunFailed("The project names no VIDEO_TS.IFO."));
    return;
  }
  if (!window_.OpenSource(std::filesystem::path(*source))) {
    Finish(BatchMessage::RunFailed("Can not recognize IFO-file type: " + *source));
    return;
  }
  engine.Log().LogMessage(LogCategory::Info,
                          "Destination path: " + engine.Settings().LastOpenProjectPath);
  // The run's own lines start here; the destination line above is left out of FailureReason's
  // search.
  const std::size_t firstLine = engine.Log().LineCount();
  // Opening the disc handled events: an abort may have come meanwhile.
  if (abortRequested_) {
    Finish(BatchMessage::RunFailed("The run was aborted."));
    return;
  }
  window_.StartButtonClick();
  // The outcome is read only once StartButtonClick has returned.
  Finish(window_.LastRunCompleted() ? BatchMessage::Finished()
                                    : BatchMessage::RunFailed(FailureReason(firstLine)));
}

std::string BatchSession::FailureReason(std::size_t firstLine) const {
  if (window_.engine().Aborted() || abortRequested_) {
    return "The run was aborted.";
  }
  const std::vector<LogLine> lines = window_.engine().Log().Lines();
  // Walks from the newest line back to firstLine inclusive. For example, with firstLine 5 and 8
  // lines it checks indices 7, 6, 5. The latest warning of the run gives the reason.
  for (std::size_t line = lines.size(); line > firstLine; --line) {
    const LogLine& shown = lines[line - 1];
    // A warning caption of 13 characters or fewer has no text after its time prefix and is passed
    // over.
    if (shown.category == LogCategory::Warning && shown.caption.size() > kCaptionPrefixLength) {
      return shown.caption.substr(kCaptionPrefixLength);
    }
  }
  return "The run did not reach its end.";
}

void BatchSession::Finish(const BatchMessage& report) {
  // The runner gets the report before the window closes and before `end_` ends the program.
  channel_->Send(report);
  window_.close();
  if (end_) {
    end_();
  }
}

}  // namespace tarvella::gui

// SPDX-License-Identifier: GPL-2.0-or-later
#include "engine/read_error_dialog.h"

#include <string>

#include "report/colours.h"

namespace tarvella {

namespace {

constexpr std::string_view kReadErrorText = "Disk read error.";
constexpr std::string_view kTryAgainText = "Try one more ?";
constexpr std::string_view kReadErrorCaption = "Error!";

}  // namespace

ReadErrorHandler MakeReadErrorDialog(LogSink& log, Host& host) {
  return [&log, &host](const std::filesystem::path& file) {
    log.LogMessage(LogCategory::Warning,
                   std::string(kReadErrorText) + " File: " + file.filename().string(),
                   colours::kRed);
    const std::string question = std::string(kReadErrorText) + std::string(kTryAgainText);
    return host.Ask(question, kReadErrorCaption, AskButtons::RetryCancel, MessageIcon::Error) ==
           AskAnswer::Retry;
  };
}

}  // namespace tarvella

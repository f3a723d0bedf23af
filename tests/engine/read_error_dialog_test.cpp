// SPDX-License-Identifier: GPL-2.0-or-later
#include "engine/read_error_dialog.h"

#include <gtest/gtest.h>

#include <sstream>

#include "app/cli/terminal_host.h"
#include "ifo/recording_log.h"
#include "support/recording_host.h"

namespace tarvella {
namespace {

// Checks the read-error handler that MakeReadErrorDialog builds. Each call logs a red warning
// naming the file and asks the host whether to retry, and the handler returns true only when the
// answer is Retry. Through a TerminalHost with assume_yes the answer is still Cancel.
TEST(ReadErrorDialogTest, LogsTheFileAndRetriesOnlyWhenAsked) {
  testing::RecordingLog log;
  testing::RecordingHost host;
  // The answers are taken in order: the first call retries and the second gives up.
  host.answers = {AskAnswer::Retry, AskAnswer::Cancel};
  const ReadErrorHandler handler = MakeReadErrorDialog(log, host);

  EXPECT_TRUE(handler("/discs/A/VIDEO_TS/VTS_01_1.VOB"));
  EXPECT_FALSE(handler("/discs/A/VIDEO_TS/VTS_01_1.VOB"));

  ASSERT_EQ(log.lines.size(), 2u);
  EXPECT_EQ(log.lines[0].category, LogCategory::Warning);
  EXPECT_EQ(log.lines[0].colour, colours::kRed);
  // Only the file name is logged, without its folders.
  EXPECT_EQ(log.lines[0].text, "Disk read error. File: VTS_01_1.VOB");
  ASSERT_EQ(host.questions.size(), 2u);
  EXPECT_EQ(host.questions[0].text, "Disk read error.Try one more ?");
  EXPECT_EQ(host.questions[0].caption, "Error!");
  EXPECT_EQ(host.questions[0].buttons, AskButtons::RetryCancel);
}

// Unattended, a retry would read the same bad sector for ever.
TEST(ReadErrorDialogTest, TheCommandLineGivesTheFileUpEvenWithYes) {
  testing::RecordingLog log;
  std::ostringstream out;
  TerminalHost host(out, {.assume_yes = true});
  EXPECT_FALSE(MakeReadErrorDialog(log, host)("VTS_01_1.VOB"));
  // The terminal prints the caption, the question and then the answer it chose.
  EXPECT_EQ(out.str(), "Error!: Disk read error.Try one more ?\n  -> Cancel\n");
}

}  // namespace
}  // namespace tarvella

// SPDX-License-Identifier: GPL-2.0-or-later
// The batch link's text lines: what each side sends reads back as the same
// message, and a line that is no message is refused rather than guessed at.

#include "app/batch_link/batch_message.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tarvella {
namespace {

TEST(BatchMessageTest, EachMessageReadsBackFromItsLine) {
  const std::vector<std::pair<BatchMessage, std::string>> cases = {
      {BatchMessage::StartRun(4242), "1025 4242"},
      {BatchMessage::Finished(), "1025"},
      {BatchMessage::ProgressQuery(), "1026"},
      {BatchMessage::ProgressAnswer(100, 37), "1026 100 37"},
      {BatchMessage::AbortRun(), "1027"},
      {BatchMessage::RunFailed("Can not recognize IFO-file type: /a b/VIDEO_TS.IFO"),
       "1028 Can not recognize IFO-file type: /a b/VIDEO_TS.IFO"},
  };
  for (const auto& [message, line] : cases) {
    EXPECT_EQ(FormatBatchMessage(message), line);
    const auto parsed = ParseBatchMessage(line);
    ASSERT_TRUE(parsed) << line;
    EXPECT_EQ(parsed->kind, message.kind) << line;
    EXPECT_EQ(parsed->first, message.first) << line;
    EXPECT_EQ(parsed->second, message.second) << line;
    EXPECT_EQ(parsed->reason, message.reason) << line;
  }
}

TEST(BatchMessageTest, AReasonStaysOnItsLine) {
  EXPECT_EQ(FormatBatchMessage(BatchMessage::RunFailed("two\nlines\r")), "1028 two lines ");
}

TEST(BatchMessageTest, LinesThatAreNoMessageAreRefused) {
  for (const char* line : {"", "   ", "hello", "1024", "1026 x 1", "1026 1 2 3",
                           "1025 99999999999999999999", "1027abc"}) {
    EXPECT_FALSE(ParseBatchMessage(line)) << line;
  }
}

}  // namespace
}  // namespace tarvella

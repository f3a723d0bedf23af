// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/cli/interrupt_signal.h"

#include <gtest/gtest.h>

#include <csignal>

namespace tarvella {
namespace {

#ifndef _WIN32

TEST(InterruptSignalTest, TheFirstCtrlCOnlyRaisesTheFlag) {
  InterruptSignal::Install();
  EXPECT_FALSE(InterruptSignal::Requested());
  std::raise(SIGINT);
  EXPECT_TRUE(InterruptSignal::Requested());
  // A new run starts with the flag down again.
  InterruptSignal::Install();
  EXPECT_FALSE(InterruptSignal::Requested());
  std::signal(SIGINT, SIG_DFL);
}

TEST(InterruptSignalDeathTest, TheSecondCtrlCEndsTheProgramAtOnce) {
  EXPECT_EXIT(
      {
        InterruptSignal::Install();
        std::raise(SIGINT);
        std::raise(SIGINT);
        std::_Exit(0);
      },
      ::testing::KilledBySignal(SIGINT), "");
}

#endif

}  // namespace
}  // namespace tarvella

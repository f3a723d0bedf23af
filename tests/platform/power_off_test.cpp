// SPDX-License-Identifier: GPL-2.0-or-later
// Powering off is asked of the system through a replaceable command: a stub
// shows that the request runs the command and hears whether it worked.

#include "platform/power_off.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/scratch_folder.h"

namespace tarvella::testing {
namespace {

namespace fs = std::filesystem;

// The stub command for the test's length.
class ShutdownStub {
 public:
  ShutdownStub(const fs::path& script, const std::string& body) {
    std::ofstream(script) << "#!/bin/sh\n" << body << "\n";
    fs::permissions(script, fs::perms::owner_all);
    setenv("TARVELLA_SHUTDOWN_COMMAND", script.c_str(), 1);
  }
  ~ShutdownStub() { unsetenv("TARVELLA_SHUTDOWN_COMMAND"); }
  ShutdownStub(const ShutdownStub&) = delete;
  ShutdownStub& operator=(const ShutdownStub&) = delete;
};

TEST(PowerOffTest, TheSystemsLoginManagerIsAskedUnlessAStubIsNamed) {
  unsetenv("TARVELLA_SHUTDOWN_COMMAND");
  EXPECT_EQ(PowerOffCommand(), (std::vector<std::string>{"systemctl", "poweroff"}));
}

TEST(PowerOffTest, TheStubRunsAndItsFailureIsReported) {
  ScratchFolder scratch;
  const fs::path marker = scratch.path() / "powered off";
  {
    const ShutdownStub stub(scratch.path() / "ok.sh", "touch '" + marker.string() + "'");
    std::string whyNot;
    EXPECT_TRUE(RequestPowerOff(whyNot)) << whyNot;
    EXPECT_TRUE(fs::exists(marker));
  }
  {
    const ShutdownStub stub(scratch.path() / "refuse.sh", "exit 1");
    std::string whyNot;
    EXPECT_FALSE(RequestPowerOff(whyNot));
    EXPECT_NE(whyNot.find("refuse.sh"), std::string::npos) << whyNot;
  }
}

}  // namespace
}  // namespace tarvella::testing

// SPDX-License-Identifier: GPL-2.0-or-later
// `tarvella probe` itself: which files it takes, what it says about files it
// cannot read, and the report of one small AC-3 file.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <sstream>
#include <string>

#include "app/cli/exit_status.h"
#include "app/cli/probe_command.h"
#include "audio/ac3_dts_fixtures.h"
#include "support/scratch_folder.h"

namespace tarvella {
namespace {

using testing::Ac3Fields;
using testing::Ac3HeaderBytes;
using testing::Bytes;
using testing::ScratchFolder;
using testing::WriteFile;

struct ProbeOutcome {
  int status;
  std::string out;
  std::string err;
};

ProbeOutcome Probe(const std::filesystem::path& file, bool json = false, double fps = 25.0) {
  std::ostringstream out;
  std::ostringstream err;
  const int status = RunProbe({.file = file, .json = json, .fps = fps}, out, err);
  return {status, out.str(), err.str()};
}

// 100 frames of 448 kbit/s at 48 kHz: 153,600 samples, 3.2 s.
Bytes HundredAc3Frames() {
  Bytes frame = Ac3HeaderBytes(Ac3Fields{});
  frame.resize(1792, 0);
  Bytes file;
  for (int i = 0; i < 100; ++i) {
    file.insert(file.end(), frame.begin(), frame.end());
  }
  return file;
}

TEST(ProbeCommandTest, FilesItCannotReport) {
  ScratchFolder folder;
  WriteFile(folder.path() / "empty.ac3", {});
  WriteFile(folder.path() / "noise.DTS", Bytes(4000, 0x5A));
  WriteFile(folder.path() / "notes.txt", Bytes(10, 'x'));
  struct Case {
    const char* file;
    int status;
    const char* says;
  };
  for (const Case& c : {Case{"missing.ac3", kExitFailure, "no such file"},
                        Case{"empty.ac3", kExitFailure, "holds no AC-3 stream"},
                        Case{"noise.DTS", kExitFailure, "holds no DTS stream"},
                        Case{"notes.txt", kExitUsage, "it reads .ac3 .dts .mpa .wav .m2v"}}) {
    SCOPED_TRACE(c.file);
    const std::string path = (folder.path() / c.file).string();
    const ProbeOutcome outcome = Probe(path);
    EXPECT_EQ(outcome.status, c.status);
    EXPECT_TRUE(outcome.err.starts_with("tarvella: " + path)) << outcome.err;
    EXPECT_NE(outcome.err.find(c.says), std::string::npos) << outcome.err;
    EXPECT_TRUE(outcome.out.empty());

    // With --json the error is the report: one object, the same status.
    const ProbeOutcome json = Probe(path, true);
    EXPECT_EQ(json.status, c.status);
    const auto parsed = nlohmann::json::parse(json.out);
    EXPECT_EQ(parsed["schemaVersion"], 1);
    EXPECT_EQ(parsed["error"]["path"], path);
    EXPECT_EQ(parsed["error"]["exitStatus"], c.status);
    EXPECT_NE(parsed["error"]["message"].get<std::string>().find(c.says), std::string::npos);
  }
}

TEST(ProbeCommandTest, ReportsAnAc3FileAsTextAndJson) {
  ScratchFolder folder;
  const std::filesystem::path file = folder.path() / "track.ac3";
  WriteFile(file, HundredAc3Frames());

  const ProbeOutcome text = Probe(file);
  EXPECT_EQ(text.status, kExitSuccess) << text.err;
  for (const char* line :
       {"Format: AC-3\n", "Sample rate: 48000 Hz\n", "Channels: 2\n", "Channel mode: 2 : 0\n",
        "LFE: no\n", "Bit rate: 448000 bit/s\n", "Frames: 100\n", "Samples: 153600\n",
        "Duration: 00:00:03.05 (25 fps)\n"}) {
    EXPECT_NE(text.out.find(line), std::string::npos) << line << " not in\n" << text.out;
  }

  const ProbeOutcome json = Probe(file, true, 29.97);
  ASSERT_EQ(json.status, kExitSuccess) << json.err;
  const auto parsed = nlohmann::json::parse(json.out);
  EXPECT_EQ(parsed["schemaVersion"], 1);
  EXPECT_EQ(parsed["format"], "AC-3");
  EXPECT_EQ(parsed["samples"], 153600);
  EXPECT_EQ(parsed["duration"], "00:00:03.06 (29.97 fps)");
  // The real length, whatever video rate the time code is counted in.
  EXPECT_EQ(parsed["durationSeconds"], 3.2);
}

}  // namespace
}  // namespace tarvella

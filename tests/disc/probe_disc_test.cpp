// SPDX-License-Identifier: GPL-2.0-or-later
// `tarvella probe` on the video and audio files that `tarvella convert`
// makes of the test discs, against what ffprobe, an independent parser,
// reads from the same files.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/cli/convert_command.h"
#include "app/cli/exit_status.h"
#include "app/cli/probe_command.h"
#include "disc/test_discs.h"
#include "platform/file_names.h"
#include "platform/run_program.h"
#include "support/config_folder.h"
#include "support/scratch_folder.h"

namespace tarvella {
namespace {

namespace fs = std::filesystem;
using testing::ConfigFolder;
using testing::ScratchFolder;
using testing::TestDiscFolder;

// ffprobe's view of the first stream of a file; `countFrames` has it decode
// every frame to count them.
nlohmann::json FfprobeStream(const fs::path& file, const fs::path& scratch,
                             bool countFrames = false) {
  const fs::path out = scratch / (file.filename().string() + ".ffprobe.json");
  std::vector<std::string> arguments{"ffprobe", "-v", "error", "-show_streams", "-of", "json"};
  if (countFrames) {
    arguments.push_back("-count_frames");
  }
  arguments.insert(arguments.end(), {"-o", out.string(), file.string()});
  EXPECT_TRUE(RunProgramQuietly(arguments)) << "ffprobe could not read " << file;
  std::ifstream in(out);
  const nlohmann::json parsed = nlohmann::json::parse(in, nullptr, false);
  if (parsed.is_discarded() || !parsed.contains("streams") || parsed["streams"].empty()) {
    ADD_FAILURE() << "ffprobe found no stream in " << file;
    return {};
  }
  return parsed["streams"][0];
}

nlohmann::json Probe(const fs::path& file) {
  std::ostringstream out;
  std::ostringstream err;
  EXPECT_EQ(RunProbe({.file = file, .json = true}, out, err), kExitSuccess) << err.str();
  return nlohmann::json::parse(out.str(), nullptr, false);
}

long long NumberOf(const nlohmann::json& value) {
  return value.is_string() ? std::stoll(value.get<std::string>()) : value.get<long long>();
}

// A layout such as "5.1(side)" or "2.1" carries a low-frequency channel.
bool LayoutHasLfe(const std::string& layout) {
  return layout.find(".1") != std::string::npos || layout.find("LFE") != std::string::npos;
}

// Two DTS rate codes stand for 754.5 and 1509.75 kbit/s, the rates the
// frames really carry; ffprobe names them by their nominal 768 and 1536.
long long AsFfprobeNamesIt(const nlohmann::json& probed) {
  const long long rate = probed["bitRate"].get<long long>();
  if (probed["format"] == "DTS" && rate == 754500) {
    return 768000;
  }
  if (probed["format"] == "DTS" && rate == 1509750) {
    return 1536000;
  }
  return rate;
}

// The files of the project whose extension is one of `extensions` (upper
// case), in name order.
std::vector<fs::path> FilesOf(const fs::path& project, const std::set<std::string>& extensions) {
  std::vector<fs::path> files;
  for (const auto& entry : fs::recursive_directory_iterator(project)) {
    if (entry.is_regular_file() &&
        extensions.contains(UpperCase(entry.path().extension().string()))) {
      files.push_back(entry.path());
    }
  }
  std::sort(files.begin(), files.end());
  return files;
}

// ffprobe's "30000/1001" as the rate probe prints (29.97).
double RateNumber(const std::string& fraction) {
  const std::size_t slash = fraction.find('/');
  const double rate = std::stod(fraction.substr(0, slash)) /
                      (slash == std::string::npos ? 1.0 : std::stod(fraction.substr(slash + 1)));
  return std::round(rate * 1000) / 1000;
}

// A project folder that `tarvella convert` made of one test disc.
class ProbeDiscTest : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    std::ostringstream out;
    std::ostringstream err;
    ASSERT_EQ(
        RunConvert({.source = TestDiscFolder(GetParam()), .destination = project.path()}, out, err),
        kExitSuccess)
        << err.str();
  }

  ConfigFolder config;
  ScratchFolder project;
  ScratchFolder scratch;
};

TEST_P(ProbeDiscTest, AgreesWithFfprobeOnEveryVideoFileOfTheProject) {
  const std::vector<fs::path> files = FilesOf(project.path(), {".M2V"});
  ASSERT_FALSE(files.empty());
  for (const fs::path& file : files) {
    SCOPED_TRACE(file.string());
    const nlohmann::json ours = Probe(file);
    const nlohmann::json theirs = FfprobeStream(file, scratch.path(), true);
    ASSERT_TRUE(ours.is_object());
    ASSERT_TRUE(theirs.is_object());
    EXPECT_EQ(ours["width"].get<long long>(), NumberOf(theirs["width"]));
    EXPECT_EQ(ours["height"].get<long long>(), NumberOf(theirs["height"]));
    EXPECT_EQ(ours["frameRate"].get<double>(),
              RateNumber(theirs["r_frame_rate"].get<std::string>()));
    EXPECT_NEAR(ours["durationSeconds"].get<double>(),
                NumberOf(theirs["nb_read_frames"]) /
                    (RateNumber(theirs["r_frame_rate"].get<std::string>())),
                0.002);
    EXPECT_EQ(ours["aspectRatio"], theirs["display_aspect_ratio"]);
    EXPECT_EQ(ours["frames"].get<long long>(), NumberOf(theirs["nb_read_frames"]));
  }
}

TEST_P(ProbeDiscTest, AgreesWithFfprobeOnEveryAudioFileOfTheProject) {
  const std::vector<fs::path> files = FilesOf(project.path(), {".AC3", ".DTS", ".MPA", ".WAV"});
  ASSERT_FALSE(files.empty());
  for (const fs::path& file : files) {
    SCOPED_TRACE(file.string());
    const nlohmann::json ours = Probe(file);
    const nlohmann::json theirs = FfprobeStream(file, scratch.path());
    ASSERT_TRUE(ours.is_object());
    ASSERT_TRUE(theirs.is_object());
    EXPECT_EQ(ours["sampleRate"].get<long long>(), NumberOf(theirs["sample_rate"]));
    EXPECT_EQ(ours["channels"].get<long long>(), NumberOf(theirs["channels"]));
    EXPECT_EQ(AsFfprobeNamesIt(ours), NumberOf(theirs["bit_rate"]));
    if (ours.contains("lfe")) {
      EXPECT_EQ(ours["lfe"].get<bool>(), LayoutHasLfe(theirs.value("channel_layout", "")));
    }
    if (ours.contains("bitsPerSample")) {
      EXPECT_EQ(ours["bitsPerSample"].get<long long>(),
                NumberOf(theirs.value("bits_per_sample", nlohmann::json(0))));
    }
    EXPECT_NE(ours["duration"].get<std::string>().rfind("00:00:00.00", 0), 0u)
        << "a stream of the disc lasts more than nothing";
    // ffprobe counts the decoded samples of WAV; for the coded formats its
    // length is the frames' own.
    EXPECT_NEAR(ours["durationSeconds"].get<double>(), std::stod(theirs.value("duration", "0")),
                0.001);
  }
}

INSTANTIATE_TEST_SUITE_P(Discs, ProbeDiscTest,
                         ::testing::Values("pal_4x3", "ntsc_16x9", "audio_formats"));

}  // namespace
}  // namespace tarvella

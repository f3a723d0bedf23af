// SPDX-License-Identifier: GPL-2.0-or-later
// The Scenarist scripts of converted test discs: sound by the script
// grammar for every Scenarist version, and every item's facts against its
// file as ffprobe and the bitmap's own header read it.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "app/cli/convert_command.h"
#include "app/cli/exit_status.h"
#include "disc/test_discs.h"
#include "support/config_folder.h"
#include "support/ffprobe_stream.h"
#include "support/file_text.h"
#include "support/scratch_folder.h"
#include "support/script_grammar.h"
#include "support/script_items.h"

namespace tarvella::testing {
namespace {

namespace fs = std::filesystem;

// The Windows folder the scripts name the project by, so that a `File=`
// value maps back to the project by swapping this prefix.
constexpr std::string_view kWindowsProject = "D:\\Ref\\";

// The files of a project that the script lists as items.
const std::set<std::string> kItemExtensions = {".m2v", ".ac3", ".mpa", ".dts", ".wav", ".bmp"};

fs::path ProjectFileOf(const fs::path& project, const std::string& windowsPath) {
  if (!windowsPath.starts_with(kWindowsProject)) {
    ADD_FAILURE() << windowsPath << " does not start with " << kWindowsProject;
    return {};
  }
  std::string relative = windowsPath.substr(kWindowsProject.size());
  for (char& c : relative) {
    if (c == '\\') {
      c = '/';
    }
  }
  return project / relative;
}

std::string ValueOf(const ScriptBlock& item, std::string_view key) {
  const std::optional<std::string> value = item.Value(key);
  EXPECT_TRUE(value.has_value()) << "no " << key << "= in " << item.Value("Name").value_or("?");
  return value.value_or("");
}

int IntegerOf(const ScriptBlock& item, std::string_view key) {
  const std::string text = ValueOf(item, key);
  return text.empty() ? -1 : std::stoi(text);
}

// Whether an item says 25 frames a second: "PAL", or in the fourth version
// "25 fps" on its "Frame Rate=" line in place of "Resolution=".
bool SaysPal(const ScriptBlock& item, int version) {
  if (version == 4) {
    EXPECT_FALSE(item.Value("Resolution").has_value());
    return ValueOf(item, "Frame Rate") == "25 fps";
  }
  EXPECT_FALSE(item.Value("Frame Rate").has_value());
  return ValueOf(item, "Resolution") == "PAL";
}

// "HH:MM:SS;FF" (25 frames a second) or "HH:MM:SS:FF" (30) as frames.
long long FramesOfTime(const std::string& text, bool pal) {
  int hours = 0;
  int minutes = 0;
  int seconds = 0;
  int frames = 0;
  char separator = 0;
  std::istringstream in(text);
  char colon = 0;
  in >> hours >> colon >> minutes >> colon >> seconds >> separator >> frames;
  EXPECT_FALSE(in.fail()) << "time " << text;
  EXPECT_EQ(separator, pal ? ';' : ':') << "time " << text;
  const int rate = pal ? 25 : 30;
  return ((hours * 60LL + minutes) * 60 + seconds) * rate + frames;
}

// Frames from the first to the last frame of the data, both included.
long long DataFrames(const ScriptBlock& item, bool pal) {
  return FramesOfTime(ValueOf(item, "Data End Time"), pal) -
         FramesOfTime(ValueOf(item, "Data Start Time"), pal) + 1;
}

std::uint32_t LittleEndian32(const std::string& bytes, std::size_t at) {
  std::uint32_t value = 0;
  for (std::size_t i = 4; i-- > 0;) {
    value = value << 8 | static_cast<std::uint8_t>(bytes[at + i]);
  }
  return value;
}

class ScriptDiscTest : public ::testing::TestWithParam<std::tuple<const char*, int>> {
 protected:
  void SetUp() override {
    const auto& [disc, version] = GetParam();
    version_ = version;
    std::ostringstream out;
    std::ostringstream err;
    const int status =
        RunConvert({.source = TestDiscFolder(disc),
                    .destination = project_.path(),
                    .settings = {"ScenaristVersion=" + std::to_string(version),
                                 "ScenaristProjectFolder=" + std::string(kWindowsProject)}},
                   out, err);
    ASSERT_EQ(status, kExitSuccess) << err.str();
    for (const auto& entry : fs::directory_iterator(project_.path())) {
      if (entry.path().extension() == ".scp") {
        text_ = FileText(entry.path());
      }
    }
    ASSERT_FALSE(text_.empty()) << "no script in " << project_.path();
    script_ = ParseScript(text_);
  }

  fs::path FileOf(const ScriptBlock& item) const {
    return ProjectFileOf(project_.path(), ValueOf(item, "File"));
  }

  void ExpectVideoAgrees(const ScriptBlock& item, bool still) const {
    SCOPED_TRACE(ValueOf(item, "File"));
    const nlohmann::json stream = FfprobeFirstStream(FileOf(item), true);
    const int width = stream.value("width", 0);
    const int height = stream.value("height", 0);
    EXPECT_EQ(IntegerOf(item, "Width"), width);
    EXPECT_EQ(IntegerOf(item, "Height"), height);
    EXPECT_EQ(ValueOf(item, "Size"), std::to_string(width) + " x " + std::to_string(height));
    EXPECT_EQ(ValueOf(item, "Encode Type"),
              stream.value("codec_name", "") == "mpeg1video" ? "MPEG 1" : "MPEG 2");
    const std::string aspect = ValueOf(item, "Aspect Ratio");
    EXPECT_EQ(aspect.substr(0, aspect.find(" (")),
              stream.value("display_aspect_ratio", "") == "16:9" ? "16 : 9" : "4 : 3");
    const long long frames = std::llround(FfprobeNumber(stream, "nb_read_frames"));
    if (still) {
      EXPECT_EQ(frames, 1);
      return;
    }
    const long long rate = std::llround(FfprobeRate(stream.value("r_frame_rate", "0/1")));
    const bool pal = SaysPal(item, version_);
    EXPECT_EQ(pal ? 25 : 30, rate);
    EXPECT_EQ(DataFrames(item, pal), frames);
  }

  void ExpectAudioAgrees(const ScriptBlock& item, const std::string& kind) const {
    SCOPED_TRACE(ValueOf(item, "File"));
    const nlohmann::json stream = FfprobeFirstStream(FileOf(item), false);
    EXPECT_EQ(ChannelsOf(item, kind), stream.value("channels", 0));
    const double bitRate = FfprobeNumber(stream, "bit_rate");
    if (kind == "DTS Audio") {
      // ffprobe gives the nominal rate of the header's code (768 kbit/s);
      // the frames of a DVD stream carry 754.5 kbit/s.
      EXPECT_NEAR(IntegerOf(item, "Bit rate"), bitRate, bitRate * 0.02);
    } else {
      EXPECT_EQ(IntegerOf(item, "Bit rate"), bitRate);
    }
    if (kind == "Pcm Audio") {
      const std::string rate = ValueOf(item, "Sampling Rate");
      EXPECT_EQ(std::stoi(rate) * 1000, std::lround(FfprobeNumber(stream, "sample_rate"))) << rate;
      EXPECT_EQ(ValueOf(item, "Quantization"),
                std::to_string(stream.value("bits_per_sample", 0)) + " bit");
    }
    const bool pal = SaysPal(item, version_);
    const double seconds = FfprobeNumber(stream, "duration");
    // Like a video item's, the data times name the first and the last
    // frame the sound lasts into, its length rounded to whole frames.
    EXPECT_NEAR(static_cast<double>(DataFrames(item, pal)), seconds * (pal ? 25.0 : 29.97), 0.6)
        << seconds << " s";
  }

  // The channels an audio item stands for: an AC-3 item names the layout
  // of its coding mode ("3 : 2", "1 + 1") and its LFE channel apart.
  static int ChannelsOf(const ScriptBlock& item, const std::string& kind) {
    const std::string text = ValueOf(item, "Channel");
    if (kind != "AC3 Audio") {
      return std::stoi(text);
    }
    int front = 0;
    int back = 0;
    char sign = 0;
    std::istringstream(text) >> front >> sign >> back;
    return front + back + (ValueOf(item, "LFE On") == "Yes" ? 1 : 0);
  }

  void ExpectBitmapAgrees(const ScriptBlock& item) const {
    SCOPED_TRACE(ValueOf(item, "File"));
    const fs::path file = FileOf(item);
    EXPECT_EQ(file.extension(), ".bmp");
    const std::string bytes = FileText(file);
    ASSERT_GE(bytes.size(), 26u);
    ASSERT_EQ(bytes.substr(0, 2), "BM");
    const ScriptBlock* screen = item.Block("Screen Size");
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(IntegerOf(*screen, "X"), static_cast<int>(LittleEndian32(bytes, 18)));
    // A bottom-up bitmap, the kind written, has a positive height.
    EXPECT_EQ(IntegerOf(*screen, "Y"), static_cast<int>(LittleEndian32(bytes, 22)));
  }

  ConfigFolder config_;
  RuntimeFolder runtime_;
  ScratchFolder project_;
  int version_ = 0;
  std::string text_;
  ScriptBlock script_;
};

// One conversion per disc and version: ctest runs every test on its own,
// so the checks of one script share a test.
TEST_P(ScriptDiscTest, FollowsTheGrammarAndItsItemsAgreeWithTheirFiles) {
  ASSERT_EQ(ScriptGrammarError(text_), std::nullopt);

  std::vector<std::string> files;
  CollectValues(script_, "File", files);
  std::set<fs::path> named;
  for (const std::string& file : files) {
    const fs::path path = ProjectFileOf(project_.path(), file);
    EXPECT_TRUE(fs::is_regular_file(path)) << file;
    named.insert(path);
  }
  // With the default settings no title subtitle goes to Scenarist through
  // a subtitle list alone: every stream file and bitmap is an item.
  for (const auto& entry : fs::recursive_directory_iterator(project_.path())) {
    if (kItemExtensions.contains(entry.path().extension().string())) {
      EXPECT_TRUE(named.contains(entry.path())) << entry.path() << " is in no item";
    }
  }

  const auto videos = ScriptItems(script_, "Video");
  EXPECT_FALSE(videos.empty());
  for (const ScriptBlock* item : videos) {
    ExpectVideoAgrees(*item, false);
  }
  for (const ScriptBlock* item : ScriptItems(script_, "Encoded Still")) {
    ExpectVideoAgrees(*item, true);
  }

  for (const std::string kind : {"AC3 Audio", "MPEG Audio", "Pcm Audio", "DTS Audio"}) {
    for (const ScriptBlock* item : ScriptItems(script_, kind)) {
      ExpectAudioAgrees(*item, kind);
    }
  }
  EXPECT_TRUE(ScriptItems(script_, "Unknown Audio").empty());

  for (const ScriptBlock* item : ScriptItems(script_, "Sub-Picture")) {
    ExpectBitmapAgrees(*item);
  }
}

INSTANTIATE_TEST_SUITE_P(TestDiscs, ScriptDiscTest,
                         ::testing::Combine(::testing::Values("pal_4x3", "ntsc_16x9",
                                                              "audio_formats", "lpcm_cuts",
                                                              "large_subtitles"),
                                            ::testing::Values(2, 3, 4)));

}  // namespace
}  // namespace tarvella::testing

// SPDX-License-Identifier: GPL-2.0-or-later
// The video analysis on streams that independent encoders made (ffmpeg, mjpegtools' mpeg2enc)
// and on the video of the test discs, against what ffprobe counts in the same files.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "disc/ffmpeg_streams.h"
#include "disc/test_discs.h"
#include "media/timecode.h"
#include "platform/run_program.h"
#include "support/scratch_folder.h"
#include "video/still_videos.h"
#include "video/video_analysis.h"

namespace tarvella {
namespace {

namespace fs = std::filesystem;
using testing::ScratchFolder;

// ffprobe's view of the video stream of a file, with its frames counted.
nlohmann::json FfprobeVideo(const fs::path& file, const fs::path& scratch) {
  // The JSON goes to a file in the scratch folder named after the input, so probing the same file
  // twice overwrites it. -count_frames makes ffprobe decode the whole stream to fill
  // nb_read_frames, which ExpectAgreesWithFfprobe compares with the analysis.
  const fs::path out = scratch / (file.filename().string() + ".ffprobe.json");
  EXPECT_TRUE(
      RunProgramQuietly({"ffprobe", "-v", "error", "-count_frames", "-select_streams", "v:0",
                         "-show_streams", "-of", "json", "-o", out.string(), file.string()}))
      << "ffprobe could not read " << file;
  std::ifstream in(out);
  // With exceptions off, a missing or malformed output file gives a discarded value instead of
  // throwing, so the check below can report a test failure and carry on.
  const nlohmann::json parsed = nlohmann::json::parse(in, nullptr, false);
  if (parsed.is_discarded() || !parsed.contains("streams") || parsed["streams"].empty()) {
    ADD_FAILURE() << "ffprobe found no video stream in " << file;
    // With the empty object, the callers' value() lookups fall back to their defaults, such as 0
    // for width and "0/1" for the rate.
    return nlohmann::json::object();
  }
  return parsed["streams"][0];
}

// The fields ffprobe shows per frame: 2, or 3 for a frame with repeat_first_field.
std::uint64_t FfprobeFields(const fs::path& file, const fs::path& scratch) {
  const fs::path out = scratch / (file.filename().string() + ".frames.json");
  EXPECT_TRUE(
      RunProgramQuietly({"ffprobe", "-v", "error", "-select_streams", "v:0", "-show_entries",
                         "frame=repeat_pict", "-of", "json", "-o", out.string(), file.string()}));
  std::ifstream in(out);
  const nlohmann::json parsed = nlohmann::json::parse(in, nullptr, false);
  // If ffprobe's output can't be read, the count stays 0, which will not match any analysed stream
  // that has frames.
  std::uint64_t fields = 0;
  if (!parsed.is_discarded() && parsed.contains("frames")) {
    for (const auto& frame : parsed["frames"]) {
      // A frame without repeat_pict counts 2 fields. For example, 24 frames of which 12 repeat
      // give 48 + 12 = 60 fields.
      fields += 2 + frame.value("repeat_pict", 0);
    }
  }
  return fields;
}

// Accepts the count either as a JSON string, which is how nb_read_frames is compared here, or as a
// number; std::stoll throws on text that is not a number.
long long NumberOf(const nlohmann::json& value) {
  return value.is_string() ? std::stoll(value.get<std::string>()) : value.get<long long>();
}

// "25/1", "30000/1001" rounded as the record rounds rates.
std::uint32_t RoundedRate(const std::string& ratio) {
  const auto slash = ratio.find('/');
  // For example, "30000/1001" gives 29.97, and adding 0.5 before the cast truncates it to 30;
  // "25/1" gives 25. The default "0/1" gives 0.
  const double rate = std::stod(ratio.substr(0, slash)) / std::stod(ratio.substr(slash + 1));
  return static_cast<std::uint32_t>(rate + 0.5);
}

// Maps ffprobe's display aspect to the record's code: "4:3" gives 2, "16:9" gives 3, and any other
// text, including the empty default, gives 0.
std::uint32_t AspectCodeOf(const std::string& displayAspect) {
  if (displayAspect == "4:3") {
    return 2;
  }
  if (displayAspect == "16:9") {
    return 3;
  }
  return 0;
}

// What every analysed stream must agree on with ffprobe.
void ExpectAgreesWithFfprobe(const fs::path& file, const VideoInfoRecord& r,
                             const fs::path& scratch) {
  SCOPED_TRACE(file.string());
  const nlohmann::json stream = FfprobeVideo(file, scratch);
  EXPECT_EQ(r.width, stream.value("width", 0));
  EXPECT_EQ(r.height, stream.value("height", 0));
  EXPECT_EQ(r.aspectCode, AspectCodeOf(stream.value("display_aspect_ratio", "")));
  EXPECT_EQ(r.frameRate, RoundedRate(stream.value("avg_frame_rate", "0/1")));
  EXPECT_EQ(r.framesCounted, NumberOf(stream["nb_read_frames"]));
  // The duration follows frameCount rather than framesCounted. The two differ under soft pulldown:
  // 24 coded frames give frameCount 30.
  EXPECT_EQ(r.duration, FramesToTimeCode(static_cast<std::uint32_t>(r.frameCount), r.frameRate));
}

bool Encode(const std::vector<std::string>& arguments) {
  // -nostdin stops ffmpeg from reading the terminal, and -y lets it overwrite an output left in
  // the scratch folder.
  std::vector<std::string> command = {"ffmpeg", "-v", "error", "-nostdin", "-y"};
  command.insert(command.end(), arguments.begin(), arguments.end());
  return RunProgramQuietly(command);
}

TEST(VideoEncodedStreamTest, PalStreamOf250FramesLastsTenSeconds) {
  ScratchFolder scratch;
  const fs::path file = scratch.path() / "pal.m2v";
  // 250 frames at 25 fps, in GOPs of 12 with 2 B-frames; the 4:3 aspect must come back as aspect
  // code 2.
  ASSERT_TRUE(Encode({"-f", "lavfi", "-i", "testsrc=size=720x576:rate=25", "-frames:v", "250",
                      "-c:v", "mpeg2video", "-g", "12", "-bf", "2", "-b:v", "4M", "-aspect", "4:3",
                      "-f", "mpeg2video", file.string()}));
  const auto r = AnalyseVideoWithoutCache(file);
  EXPECT_EQ(r.frameCount, 250u);
  // 250 / 25 is exactly 10 seconds with no frames left over.
  EXPECT_EQ(r.duration, (TTimeCode{0, 0, 10, 0}));
  EXPECT_EQ(r.mpegVersion, 2u);
  EXPECT_FALSE(r.pulldown);
  ExpectAgreesWithFfprobe(file, r, scratch.path());
}

// Film at 23.976 encoded as 29.97 with repeat_first_field: mjpegtools' mpeg2enc makes the
// 3:2 cadence itself.
TEST(VideoEncodedStreamTest, SoftPulldownStreamCountsFramesFromFields) {
  // `command -v` exits non-zero when mpeg2enc is not on the PATH, so the test is skipped rather
  // than failed.
  if (!RunProgramQuietly({"sh", "-c", "command -v mpeg2enc"})) {
    GTEST_SKIP() << "mpeg2enc (package mjpegtools) is not installed";
  }
  ScratchFolder scratch;
  const fs::path film = scratch.path() / "film.y4m";
  const fs::path file = scratch.path() / "film.m2v";
  // 24 progressive frames at 24000/1001 are written as yuv4mpeg, the input mpeg2enc reads.
  ASSERT_TRUE(Encode({"-f", "lavfi", "-i", "testsrc=size=720x480:rate=24000/1001", "-frames:v",
                      "24", "-pix_fmt", "yuv420p", "-f", "yuv4mpegpipe", film.string()}));
  // mpeg2enc reads only its standard input; the paths travel as arguments, never as script text.
  ASSERT_TRUE(RunProgramQuietly(
      {"sh", "-c", "mpeg2enc -f 8 -p -o \"$1\" < \"$2\"", "sh", file.string(), film.string()}));
  const auto r = AnalyseVideoWithoutCache(file);
  const std::uint64_t fields = FfprobeFields(file, scratch.path());
  EXPECT_TRUE(r.pulldown);
  EXPECT_EQ(r.fields, fields);
  // The 3:2 cadence gives each pair of frames 2 + 3 fields, so 24 frames make 24 × 5 / 2 = 60
  // fields.
  EXPECT_EQ(fields, 24u * 5 / 2);
  // 60 fields make 30 frames at 30 fps, which is one second, as the check two lines down expects.
  EXPECT_EQ(r.frameCount, fields / 2);
  EXPECT_EQ(r.framesCounted, 24u);
  EXPECT_EQ(r.frameRate, 30u);
  EXPECT_EQ(r.duration, FramesToTimeCode(30, 30));
}

TEST(VideoEncodedStreamTest, SlideShowSplitsIntoStillsFfprobeDecodesAsOneFrame) {
  ScratchFolder scratch;
  // The still pieces take their names from this stem, giving t01_v004c001_0001.m2v to _0003.m2v
  // further down.
  const fs::path video = scratch.path() / "t01_v004c001.m2v";
  std::ofstream joined(video, std::ios::binary);
  for (const char* colour : {"red", "green", "blue"}) {
    const fs::path still = scratch.path() / (std::string(colour) + ".mpv");
    ASSERT_TRUE(
        Encode({"-f", "lavfi", "-i", std::string("color=c=") + colour + ":size=720x576",
                "-frames:v", "1", "-c:v", "mpeg2video", "-f", "mpeg2video", still.string()}));
    // ffmpeg ends its stream without the sequence end code that closes each still.
    ASSERT_TRUE(AddSequenceEnd(still));
    const auto bytes = testing::ReadWholeFile(still);
    joined.write(reinterpret_cast<const char*>(bytes.data()),
                 static_cast<std::streamsize>(bytes.size()));
    fs::remove(still);
  }
  // The joined file is closed before analysis so that every still's bytes are on disk.
  joined.close();
  const auto r = AnalyseVideoWithoutCache(video);
  // Each still ends with its own sequence end code, so three stills give 3.
  EXPECT_EQ(r.sequenceEndCodes, 3u);
  ASSERT_TRUE(WriteStillPositions(video));
  // The positions file must hold 8 bytes per still.
  EXPECT_EQ(fs::file_size(StillPositionsFile(video)), 3u * 8);
  ASSERT_EQ(SplitStills(video), 3u);
  for (std::size_t piece = 1; piece <= 3; ++piece) {
    const fs::path file = StillPieceFile(video, piece);
    EXPECT_EQ(file.filename().string(), "t01_v004c001_000" + std::to_string(piece) + ".m2v");
    // Each piece must decode as exactly one frame, and the whole joined stream is expected to be
    // split into three.
    EXPECT_EQ(NumberOf(FfprobeVideo(file, scratch.path())["nb_read_frames"]), 1) << file;
    EXPECT_TRUE(IsStillVideo(file));
  }
}

// The video of every menu and title VOB set of the test discs, copied out by ffmpeg.
TEST(VideoDiscTest, DiscVideoAgreesWithFfprobe) {
  ScratchFolder scratch;
  int analysed = 0;
  for (const char* disc : {"pal_4x3", "ntsc_16x9"}) {
    const fs::path folder = testing::TestDiscFolder(disc);
    std::vector<std::vector<fs::path>> sets;
    // The VMG menu VOB, if present, forms a set of its own.
    if (fs::exists(folder / "VIDEO_TS.VOB")) {
      sets.push_back({folder / "VIDEO_TS.VOB"});
    }
    for (const fs::path& ifo : testing::TitleSetIfos(folder)) {
      // The first seven characters of VTS_nn_0.IFO give the prefix: "0.VOB" is the menu VOB, and
      // 1, 2 and so on are the title parts.
      const std::string stem = ifo.filename().string().substr(0, 7);  // VTS_nn_
      if (fs::exists(folder / (stem + "0.VOB"))) {
        sets.push_back({folder / (stem + "0.VOB")});
      }
      std::vector<fs::path> titles;
      // Title parts are collected from 1 until the first number that has no file, so a gap in the
      // numbering ends the set.
      for (int part = 1; fs::exists(folder / (stem + std::to_string(part) + ".VOB")); ++part) {
        titles.push_back(folder / (stem + std::to_string(part) + ".VOB"));
      }
      if (!titles.empty()) {
        sets.push_back(titles);
      }
    }
    for (const auto& vobs : sets) {
      // A set with no video stream gives a missing or empty file and is skipped below.
      const fs::path video = testing::FfmpegCopyStream(vobs, "0:v:0", "mpeg2video", scratch.path());
      if (!fs::exists(video) || fs::file_size(video) == 0) {
        continue;
      }
      const auto r = AnalyseVideo(video);
      EXPECT_EQ(r, AnalyseVideo(video)) << "the cached record differs";
      ExpectAgreesWithFfprobe(video, r, scratch.path());
      ++analysed;
    }
  }
  // At least four sets over both discs must have been analysed, so skipping sets without video
  // cannot leave the test checking nothing.
  EXPECT_GE(analysed, 4);
}

}  // namespace
}  // namespace tarvella

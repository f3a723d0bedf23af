// SPDX-License-Identifier: GPL-2.0-or-later
// Analysing a video file of the size a film has, against `cat` of the same
// file (the read limit) and ffprobe counting its frames.

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench_registry.h"
#include "platform/run_program.h"
#include "video/video_analysis.h"

namespace {

namespace fs = std::filesystem;
using tarvella::bench::LargeTitle;

// The video stream of the generated title as one elementary stream file,
// copied out by ffmpeg the first time a case asks for it (in its untimed
// warm-up run).
fs::path VideoFileOf(const LargeTitle& title) {
  const fs::path video = title.folder.parent_path() / "video.m2v";
  if (fs::exists(video)) {
    return video;
  }
  std::string concat;
  for (const fs::path& file : title.vobFiles) {
    concat.append(concat.empty() ? "concat:" : "|");
    concat.append(file.string());
  }
  if (!tarvella::RunProgramQuietly({"ffmpeg", "-v", "error", "-nostdin", "-y", "-i", concat, "-map",
                                    "0:v:0", "-c", "copy", "-f", "mpeg2video", video.string()})) {
    throw std::runtime_error("ffmpeg could not copy the video stream out");
  }
  return video;
}

void CatVideo(const LargeTitle& title) {
  // What cat prints is thrown away, as cat > /dev/null would.
  if (!tarvella::RunProgramQuietly({"cat", VideoFileOf(title).string()})) {
    throw std::runtime_error("cat failed");
  }
}

void FfprobeCountFrames(const LargeTitle& title) {
  if (!tarvella::RunProgramQuietly({"ffprobe", "-v", "error", "-count_frames", "-select_streams",
                                    "v:0", "-show_entries", "stream=nb_read_frames",
                                    VideoFileOf(title).string()})) {
    throw std::runtime_error("ffprobe failed");
  }
}

void AnalyseVideo(const LargeTitle& title) {
  const tarvella::VideoInfoRecord info = tarvella::AnalyseVideoWithoutCache(VideoFileOf(title));
  if (info.frameCount == 0) {
    throw std::runtime_error("the analysis found no frames");
  }
}

const bool kCatRegistered = tarvella::bench::RegisterBenchCase("cat video.m2v", CatVideo);
const bool kFfprobeRegistered =
    tarvella::bench::RegisterBenchCase("ffprobe -count_frames", FfprobeCountFrames);
const bool kAnalysisRegistered = tarvella::bench::RegisterComparedBenchCase(
    "video analysis", AnalyseVideo, {{"cat video.m2v", 3.0}, {"ffprobe -count_frames", 1.0}});

}  // namespace

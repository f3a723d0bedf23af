// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "video/video_callbacks.h"
#include "video/video_info_record.h"

namespace tarvella {

// The cache file of a video: its name with ".vnf" appended.
std::filesystem::path VideoCacheFile(const std::filesystem::path& video);

// The text of the message box about a damaged cache; the tag number follows it.
inline constexpr std::string_view kIncorrectCacheText = "Incorrect cache file. Error code: ";

// Analyses a video file, reusing its `.vnf` cache while the video's last-write time is the one
// the cache stores; otherwise walks the whole file and writes a new cache as it goes. A cancelled
// walk returns what it had counted and leaves no cache behind. Throws EParserFileException when
// the video cannot be opened or is empty.
VideoInfoRecord AnalyseVideo(const std::filesystem::path& video,
                             const VideoAnalysisCallbacks& callbacks = {});

// The same walk without reading or writing any cache file: for looking at a file without leaving
// anything beside it.
VideoInfoRecord AnalyseVideoWithoutCache(const std::filesystem::path& video,
                                         const VideoAnalysisCallbacks& callbacks = {});

// True when the stream holds exactly one frame (a still menu or slide). Reads only as far as it
// takes to tell. Throws EParserFileException like AnalyseVideo.
bool IsStillVideo(const std::filesystem::path& video);

// Appends the sequence end code 00 00 01 B7 unless the file already ends with it; a last byte
// 01 becomes 00 first, so that a dangling start code prefix cannot swallow the appended code.
// True when the code was appended.
bool AddSequenceEnd(const std::filesystem::path& video);

// What `tarvella probe` shows of a video file.
struct VideoProbe {
  VideoInfoRecord info;
  // IsStillVideo of the file.
  bool still = false;
  // VideoInfoProblems of the record.
  std::vector<std::string> problems;
};

// Analyses a file for a look at it: with `useCache` false nothing is written beside the file.
VideoProbe ProbeVideo(const std::filesystem::path& video, bool useCache,
                      const VideoAnalysisCallbacks& callbacks = {});

}  // namespace tarvella

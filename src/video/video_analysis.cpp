// SPDX-License-Identifier: GPL-2.0-or-later
#include "video/video_analysis.h"

#include <array>
#include <fstream>
#include <string>
#include <system_error>

#include "media/file_bit_stream.h"
#include "media/windows_file_time.h"
#include "video/element_records.h"
#include "video/m2v_stream.h"
#include "video/video_problems.h"

namespace tarvella {
namespace {

// Reads the element records of a valid cache: what the walk's detail list would hold. The bar
// moves from 85 % to 100 %. A damaged cache is reported and deleted, so that the next analysis
// walks the file again; the results of its header stay.
void LoadCache(const std::filesystem::path& cache, const VideoAnalysisCallbacks& callbacks,
               std::uint64_t videoSize) {
  // The bar is counted in units of kVideoBufferCapacity. For a video of 10 units, a cache read
  // halfway gives 0.925 × 10, which is truncated to 9.
  const auto maximum = static_cast<std::int64_t>(videoSize / kVideoBufferCapacity);
  const auto progress = [&](std::uint64_t read, std::uint64_t size) {
    if (callbacks.progress && size > 0) {
      const double share = 0.85 + 0.15 * static_cast<double>(read) / static_cast<double>(size);
      callbacks.progress(static_cast<std::int64_t>(share * static_cast<double>(maximum)), maximum);
    }
  };
  // The element callback does nothing: reading only checks every record and drives the bar.
  const auto damage = ReadVnfElements(
      cache, [](const ElementRecord&) {}, progress);
  if (damage) {
    if (callbacks.showMessage) {
      callbacks.showMessage(std::string(kIncorrectCacheText) + std::to_string(damage->tag));
    }
    std::error_code ignored;
    std::filesystem::remove(cache, ignored);
  }
  // The bar is completed even when the cache was damaged and deleted.
  if (callbacks.progress) {
    callbacks.progress(maximum, maximum);
  }
}

}  // namespace

std::filesystem::path VideoCacheFile(const std::filesystem::path& video) {
  std::filesystem::path cache = video;
  cache += ".vnf";
  return cache;
}

VideoInfoRecord AnalyseVideo(const std::filesystem::path& video,
                             const VideoAnalysisCallbacks& callbacks) {
  // The stream is opened first, so a video that cannot be opened throws before any cache file is
  // touched.
  TM2VStream stream(video);
  const auto cache = VideoCacheFile(video);
  // Taken before the walk: a video that changes while it is read must not match the cache.
  const std::uint64_t videoTime = LastWriteFileTime(video);
  std::error_code error;
  // A last-write time of 0 means no usable time, and the cache is then never trusted.
  if (videoTime != 0 && std::filesystem::exists(cache, error)) {
    const auto header = ReadVnfHeader(cache);
    if (header && header->fileTime == videoTime) {
      LoadCache(cache, callbacks, stream.FileSize());
      // The stored header is returned as it is, and the video is not walked.
      return *header;
    }
  }
  // A stale cache is removed before a new one is written; a missing one is not an error.
  std::filesystem::remove(cache, error);
  VnfWriter writer(cache);
  ElementSink sink;
  // When the cache cannot be created, the walk runs without a sink and nothing is stored.
  if (writer.IsOpen()) {
    sink = [&writer](const ElementRecord& record) { writer.Append(record); };
  }
  WalkOptions options;
  options.cacheFollows = true;
  VideoInfoRecord record = stream.Walk(options, callbacks, sink);
  if (stream.Cancelled()) {
    writer.Discard();
    return record;
  }
  // Only a finished walk gets the time stamp that a later call compares with the video.
  record.fileTime = videoTime;
  if (writer.IsOpen() && !writer.Finish(record)) {
    // A cache that may miss records must not be taken for a complete one.
    writer.Discard();
  }
  if (callbacks.progress) {
    const auto maximum = static_cast<std::int64_t>(stream.FileSize() / kVideoBufferCapacity);
    callbacks.progress(maximum, maximum);
  }
  return record;
}

VideoInfoRecord AnalyseVideoWithoutCache(const std::filesystem::path& video,
                                         const VideoAnalysisCallbacks& callbacks) {
  TM2VStream stream(video);
  const std::uint64_t videoTime = LastWriteFileTime(video);
  VideoInfoRecord record = stream.Walk({}, callbacks);
  if (!stream.Cancelled()) {
    record.fileTime = videoTime;
  }
  return record;
}

bool IsStillVideo(const std::filesystem::path& video) {
  TM2VStream stream(video);
  WalkOptions options;
  options.quick = true;
  // A quick walk stops once more than one frame is counted, so the result is 1 only for exactly
  // one frame.
  return stream.Walk(options, {}).framesCounted == 1;
}

bool AddSequenceEnd(const std::filesystem::path& video) {
  constexpr std::array<char, 4> kEndCode = {0, 0, 1, static_cast<char>(0xB7)};
  std::fstream file(video, std::ios::in | std::ios::out | std::ios::binary);
  if (!file.is_open()) {
    return false;
  }
  file.seekg(0, std::ios::end);
  const std::streamoff size = file.tellg();
  if (size < 0) {
    return false;
  }
  // Filled with 01 and read right-aligned, so a file shorter than 4 bytes can never match the end
  // code.
  std::array<char, 4> last{1, 1, 1, 1};
  const std::streamoff tail = std::min<std::streamoff>(size, 4);
  file.seekg(size - tail);
  file.read(last.data() + (4 - tail), tail);
  if (last == kEndCode) {
    return false;
  }
  // This resets any state the read left so that the writes that follow are attempted.
  file.clear();
  // A file ending 00 00 01 becomes 00 00 00 then 00 00 01 B7, so the old prefix cannot take the
  // new code's first bytes as its value.
  if (size > 0 && last[3] == 1) {
    file.seekp(size - 1);
    file.put(0);
  }
  file.seekp(size);
  file.write(kEndCode.data(), kEndCode.size());
  file.close();
  return !file.fail();
}

VideoProbe ProbeVideo(const std::filesystem::path& video, bool useCache,
                      const VideoAnalysisCallbacks& callbacks) {
  VideoProbe probe;
  probe.info =
      useCache ? AnalyseVideo(video, callbacks) : AnalyseVideoWithoutCache(video, callbacks);
  // IsStillVideo opens and walks the file again, separately from the analysis above.
  probe.still = IsStillVideo(video);
  probe.problems = VideoInfoProblems(probe.info);
  return probe;
}

}  // namespace tarvella

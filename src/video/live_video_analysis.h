// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <thread>

#include "media/file_growth_listener.h"
#include "video/element_records.h"
#include "video/video_info_record.h"

namespace tarvella {

// Analyses a video file while it is being written, on a thread of its own,
// and leaves the `.vnf` cache that AnalyseVideo would write: the analysis
// that follows then reads the cache instead of the whole file a second
// time. The thread reads the file back as it grows, from the system's file
// cache, a few megabytes behind the writer.
class LiveVideoAnalysis final : public FileGrowthListener {
 public:
  // Follows `video` from its first byte: the writer has just created it.
  explicit LiveVideoAnalysis(std::filesystem::path video);
  // An analysis that was not finished leaves no cache.
  ~LiveVideoAnalysis() override;

  LiveVideoAnalysis(const LiveVideoAnalysis&) = delete;
  LiveVideoAnalysis& operator=(const LiveVideoAnalysis&) = delete;

  void Grew(std::uint64_t size) override;
  void WriteFailed() override;

  // The file is complete and closed: waits for the walk to reach its end
  // and writes the cache, stamped with the file's last-write time. True
  // when the cache was written.
  bool Finish();
  // Stops the walk at once and leaves no cache (the run was cancelled).
  void Abandon();

  // Shared by the writer's side and the reading thread.
  struct Progress;

 private:
  void WalkOnThread();

  std::filesystem::path video_;
  std::shared_ptr<Progress> progress_;
  std::unique_ptr<VnfWriter> writer_;
  std::optional<VideoInfoRecord> record_;
  bool finished_ = false;
  std::thread thread_;
};

}  // namespace tarvella

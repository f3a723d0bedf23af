// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <filesystem>
#include <map>
#include <optional>

#include "demux/still_durations.h"
#include "project/output_failures.h"

namespace tarvella {

// The VOBU durations of the video files of a pass, each written to its
// .times file: those of the file being written, and those of the earlier
// files, for a video file that a segment meets again.
class VideoTimesFiles {
 public:
  VideoTimesFiles(double frameRate, OutputFailures& failures)
      : frameRate_(frameRate), failures_(failures) {}

  void StartPass();
  // A new video file: the current one's durations are written and kept.
  void Start(const std::filesystem::path& videoFile);
  // A video file met again: its durations go on in its own record.
  void Resume(const std::filesystem::path& videoFile);
  void WriteCurrent() const;
  // The durations of the video file being written; null before the first.
  StillDurations* Current() { return current_ ? &*current_ : nullptr; }

 private:
  void PutCurrentAside();

  double frameRate_;
  OutputFailures& failures_;
  std::optional<StillDurations> current_;
  std::map<std::filesystem::path, StillDurations> earlier_;
};

}  // namespace tarvella

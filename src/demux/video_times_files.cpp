// SPDX-License-Identifier: GPL-2.0-or-later
#include "demux/video_times_files.h"

#include <utility>

namespace tarvella {

void VideoTimesFiles::StartPass() {
  // Both the current record and the earlier ones are dropped without being written.
  current_.reset();
  earlier_.clear();
}

void VideoTimesFiles::PutCurrentAside() {
  if (current_) {
    // The durations are written every time a file is set aside. A record already kept for the same
    // video file is replaced.
    current_->Write(frameRate_, failures_);
    earlier_.insert_or_assign(current_->VideoFile(), std::move(*current_));
  }
}

void VideoTimesFiles::Start(const std::filesystem::path& videoFile) {
  PutCurrentAside();
  current_.emplace(videoFile);
}

void VideoTimesFiles::Resume(const std::filesystem::path& videoFile) {
  // A file that is already current, or one never set aside, changes nothing. In the second case
  // the durations go on in the current record.
  if (current_ && current_->VideoFile() == videoFile) {
    return;
  }
  const auto earlier = earlier_.find(videoFile);
  if (earlier == earlier_.end()) {
    return;
  }
  PutCurrentAside();
  // The record moves back out of the map, so each video file has at most one record at a time.
  current_ = std::move(earlier->second);
  earlier_.erase(earlier);
}

void VideoTimesFiles::WriteCurrent() const {
  if (current_) {
    current_->Write(frameRate_, failures_);
  }
}

}  // namespace tarvella

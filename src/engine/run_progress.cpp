// SPDX-License-Identifier: GPL-2.0-or-later
#include "engine/run_progress.h"

#include <algorithm>

namespace tarvella {

void RunProgress::Start(std::uint64_t totalCost) {
  total_ = totalCost;
  done_ = 0;
  stageEnd_ = 0;
  shown_ = -1;
  Show();
}

void RunProgress::BeginStage(std::uint64_t cost) {
  stageEnd_ = std::min(total_, done_ + cost);
}

void RunProgress::Advance(std::uint64_t work) {
  // The plan is made from file sizes before the files are read: a file that
  // grew since may bring more than its stage was given.
  done_ = std::min(stageEnd_, done_ + work);
  Show();
}

void RunProgress::EndStage() {
  done_ = std::max(done_, stageEnd_);
  Show();
}

void RunProgress::Finish() {
  done_ = stageEnd_ = total_;
  if (shown_ != kMaximum) {
    shown_ = kMaximum;
    host_.SetProgress(ProgressBar::Total, kMaximum, kMaximum);
  }
}

void RunProgress::Show() {
  // A run with nothing to read stays empty until it ends.
  const std::int64_t position =
      total_ == 0
          ? 0
          : static_cast<std::int64_t>(static_cast<double>(done_) / static_cast<double>(total_) *
                                      static_cast<double>(kMaximum));
  if (position != shown_) {
    shown_ = position;
    host_.SetProgress(ProgressBar::Total, position, kMaximum);
  }
}

}  // namespace tarvella

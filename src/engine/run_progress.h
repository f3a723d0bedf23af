// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstdint>

#include "engine/host.h"

namespace tarvella {

// The total progress bar of a run. It follows the work done out of the work
// the run has to do, counted in bytes read (a later step that reads no VOB
// files is given the bytes its time is worth). The run is planned as stages,
// each with its cost: work reported inside a stage moves the bar up to the
// stage's end at most, and the end of a stage moves it there even when less
// was read (a file that could not be read, a pass with nothing to do). So
// the bar never goes back, and the time left can be estimated from it.
class RunProgress {
 public:
  // The total bar's maximum: steps of 1/10000, fine enough for an estimate
  // of the time left and small enough for any progress bar widget.
  static constexpr std::int64_t kMaximum = 10000;

  explicit RunProgress(Host& host) : host_(host) {}

  // A run of `totalCost`; the bar is emptied.
  void Start(std::uint64_t totalCost);
  // The next stage, of `cost`, from where the bar stands.
  void BeginStage(std::uint64_t cost);
  // Work done in the current stage. Called per pack: the host hears of it
  // only when the bar's position changes.
  void Advance(std::uint64_t work);
  // The stage is over, whatever it read.
  void EndStage();
  // The run is over: the bar is full.
  void Finish();

  // What is left of the current stage.
  std::uint64_t StageLeft() const { return stageEnd_ > done_ ? stageEnd_ - done_ : 0; }

 private:
  void Show();

  Host& host_;
  std::uint64_t total_ = 0;
  std::uint64_t done_ = 0;
  std::uint64_t stageEnd_ = 0;
  std::int64_t shown_ = -1;
};

}  // namespace tarvella

// SPDX-License-Identifier: GPL-2.0-or-later
// The total bar of a run: stages that read more or less than planned never
// move it back or past their end.

#include "engine/run_progress.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/recording_host.h"

namespace tarvella::testing {
namespace {

std::vector<std::int64_t> Positions(const RecordingHost& host) {
  std::vector<std::int64_t> positions;
  for (const RecordingHost::Progress& progress : host.progress) {
    EXPECT_EQ(progress.bar, ProgressBar::Total);
    EXPECT_EQ(progress.maximum, RunProgress::kMaximum);
    positions.push_back(progress.position);
  }
  return positions;
}

TEST(RunProgressTest, StagesThatReadMoreOrLessThanPlannedStayInTheirShare) {
  RecordingHost host;
  RunProgress progress(host);
  progress.Start(1000);
  progress.BeginStage(400);
  progress.Advance(100);
  progress.Advance(500);  // the file grew since the plan: held at the stage's end
  progress.EndStage();
  progress.BeginStage(600);
  progress.Advance(300);
  progress.EndStage();  // a file could not be read: the stage still ends
  progress.Finish();
  EXPECT_EQ(Positions(host), (std::vector<std::int64_t>{0, 1000, 4000, 7000, 10000}));
}

TEST(RunProgressTest, ARunWithNothingToReadIsEmptyUntilItEnds) {
  RecordingHost host;
  RunProgress progress(host);
  progress.Start(0);
  progress.BeginStage(0);
  progress.Advance(2048);
  progress.EndStage();
  progress.Finish();
  EXPECT_EQ(Positions(host), (std::vector<std::int64_t>{0, 10000}));
}

TEST(RunProgressTest, PacksThatDoNotMoveTheBarAreNotShown) {
  RecordingHost host;
  RunProgress progress(host);
  progress.Start(100'000'000);
  progress.BeginStage(100'000'000);
  for (int pack = 0; pack < 100; ++pack) {
    progress.Advance(2048);
  }
  // 100 packs of 2048 bytes are 0.2 % of the run: 20 steps of the bar.
  EXPECT_EQ(host.progress.size(), 21u);
  EXPECT_EQ(host.progress.back().position, 20);
}

}  // namespace
}  // namespace tarvella::testing

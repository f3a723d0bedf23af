// SPDX-License-Identifier: GPL-2.0-or-later
// The Main mode of a title set on the PAL test disc, whose title is one
// VobID of four cells: every cell is a segment of its own, and the
// segments share the VobID's files, so its one track gets one scene per
// cell, numbered as the cells come.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/domain_demux.h"
#include "engine/engine.h"
#include "engine/run_data.h"
#include "media/frame_rate.h"
#include "media/timecode.h"
#include "platform/memory_settings_store.h"
#include "support/fake_drive_roots.h"
#include "support/recording_host.h"
#include "support/scratch_folder.h"
#include "test_discs.h"

namespace tarvella::testing {
namespace {

namespace fs = std::filesystem;

class MainModeDiscTest : public ::testing::Test {
 protected:
  void DemuxTitles(int titleMode) {
    engine.LoadSettings();
    ASSERT_TRUE(engine.OpenDisc(TestDiscFolder("pal_4x3") / "VIDEO_TS.IFO"));
    engine.Settings().SetFolder = 0;
    engine.Settings().LastOpenProjectPath = scratch.path().string();
    engine.Settings().TitleMode = titleMode;
    engine.RefreshVtsList();
    ASSERT_TRUE(DemuxDomain(engine, run, 1, VobDomain::Titles));
  }

  ScratchFolder scratch;
  RecordingHost host;
  MemorySettingsStore store;
  FakeDriveRoots roots;
  Engine engine{host, store, roots, {}};
  RunData run{engine.Log(), DataItemContext{.frameRate = DefaultFrameRate(), .dropFrame = false}};
};

TEST_F(MainModeDiscTest, EveryCellIsASceneOfTheTrackOfItsVobIdsFiles) {
  DemuxTitles(/*Main*/ 2);
  EXPECT_TRUE(fs::exists(scratch.path() / "VTS_01" / "Titles" / "t01_v001x004.m2v"));
  EXPECT_FALSE(fs::exists(scratch.path() / "VTS_01" / "Titles" / "t01_v001c002.m2v"));
  const Track* track = run.tracks.Find("t01_v001x004-t");
  ASSERT_NE(track, nullptr);
  EXPECT_EQ(track->kind, 1);
  ASSERT_EQ(track->scenes.size(), 4u);
  const char* const names[] = {"t01_v001x004-t-s", "t01_v001x004-t-s_2", "t01_v001x004-t-s_3",
                               "t01_v001x004-t-s_4"};
  for (std::size_t cell = 0; cell < track->scenes.size(); ++cell) {
    const TrackScene& scene = track->scenes[cell];
    EXPECT_EQ(scene.name, names[cell]);
    EXPECT_EQ(scene.vobId, 1);
    EXPECT_EQ(scene.cellId, static_cast<int>(cell) + 1);
    if (cell > 0) {
      EXPECT_LT(TimeCodeToFrames(track->scenes[cell - 1].startTime, DefaultFrameRate()),
                TimeCodeToFrames(scene.startTime, DefaultFrameRate()))
          << scene.name;
    }
  }
}

}  // namespace
}  // namespace tarvella::testing

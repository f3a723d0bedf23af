// SPDX-License-Identifier: GPL-2.0-or-later
// Opening a disc with the titles' mode at Auto Main detection flags the
// title set that plays longest, as libdvdread reads the discs' titles.

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "dvdread_summary.h"
#include "engine/engine.h"
#include "engine/vts_list.h"
#include "media/frame_rate.h"
#include "media/timecode.h"
#include "platform/memory_settings_store.h"
#include "settings/settings_persistence.h"
#include "support/fake_drive_roots.h"
#include "support/recording_host.h"
#include "test_discs.h"

namespace tarvella::testing {
namespace {

// Reads two digits each at offsets 0, 3, 6 and 9, skipping the separator characters whatever they
// are: "01:02:03.12" gives 1 h 2 min 3 s 12 frames. A shorter string makes substr or stoi throw.
TTimeCode ParsePlaybackTime(const std::string& text) {
  TTimeCode time;
  time.Hours = static_cast<std::uint8_t>(std::stoi(text.substr(0, 2)));
  time.Minutes = static_cast<std::uint8_t>(std::stoi(text.substr(3, 2)));
  time.Seconds = static_cast<std::uint8_t>(std::stoi(text.substr(6, 2)));
  time.Frames = static_cast<std::uint8_t>(std::stoi(text.substr(9, 2)));
  return time;
}

// The row of the title set whose title PGCs play longest, the first of
// equal totals.
int LongestTitleSetRowByLibdvdread(const std::filesystem::path& videoTs, double rate) {
  // A PGC that appears in several titles is stored once under its number, so its time is counted
  // only once per title set.
  std::map<int, std::map<int, std::uint32_t>> framesOfPgcs;  // per title set, per PGC
  for (const TitleSummary& title : ReadWithLibdvdread(videoTs).titles) {
    for (const PgcSummary& pgc : title.pgcs) {
      framesOfPgcs[title.titleSet][pgc.number] =
          TimeCodeToFrames(ParsePlaybackTime(pgc.playbackTime), rate);
    }
  }
  // std::map iterates title sets in ascending order, and the strict > keeps the first of equal
  // totals. If every total is 0, the result is title set 1.
  int longest = 1;
  std::uint64_t longestFrames = 0;
  for (const auto& [titleSet, pgcs] : framesOfPgcs) {
    std::uint64_t frames = 0;
    for (const auto& [number, pgcFrames] : pgcs) {
      frames += pgcFrames;
    }
    if (frames > longestFrames) {
      longest = titleSet;
      longestFrames = frames;
    }
  }
  // A title set's row is its number plus one, so title set 1 is row 2.
  return longest + 1;
}

class VtsListDiscTest : public ::testing::TestWithParam<const char*> {};

TEST_P(VtsListDiscTest, AutoMainDetectionFlagsTheLongestTitleSet) {
  // The default rate is restored at the end so that later tests start from the same rate.
  const double savedRate = DefaultFrameRate();
  MemorySettingsStore store;
  SettingsRecord stored;
  stored.TitleMode = 3;
  stored.SetFolder = 0;
  // Settings are saved into the store before the Engine is built, so that engine.LoadSettings()
  // reads this TitleMode.
  ASSERT_TRUE(SaveSettings(store, stored, false, {}));
  RecordingHost host;
  FakeDriveRoots roots;
  Engine engine(host, store, roots, {});
  engine.LoadSettings();
  const std::filesystem::path videoTs = TestDiscFolder(GetParam());
  ASSERT_TRUE(engine.OpenDisc(videoTs / "VIDEO_TS.IFO"));

  // The rate is read after OpenDisc, so it is whatever default is in force once the disc is open.
  const int longest = LongestTitleSetRowByLibdvdread(videoTs, DefaultFrameRate());
  // Every row is checked: only the longest title set's row may be flagged as main, and all others
  // must not be.
  for (int row = 1; row <= VtsList::kRows; ++row) {
    EXPECT_EQ(engine.Vts().MainMode(row), row == longest) << "row " << row;
  }
  SetDefaultFrameRate(savedRate);
}

INSTANTIATE_TEST_SUITE_P(Discs, VtsListDiscTest, ::testing::Values("pal_4x3", "ntsc_16x9"));

}  // namespace
}  // namespace tarvella::testing

// SPDX-License-Identifier: GPL-2.0-or-later
// The menu highlights of the PAL test disc, loaded into the tracks of a
// demultiplexed run and bound to the subpictures that draw their buttons.

#include "engine/track_highlights.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "engine/domain_demux.h"
#include "engine/engine.h"
#include "engine/run_data.h"
#include "media/frame_rate.h"
#include "platform/memory_settings_store.h"
#include "support/fake_drive_roots.h"
#include "support/recording_host.h"
#include "support/scratch_folder.h"
#include "test_discs.h"

namespace tarvella::testing {
namespace {

namespace fs = std::filesystem;

// The button regions a spumux menu description gives, in its order.
std::vector<ButtonRect> SpumuxButtons(const fs::path& xml) {
  std::ifstream in(xml);
  std::stringstream text;
  text << in.rdbuf();
  const std::string content = text.str();
  // Matches only buttons whose x0, y0, x1 and y1 come in that order, separated by whitespace; each
  // match becomes a rectangle in that same order.
  const std::regex button(R"re(<button[^>]*x0="(\d+)"\s+y0="(\d+)"\s+x1="(\d+)"\s+y1="(\d+)")re");
  std::vector<ButtonRect> rects;
  for (auto it = std::sregex_iterator(content.begin(), content.end(), button);
       it != std::sregex_iterator(); ++it) {
    rects.push_back(
        {std::stoi((*it)[1]), std::stoi((*it)[2]), std::stoi((*it)[3]), std::stoi((*it)[4])});
  }
  return rects;
}

// The engine takes the host, store and drive roots, and `run` takes the engine's log; members are
// built in the order they are declared, so those three must stay above `engine` and `engine` above
// `run`.
class TrackHighlightsDiscTest : public ::testing::Test {
 protected:
  // Demultiplexes every domain of the disc into the scratch folder.
  void Demux(const std::string& name) {
    // TestDiscFolder gives the VIDEO_TS folder; its parent also holds the spumux menu descriptions
    // read by the tests.
    disc = TestDiscFolder(name).parent_path();
    engine.LoadSettings();
    ASSERT_TRUE(engine.OpenDisc(disc / "VIDEO_TS" / "VIDEO_TS.IFO"));
    engine.Settings().SetFolder = 0;
    engine.Settings().LastOpenProjectPath = scratch.path().string();
    // Subtitles as single-unit files, so the title tracks have subpicture
    // streams too.
    engine.Settings().TitleMakeSup = false;
    // Entry 0 gets only its menus demultiplexed; every later entry gets its menus and its titles.
    for (int entry = 0; entry < static_cast<int>(engine.Ifo().Count()); ++entry) {
      ASSERT_TRUE(DemuxDomain(engine, run, entry, VobDomain::Menus));
      if (entry > 0) {
        ASSERT_TRUE(DemuxDomain(engine, run, entry, VobDomain::Titles));
      }
    }
  }

  // A missing track adds a failure and returns one shared empty Track, so the caller's own checks
  // fail instead of reading through a null pointer.
  const Track& TrackNamed(std::string_view name) {
    const Track* track = run.tracks.Find(name);
    EXPECT_NE(track, nullptr) << name;
    static const Track none;
    return track != nullptr ? *track : none;
  }

  ScratchFolder scratch;
  fs::path disc;
  RecordingHost host;
  MemorySettingsStore store;
  FakeDriveRoots roots;
  Engine engine{host, store, roots, {}};
  RunData run{engine.Log(), DataItemContext{.frameRate = DefaultFrameRate(), .dropFrame = false}};
};

TEST_F(TrackHighlightsDiscTest, MenuButtonsAreBoundNamedAndPlacedAsAuthored) {
  Demux("pal_4x3");
  // Demultiplexing leaves a highlight file beside the menu, which PrepareTrackHighlights is
  // expected to load and then delete.
  const fs::path vmgHighlights = scratch.path() / "VMG/Menu/vmg_v001c001.hlt2";
  ASSERT_TRUE(fs::exists(vmgHighlights));
  PrepareTrackHighlights(engine, run);
  EXPECT_FALSE(fs::exists(vmgHighlights));
  EXPECT_FALSE(fs::exists(scratch.path() / "VTS_01/Menu/m01_v001c001.hlt2"));

  struct Menu {
    const char* track;
    const char* xml;
  };
  // Each menu track is paired with the spumux description its menu was authored from.
  for (const Menu& menu :
       {Menu{"vmg_v001c001-t", "vmgm_menu.xml"}, Menu{"m01_v001c001-t", "vtsm_menu.xml"}}) {
    SCOPED_TRACE(menu.track);
    const Track& track = TrackNamed(menu.track);
    ASSERT_EQ(track.subpictureStreams.size(), 1u);
    ASSERT_EQ(track.subpictureStreams[0].entries.size(), 1u);
    // Every highlight item must be bound to this, the track's only subpicture.
    const std::string subpicture = track.subpictureStreams[0].entries[0].name;
    const std::vector<ButtonRect> authored = SpumuxButtons(disc / "menus" / menu.xml);
    ASSERT_FALSE(authored.empty());

    ASSERT_EQ(track.highlightStreams.size(), 1u);
    ASSERT_FALSE(track.highlightStreams[0].items.empty());
    for (const HighlightPlayItem& item : track.highlightStreams[0].items) {
      EXPECT_TRUE(item.bound);
      EXPECT_EQ(item.subpictureName, subpicture);
      EXPECT_EQ(item.resolution, 1);
      // Buttons must match the authored ones in number and in order; only each button's first
      // rectangle is compared.
      ASSERT_EQ(item.record.buttons.size(), authored.size());
      for (std::size_t b = 0; b < authored.size(); ++b) {
        const HighlightButton& button = item.record.buttons[b];
        EXPECT_EQ(button.name, subpicture + "_b_");
        EXPECT_EQ(button.rects[0], authored[b]) << "button " << b + 1;
      }
      // A 4:3 menu shows one button group for every display.
      EXPECT_EQ(item.groupDisplayModes, (std::array<int, 2>{1, 1}));
    }
    EXPECT_EQ(track.displayText, "Not Specified");
    EXPECT_EQ(track.subpictureStreams[0].displayText, "Normal");
  }
}

TEST_F(TrackHighlightsDiscTest, ADamagedHighlightFileGivesItsWholeRecordsAndAWarning) {
  Demux("pal_4x3");
  const fs::path file = scratch.path() / "VMG/Menu/vmg_v001c001.hlt2";
  // One more record declared than the file holds.
  std::fstream count(file, std::ios::binary | std::ios::in | std::ios::out);
  // The first byte of the file is taken as the record count and increased by one: a file of 3
  // records now declares 4, so 3 items and the warning "3 of its 4" are expected.
  char first = 0;
  count.read(&first, 1);
  count.seekp(0);
  count.put(static_cast<char>(first + 1));
  count.close();

  PrepareTrackHighlights(engine, run);
  const Track& track = TrackNamed("vmg_v001c001-t");
  ASSERT_EQ(track.highlightStreams.size(), 1u);
  EXPECT_EQ(track.highlightStreams[0].items.size(), static_cast<std::size_t>(first));
  // The file is deleted even when it was damaged.
  EXPECT_FALSE(fs::exists(file));
  const std::string warning =
      "The highlight file of vmg_v001c001.m2v is damaged: " + std::to_string(first) + " of its " +
      std::to_string(first + 1) + " highlights were loaded.";
  // Only the end of the caption is matched, since the logged line may carry text before the
  // warning.
  EXPECT_TRUE(std::any_of(host.log_lines.begin(), host.log_lines.end(),
                          [&](const LogLine& line) { return line.caption.ends_with(warning); }));
}

struct TitleTextsCase {
  const char* disc;
  const char* trackText;
  const char* streamText;
};

// Reuses the fixture's demultiplexing, with the disc and the expected texts as the parameter.
class TitleDisplayTextsDiscTest : public TrackHighlightsDiscTest,
                                  public ::testing::WithParamInterface<TitleTextsCase> {};

TEST_P(TitleDisplayTextsDiscTest, TitleTracksTakeTheDisplayTextsOfTheirTitleSet) {
  const TitleTextsCase& test = GetParam();
  Demux(test.disc);
  PrepareTrackHighlights(engine, run);
  int titleStreams = 0;
  // Only title tracks are checked; menu tracks take their texts from their menus.
  for (const Track& track : run.tracks.Tracks()) {
    if (track.domain != VobDomain::Titles) {
      continue;
    }
    SCOPED_TRACE(track.name);
    EXPECT_EQ(track.displayText, test.trackText);
    for (const TrackSubpictureStream& stream : track.subpictureStreams) {
      ++titleStreams;
      EXPECT_EQ(stream.displayText, test.streamText);
      EXPECT_NE(stream.description, "");
    }
  }
  // Ensures the disc had at least one title subpicture stream, so the loop above cannot pass
  // without checking anything.
  EXPECT_GT(titleStreams, 0);
}

INSTANTIATE_TEST_SUITE_P(Discs, TitleDisplayTextsDiscTest,
                         ::testing::Values(TitleTextsCase{"pal_4x3", "Not Specified", "Normal"},
                                           // 16:9 without pan-scan: the subtitles serve
                                           // the wide and the letterbox display.
                                           TitleTextsCase{"ntsc_16x9", "Only Letterbox",
                                                          "Wide/Letter"}));

}  // namespace
}  // namespace tarvella::testing

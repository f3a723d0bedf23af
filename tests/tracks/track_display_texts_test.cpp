// SPDX-License-Identifier: GPL-2.0-or-later
#include "tracks/track_display_texts.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "tracks/scene_palette_rule.h"

namespace tarvella {
namespace {

// position counts from 1 at sub-stream 0x20, since 0x20 − 0x1F is 1.
SubpictureStreamEntry Listed(int subStream, std::string label, bool wide, bool letterbox,
                             bool panScan) {
  return {.position = subStream - 0x1F,
          .subStream = subStream,
          .label = std::move(label),
          .wide = wide,
          .letterbox = letterbox,
          .panScan = panScan};
}

// Only 1, 3 and 4 have their own names. 2 and any number outside 1 to 4, here 0 and 7, give Not
// Specified.
TEST(TrackDisplayTextTest, NamesEachCategory) {
  EXPECT_EQ(TrackDisplayText(1), "Only Letterbox");
  EXPECT_EQ(TrackDisplayText(2), "Not Specified");
  EXPECT_EQ(TrackDisplayText(3), "Only Panscan");
  EXPECT_EQ(TrackDisplayText(4), "Both Panscan and Letterbox");
  EXPECT_EQ(TrackDisplayText(0), "Not Specified");
  EXPECT_EQ(TrackDisplayText(7), "Not Specified");
}

// The set modes are joined with slashes, always in Wide, Letter, Pan order. With none set, the
// text is Normal.
TEST(StreamDisplayTextTest, JoinsTheModesInTheirOrder) {
  struct Case {
    bool wide, letterbox, panScan;
    const char* text;
  };
  for (const Case& test :
       {Case{false, false, false, "Normal"}, Case{true, false, false, "Wide"},
        Case{false, true, false, "Letter"}, Case{false, false, true, "Pan"},
        Case{true, true, false, "Wide/Letter"}, Case{true, false, true, "Wide/Pan"},
        Case{false, true, true, "Letter/Pan"}, Case{true, true, true, "Wide/Letter/Pan"}}) {
    EXPECT_EQ(StreamDisplayText(Listed(0x20, "English", test.wide, test.letterbox, test.panScan)),
              test.text);
  }
}

// Creates one stream per sub-stream number through SubpictureStreamOf and sets only its
// description.
Track TrackWithStreams(VobDomain domain, std::vector<std::pair<int, std::string>> streams) {
  Track track;
  track.domain = domain;
  for (const auto& [subStream, description] : streams) {
    track.SubpictureStreamOf(subStream).description = description;
  }
  return track;
}

// Returns the display texts in the track's stream order.
std::vector<std::string> DisplayTexts(const Track& track) {
  std::vector<std::string> texts;
  for (const TrackSubpictureStream& stream : track.subpictureStreams) {
    texts.push_back(stream.displayText);
  }
  return texts;
}

// Each stream looks up the listed entry of its own sub-stream number. The track's own text comes
// from the category.
TEST(SetDisplayTextsTest, StreamsTakeTheModesOfTheirSubStream) {
  Track track = TrackWithStreams(VobDomain::Titles, {{0x20, "English"}, {0x21, "English"}});
  SetDisplayTexts(track, {.category = 1,
                          .streams = {Listed(0x20, "English", true, false, false),
                                      Listed(0x21, "English", false, true, false)}});
  EXPECT_EQ(track.displayText, "Only Letterbox");
  EXPECT_EQ(DisplayTexts(track), (std::vector<std::string>{"Wide", "Letter"}));
}

// 0x23 has no listed entry and 0x20's entry sets no mode, so both streams read Normal.
TEST(SetDisplayTextsTest, AStreamWithoutModesOrNotListedIsNormal) {
  Track track = TrackWithStreams(VobDomain::Menus, {{0x20, "English"}, {0x23, "French"}});
  SetDisplayTexts(track,
                  {.category = 2, .streams = {Listed(0x20, "English", false, false, false)}});
  EXPECT_EQ(track.displayText, "Not Specified");
  EXPECT_EQ(DisplayTexts(track), (std::vector<std::string>{"Normal", "Normal"}));
}

// An empty description is filled from the listed label, while a non-empty one is kept.
TEST(SetDisplayTextsTest, AStreamWithoutDescriptionTakesTheLabelOfItsSubStream) {
  Track track = TrackWithStreams(VobDomain::Titles, {{0x20, ""}, {0x21, "Kept"}});
  SetDisplayTexts(track, {.category = 4,
                          .streams = {Listed(0x20, "German", true, true, true),
                                      Listed(0x21, "Italian", false, false, true)}});
  EXPECT_EQ(track.subpictureStreams[0].description, "German");
  EXPECT_EQ(track.subpictureStreams[1].description, "Kept");
  EXPECT_EQ(DisplayTexts(track), (std::vector<std::string>{"Wide/Letter/Pan", "Pan"}));
  EXPECT_EQ(track.displayText, "Both Panscan and Letterbox");
}

// With no listed entry, a title stream is Wide/Letter for category 1, Wide/Pan for 3, and Normal
// for 2 and 4. A menu stream is Normal. The description stays empty, as there is no label to copy.
TEST(SetDisplayTextsTest, AnUnlabelledTitleStreamGoesByTheCategory) {
  struct Case {
    int category;
    VobDomain domain;
    const char* text;
  };
  for (const Case& test :
       {Case{1, VobDomain::Titles, "Wide/Letter"}, Case{2, VobDomain::Titles, "Normal"},
        Case{3, VobDomain::Titles, "Wide/Pan"}, Case{4, VobDomain::Titles, "Normal"},
        Case{1, VobDomain::Menus, "Normal"}}) {
    SCOPED_TRACE(test.category);
    Track track = TrackWithStreams(test.domain, {{0x22, ""}});
    SetDisplayTexts(track, {.category = test.category, .streams = {}});
    EXPECT_EQ(track.subpictureStreams[0].displayText, test.text);
    EXPECT_EQ(track.subpictureStreams[0].description, "");
    EXPECT_EQ(track.displayText, TrackDisplayText(test.category));
  }
}

// Every highlight item of the track gets the same pair. Category 2 gives 1, 1, and category 1
// gives 0, 3 whatever the flag. Categories 3 and 4 give 0, 2, swapped to 2, 0 when the record has
// the wide-and-letterbox-pan-scan flag.
TEST(SetDisplayTextsTest, ButtonGroupModesFollowTheCategory) {
  struct Case {
    int category;
    bool wideAndLetterboxPanScan;
    std::array<int, 2> modes;
  };
  for (const Case& test : {Case{1, false, {0, 3}}, Case{1, true, {0, 3}}, Case{2, false, {1, 1}},
                           Case{3, false, {0, 2}}, Case{3, true, {2, 0}}, Case{4, false, {0, 2}},
                           Case{4, true, {2, 0}}}) {
    SCOPED_TRACE(::testing::Message() << test.category << " " << test.wideAndLetterboxPanScan);
    Track track = TrackWithStreams(VobDomain::Menus, {{0x20, "English"}});
    track.highlightStreams.resize(1);
    HighlightPlayItem item;
    item.record.wideAndLetterboxPanScan = test.wideAndLetterboxPanScan;
    track.highlightStreams[0].items = {item, item};
    SetDisplayTexts(track, {.category = test.category, .streams = {}});
    for (const HighlightPlayItem& set : track.highlightStreams[0].items) {
      EXPECT_EQ(set.groupDisplayModes, test.modes);
    }
  }
}

// With no subpicture stream, the highlight items keep their default 0, 0, even for category 1.
TEST(SetDisplayTextsTest, HighlightsOfATrackWithoutSubpicturesKeepTheirModes) {
  Track track;
  track.domain = VobDomain::Menus;
  track.highlightStreams.resize(1);
  track.highlightStreams[0].items.resize(1);
  SetDisplayTexts(track, {.category = 1, .streams = {}});
  EXPECT_EQ(track.highlightStreams[0].items[0].groupDisplayModes, (std::array<int, 2>{0, 0}));
}

struct PaletteCase {
  const char* what;
  VobDomain domain;
  bool paletteOne;
  std::vector<int> before;
  std::vector<int> after;
};

// Every title scene takes the palette index used by the most scenes. In the tie 3, 1, 3, 1 the
// result is 1, even though 3 comes first among the scenes. With the option off or in a menu track,
// the indices stay as they were, as they do with no scene or one scene.
TEST(ScenePaletteRuleTest, GivesEveryTitleSceneTheMostUsedPalette) {
  for (const PaletteCase& test : {
           PaletteCase{"most used", VobDomain::Titles, true, {2, 0, 2, 1}, {2, 2, 2, 2}},
           PaletteCase{"a tie keeps the earlier palette of the list",
                       VobDomain::Titles,
                       true,
                       {3, 1, 3, 1},
                       {1, 1, 1, 1}},
           PaletteCase{"one scene", VobDomain::Titles, true, {5}, {5}},
           PaletteCase{"no scenes", VobDomain::Titles, true, {}, {}},
           PaletteCase{"option off", VobDomain::Titles, false, {2, 0, 0}, {2, 0, 0}},
           PaletteCase{"menus keep theirs", VobDomain::Menus, true, {2, 0, 0}, {2, 0, 0}},
       }) {
    SCOPED_TRACE(test.what);
    Track track;
    track.domain = test.domain;
    for (const int palette : test.before) {
      TrackScene scene;
      scene.paletteIndex = palette;
      track.scenes.push_back(scene);
    }
    ApplyScenePaletteRule(track, test.paletteOne);
    std::vector<int> after;
    for (const TrackScene& scene : track.scenes) {
      after.push_back(scene.paletteIndex);
    }
    EXPECT_EQ(after, test.after);
  }
}

}  // namespace
}  // namespace tarvella

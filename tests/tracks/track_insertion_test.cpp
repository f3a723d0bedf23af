// SPDX-License-Identifier: GPL-2.0-or-later
#include "tracks/track_insertion.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "ifo/language_codes.h"
#include "support/scratch_folder.h"

namespace tarvella {
namespace {

// Tests how a finished segment becomes a track. InsertToTrackFolder needs the segment's video
// file, creates or extends a track with named scenes, and gathers the audio files beside the video
// and the subpicture units registered for the segment's cells. SetUpPass builds the OutputNames
// and SubpictureFileNames for title set 1 and fills a TrackPassContext that points at them and at
// the one shared PgcInfo. SetUpPass must therefore run before Insert, WriteUnit or
// FindAudioStreams. Touch creates files in a scratch folder. WriteUnit also registers each unit
// through a TrackFolderSink, which is how a registered unit differs from a file that merely
// exists.
IfoEntry TitleSetOne() {
  IfoEntry entry;
  entry.kind = IfoKind::Vts;
  entry.fileName = "VTS_01_0.IFO";
  entry.titleSetNumber = 1;
  return entry;
}

// Casts truncate vobId to 16 bits and cellId to 8 bits. UserOperations is fixed at 0x10 so a test
// can check that the value is copied into the track scene.
SceneRecord Scene(int vobId, int cellId, TTimeCode start = {}, bool seamless = false) {
  SceneRecord scene;
  scene.VobID = static_cast<std::uint16_t>(vobId);
  scene.CellID = static_cast<std::uint8_t>(cellId);
  scene.StartTime = start;
  scene.Seamless = seamless;
  scene.UserOperations = 0x10;
  return scene;
}

// Counts the lines written to the log, so a failed highlight write can be shown to log exactly one
// line.
struct CountingLog : LogSink {
  void LogMessage(LogCategory, std::string_view, Colour) override { ++lines; }
  int lines = 0;
};

// A project folder with one pass of title set 1 over it; every VobID has
// `cellCount` cells as far as the names are concerned.
class TrackInsertionTest : public ::testing::Test {
 protected:
  void SetUpPass(VobDomain domain, DemuxMode mode, int cellCount) {
    // The lambda ignores its argument, so every VobID reports the same cell count. names_ is
    // replaced before subpictureNames_ is rebuilt from *names_, so the subpicture names always use
    // the current pass's names.
    names_ =
        std::make_unique<OutputNames>(entry_, domain, mode, [cellCount](int) { return cellCount; });
    subpictureNames_ = std::make_unique<SubpictureFileNames>(
        *names_, folder_.path(), SubpictureStreamList{}, false, subfolders_);
    pass_.projectFolder = folder_.path();
    pass_.domain = domain;
    pass_.titleSet = 1;
    pass_.mode = mode;
    pass_.names = names_.get();
    pass_.subpictureNames = subpictureNames_.get();
    // Every program chain lookup returns the single pgc_, so a test shapes cell positions,
    // playback times and audio control by editing pgc_ before it inserts.
    pass_.pgcOf = [this](int, int) { return &pgc_; };
  }

  void Touch(const std::filesystem::path& relative) {
    const auto file = folder_.path() / relative;
    std::filesystem::create_directories(file.parent_path());
    // Writes one byte so the file exists and is not empty.
    std::ofstream(file, std::ios::binary) << "x";
  }

  // A single-unit file the pass wrote and registered.
  void WriteUnit(const std::filesystem::path& relative, int subStream) {
    Touch(relative);
    SubpictureUnitFile unit;
    unit.file = folder_.path() / relative;
    unit.subStream = subStream;
    unit.domain = pass_.domain;
    // A temporary sink with no failure collector puts the unit into tracks_'s subpicture items. A
    // later Insert enters only units found there.
    TrackFolderSink(tracks_, pass_, nullptr).RegisterSubpictureUnit(unit);
  }

  bool Insert(int vobId, int cellId, const std::string& baseName,
              const std::vector<SceneRecord>& scenes, int paletteIndex = 0) {
    // entryIndex is fixed at 1. Every other field comes from the caller or the pass.
    const FinishedSegment segment{.vobId = vobId,
                                  .cellId = cellId,
                                  .entryIndex = 1,
                                  .domain = pass_.domain,
                                  .baseName = baseName,
                                  .scenes = scenes,
                                  .paletteIndex = paletteIndex};
    return InsertToTrackFolder(tracks_, pass_, segment);
  }

  std::vector<std::string> SceneNames(const Track& track) const {
    std::vector<std::string> names;
    for (const TrackScene& scene : track.scenes) {
      names.push_back(scene.name);
    }
    return names;
  }

  testing::ScratchFolder folder_;
  IfoEntry entry_ = TitleSetOne();
  TitleSubfolderLists subfolders_;
  std::unique_ptr<OutputNames> names_;
  std::unique_ptr<SubpictureFileNames> subpictureNames_;
  PgcInfo pgc_;
  TrackPassContext pass_;
  TrackList tracks_;
};

// An .ac3 file beside the missing .m2v is not enough to make a track. A VobID 0 segment with no
// scenes is refused too, and the list stays empty.
TEST_F(TrackInsertionTest, ASegmentWithoutVideoFileMakesNoTrack) {
  SetUpPass(VobDomain::Titles, DemuxMode::VobId, 1);
  Touch("VTS_01/Titles/t01_v002c001_80.ac3");
  EXPECT_FALSE(Insert(2, 1, "VTS_01/Titles/t01_v002c001", {Scene(2, 1)}));
  EXPECT_FALSE(Insert(0, 1, "VTS_01/Titles/t01_v000c001", {}));
  EXPECT_EQ(tracks_.Count(), 0u);
}

TEST_F(TrackInsertionTest, ANewTrackTakesNameScenesAndPassFacts) {
  SetUpPass(VobDomain::Titles, DemuxMode::VobId, 3);
  pgc_.cellPosition = {{2, 0, 1}};
  pgc_.cellPlayback.resize(1);
  pgc_.cellPlayback[0].playbackTime = TTimeCode{0, 0, 12, 5};
  Touch("VTS_01/Titles/t01_v002x003.m2v");

  const std::vector<SceneRecord> scenes = {Scene(2, 1, {}, true), Scene(2, 2, {0, 0, 4, 0}),
                                           Scene(2, 3, {0, 0, 9, 3})};
  // Three scenes of cells 1 to 3 give scene names s, s_1 and s_2. The seamless flag becomes text.
  // The palette index 4 is copied into each scene. One highlight stream exists even though no
  // highlight file was made, and the audio list is empty because no audio file was touched.
  ASSERT_TRUE(Insert(2, 3, "VTS_01/Titles/t01_v002x003", scenes, 4));

  ASSERT_EQ(tracks_.Count(), 1u);
  const Track& track = tracks_.At(0);
  EXPECT_EQ(track.name, "t01_v002x003-t");
  EXPECT_EQ(SceneNames(track), (std::vector<std::string>{"t01_v002x003-t-s", "t01_v002x003-t-s_1",
                                                         "t01_v002x003-t-s_2"}));
  EXPECT_EQ(track.scenes[0].seamlessText, "Seamless");
  EXPECT_EQ(track.scenes[1].seamlessText, "Non-seamless");
  EXPECT_EQ(track.scenes[2].startTime, (TTimeCode{0, 0, 9, 3}));
  EXPECT_EQ(track.scenes[2].paletteIndex, 4);
  EXPECT_EQ(track.scenes[2].userOperations, 0x10u);
  EXPECT_EQ(track.domain, VobDomain::Titles);
  EXPECT_EQ(track.vobId, 2);
  EXPECT_EQ(track.titleSet, 1);
  EXPECT_EQ(track.highlightStreams.size(), 1u);
  EXPECT_TRUE(track.audioStreams.empty());
}

TEST_F(TrackInsertionTest, KindFollowsTheRegistrationOrElseTheStillTime) {
  struct Case {
    std::optional<int> registered;
    std::uint8_t stillTime;
    int kind;
    TTimeCode cellTime;
  };
  const TTimeCode playback{0, 1, 2, 3};
  // Reading the cases: with nothing registered, still time 0 gives kind 1 and still time 255 gives
  // kind 2. A registered kind overrides the still time either way. Kind 1 tracks carry the cell's
  // playback time and kind 2 tracks a zero time code.
  for (const Case& c : {Case{std::nullopt, 0, 1, playback}, Case{std::nullopt, 255, 2, {}},
                        Case{2, 0, 2, {}}, Case{1, 255, 1, playback}}) {
    TrackList fresh;
    // Each case starts from an empty list so that At(0) is the track made by this case.
    tracks_ = fresh;
    SetUpPass(VobDomain::Menus, DemuxMode::VobId, 1);
    pgc_.cellPosition = {{1, 0, 1}};
    pgc_.cellPlayback.resize(1);
    pgc_.cellPlayback[0].playbackTime = playback;
    pgc_.cellPlayback[0].category[2] = c.stillTime;
    pass_.videoKindOf = [&c](const std::filesystem::path&) { return c.registered; };
    Touch("VTS_01/Menu/m01_v001c001.m2v");
    ASSERT_TRUE(Insert(1, 1, "VTS_01/Menu/m01_v001c001", {Scene(1, 1)}));
    EXPECT_EQ(tracks_.At(0).kind, c.kind) << int{c.stillTime};
    EXPECT_EQ(tracks_.At(0).cellTime, c.cellTime) << int{c.stillTime};
  }
}

TEST_F(TrackInsertionTest, ASecondSegmentOfTheSameFileAddsOnlyItsNewScenes) {
  SetUpPass(VobDomain::Titles, DemuxMode::VobId, 3);
  Touch("VTS_01/Titles/t01_v002x003.m2v");
  ASSERT_TRUE(Insert(2, 1, "VTS_01/Titles/t01_v002x003", {Scene(2, 1)}));
  // The repeated Scene(2,1) is not added again. The two new scenes are named s_2 and s_3, unlike
  // the s_1 and s_2 that one insert of all three gives. Only the new scenes take palette 7, which
  // is why scenes[1] is checked.
  ASSERT_TRUE(
      Insert(2, 3, "VTS_01/Titles/t01_v002x003", {Scene(2, 1), Scene(2, 2), Scene(2, 3)}, 7));

  ASSERT_EQ(tracks_.Count(), 1u);
  const Track& track = tracks_.At(0);
  EXPECT_EQ(SceneNames(track), (std::vector<std::string>{"t01_v002x003-t-s", "t01_v002x003-t-s_2",
                                                         "t01_v002x003-t-s_3"}));
  EXPECT_EQ(track.scenes[1].paletteIndex, 7);
}

TEST_F(TrackInsertionTest, AudioStreamsAreTheFilesBesideTheVideoFile) {
  struct Case {
    std::vector<std::string> suffixes;
    // Per entry: present, stream id, format.
    std::vector<std::tuple<bool, int, TrackAudioFormat>> expected;
  };
  // Reading the cases: a gap in stream numbers leaves an entry with present false, for example
  // 0x80 and 0x82 give three entries. 0x80 ac3 and 0x88 dts fill the same slot, and the later kind
  // wins. A lone _c1 is preceded by an absent slot. A lone _a8.pcm yields no entries.
  const std::vector<Case> cases = {
      {{"_80.ac3", "_81.ac3"},
       {{true, 0x80, TrackAudioFormat::Ac3}, {true, 0x81, TrackAudioFormat::Ac3}}},
      {{"_80.ac3", "_82.ac3"},
       {{true, 0x80, TrackAudioFormat::Ac3},
        {false, 0, TrackAudioFormat::Ac3},
        {true, 0x82, TrackAudioFormat::Ac3}}},
      // The last existing kind of a stream number wins.
      {{"_a0.wav", "_a0.pcm"}, {{true, 0xA0, TrackAudioFormat::Pcm}}},
      {{"_80.ac3", "_88.dts"}, {{true, 0x88, TrackAudioFormat::Dts}}},
      {{"_c1.mpa"}, {{false, 0, TrackAudioFormat::Ac3}, {true, 0xC1, TrackAudioFormat::Mpa}}},
      {{"_a8.pcm"}, {}},
  };
  SetUpPass(VobDomain::Titles, DemuxMode::VobId, 1);
  int vobId = 10;
  for (const Case& c : cases) {
    // Each case uses its own VobID, so files touched by earlier cases are never beside this video.
    // For example, vobId 10 gives t01_v010c001.
    const std::string base = "VTS_01/Titles/t01_v0" + std::to_string(vobId) + "c001";
    Touch(base + ".m2v");
    for (const std::string& suffix : c.suffixes) {
      Touch(base + suffix);
    }
    const auto streams = FindAudioStreams(pass_, base, vobId, 1);
    ASSERT_EQ(streams.size(), c.expected.size()) << c.suffixes.front();
    for (std::size_t i = 0; i < streams.size(); ++i) {
      const auto& [present, streamId, format] = c.expected[i];
      EXPECT_EQ(streams[i].present, present) << c.suffixes.front() << " entry " << i;
      EXPECT_EQ(streams[i].streamId, streamId) << c.suffixes.front() << " entry " << i;
      if (present) {
        // A present entry's stream number is its position plus one, even after an absent slot.
        EXPECT_EQ(streams[i].streamNumber, static_cast<int>(i) + 1);
        EXPECT_EQ(streams[i].format, format) << c.suffixes.front();
      }
    }
    ++vobId;
  }
}

TEST_F(TrackInsertionTest, TitleAudioLanguageComesThroughTheProgramChainsStreamTable) {
  SetUpPass(VobDomain::Titles, DemuxMode::VobId, 1);
  // Program chain stream 1 plays physical stream 1, stream 2 plays stream 0.
  pgc_.audioStreamControl = {0x8100, 0x8000};
  // Eight entries give the lookup room for any stream the control table names. Only entries 0 and
  // 1 get languages.
  pass_.titleAudio.resize(8);
  pass_.titleAudio[0].languageCode = LanguageCode('d', 'e');
  pass_.titleAudio[1].languageCode = LanguageCode('e', 'n');
  const std::string base = "VTS_01/Titles/t01_v002c001";
  Touch(base + ".m2v");
  Touch(base + "_80.ac3");
  Touch(base + "_81.ac3");
  Touch(base + "_82.ac3");

  const auto streams = FindAudioStreams(pass_, base, 2, 1);
  ASSERT_EQ(streams.size(), 3u);
  // The first file follows control entry 0x8100 to physical stream 1 (English), and the second
  // follows 0x8000 to stream 0 (German). The third has no control entry and falls back to Not
  // Specified.
  EXPECT_EQ(streams[0].language, "English");
  EXPECT_EQ(streams[1].language, "German");
  EXPECT_EQ(streams[2].language, "Not Specified");

  pass_.domain = VobDomain::Menus;
  // With the same files and tables, a menu pass reports Not Specified.
  EXPECT_EQ(FindAudioStreams(pass_, base, 2, 1)[0].language, "Not Specified");
}

TEST_F(TrackInsertionTest, MenuUnitsOfEveryCellOfAMergedSegmentAreEntered) {
  SetUpPass(VobDomain::Menus, DemuxMode::VobId, 2);
  Touch("VTS_01/Menu/m01_v001x002.m2v");
  WriteUnit("VTS_01/Menu/m01_v001c001_20.sup", 0x20);
  WriteUnit("VTS_01/Menu/m01_v001c001_20_02.bmp", 0x20);
  WriteUnit("VTS_01/Menu/m01_v001c002_20.sup", 0x20);
  WriteUnit("VTS_01/Menu/m01_v001c002_21.sup", 0x21);
  // Written but never registered: found, but not entered.
  Touch("VTS_01/Menu/m01_v001c002_20_02.sup");

  // A merged segment (x002, two cells) collects the units of both cells. Units of substream 0x20
  // form stream index 0 with three entries in cell order: c001_20, c001_20_02, c002_20. Units of
  // 0x21 form a second stream.
  ASSERT_TRUE(Insert(1, 2, "VTS_01/Menu/m01_v001x002", {Scene(1, 1), Scene(1, 2)}));
  const Track& track = tracks_.At(0);
  ASSERT_EQ(track.subpictureStreams.size(), 2u);
  EXPECT_EQ(track.subpictureStreams[0].subStream, 0x20);
  EXPECT_EQ(track.subpictureStreams[0].streamIndex, 0);
  ASSERT_EQ(track.subpictureStreams[0].entries.size(), 3u);
  EXPECT_EQ(track.subpictureStreams[0].entries[1].name, "m01_v001c001_20_02");
  EXPECT_EQ(track.subpictureStreams[0].entries[2].name, "m01_v001c002_20");
  EXPECT_EQ(track.subpictureStreams[1].subStream, 0x21);
  EXPECT_EQ(track.subpictureStreams[1].entries.size(), 1u);
}

TEST_F(TrackInsertionTest, ACellSegmentTakesOnlyItsOwnCellsUnits) {
  SetUpPass(VobDomain::Menus, DemuxMode::CellId, 2);
  Touch("VTS_01/Menu/m01_v001c002.m2v");
  WriteUnit("VTS_01/Menu/m01_v001c001_20.sup", 0x20);
  WriteUnit("VTS_01/Menu/m01_v001c002_20.sup", 0x20);

  // In CellId mode the segment is one cell, so c001's registered unit is left out.
  ASSERT_TRUE(Insert(1, 2, "VTS_01/Menu/m01_v001c002", {Scene(1, 2)}));
  const Track& track = tracks_.At(0);
  ASSERT_EQ(track.subpictureStreams.size(), 1u);
  ASSERT_EQ(track.subpictureStreams[0].entries.size(), 1u);
  EXPECT_EQ(track.subpictureStreams[0].entries[0].name, "m01_v001c002_20");
}

// In a merged title segment the unit counter runs on from cell to cell.
TEST_F(TrackInsertionTest, TitleUnitsAreFoundAcrossTheCellsOfAMergedSegment) {
  SetUpPass(VobDomain::Titles, DemuxMode::VobId, 2);
  Touch("VTS_01/Titles/t01_v002x002.m2v");
  const std::string folder = "VTS_01/Titles/t01_v002x002/SubStream_20/";
  WriteUnit(folder + "t01_v002c001_20_0001.sup", 0x20);
  WriteUnit(folder + "t01_v002c001_20_0002.sup", 0x20);
  // Title units live in a SubStream_20 subfolder under the segment's name. The counter 0001 to
  // 0003 does not restart at cell 2, and all three units are found.
  WriteUnit(folder + "t01_v002c002_20_0003.sup", 0x20);

  ASSERT_TRUE(Insert(2, 2, "VTS_01/Titles/t01_v002x002", {Scene(2, 1), Scene(2, 2)}));
  const Track& track = tracks_.At(0);
  ASSERT_EQ(track.subpictureStreams.size(), 1u);
  EXPECT_EQ(track.subpictureStreams[0].entries.size(), 3u);
}

TEST_F(TrackInsertionTest, SinkRegistersUnitsAndWritesHighlights) {
  SetUpPass(VobDomain::Menus, DemuxMode::VobId, 1);
  CountingLog log;
  OutputFailures failures(log);
  TrackFolderSink sink(tracks_, pass_, &failures);

  SubpictureUnitFile unit;
  unit.file = folder_.path() / "VTS_01/Menu/m01_v001c001_20.sup";
  sink.RegisterSubpictureUnit(unit);
  // The unit was registered under a lowercase name and is found by an uppercase one, so the lookup
  // ignores the case of the file name.
  EXPECT_NE(
      tracks_.SubpictureItems().FindByFile(folder_.path() / "VTS_01/Menu/M01_V001C001_20.sup"),
      nullptr);

  HighlightSource highlight;
  highlight.file = folder_.path() / "m01_v001c001.hlt2";
  highlight.vobId = 1;
  highlight.cellId = 1;
  sink.AppendHighlight(highlight);
  EXPECT_TRUE(std::filesystem::exists(highlight.file));
  EXPECT_FALSE(failures.Any());

  highlight.file = folder_.path() / "missing" / "m01_v001c001.hlt2";
  // Writing into a folder that does not exist fails. The failure is recorded in OutputFailures and
  // logged as one line.
  sink.AppendHighlight(highlight);
  EXPECT_TRUE(failures.Any());
  EXPECT_EQ(log.lines, 1);
}

}  // namespace
}  // namespace tarvella

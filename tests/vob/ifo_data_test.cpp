// The demultiplexing engine on hand-made VOB files: how navigation packs cut
// the set into segments and which files the segments get.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ifo/recording_log.h"
#include "media/frame_rate.h"
#include "support/recording_host.h"
#include "support/scratch_folder.h"
#include "vob/ifo_data.h"
#include "vob/pack_builder.h"
#include "vob/recording_demux_sinks.h"
#include "vob/synthetic_vob.h"

namespace tarvella {
namespace {

namespace fs = std::filesystem;
using testing::Bytes;

// One VOBU: its cell, its start on the 90 kHz clock, and whether it
// carries a packet of AC-3 stream 0x80 besides its video.
struct VobuPlan {
  std::uint16_t vobId;
  std::uint8_t cellId;
  std::uint32_t startPtm;
  bool ac3 = false;
  // A further elementary packet after the video pack (PES packet bytes).
  Bytes extra = {};
};

constexpr std::uint32_t kVobuTicks = 36000;  // 0.4 s

Bytes NavPack(const VobuPlan& vobu) {
  testing::NavFields fields;
  fields.vobId = vobu.vobId;
  fields.cellId = vobu.cellId;
  fields.startPtm = vobu.startPtm;
  fields.vobuEndAddress = vobu.ac3 ? 2 : 1;
  Bytes sector = testing::NavSector(fields);
  testing::PutBe32(sector, 45 + 16, vobu.startPtm + kVobuTicks);  // VOBU_E_PTM
  return sector;
}

// Video payloads count up from the VOBU's number, so that the files show
// which VOBUs they hold.
Bytes VideoPack(const VobuPlan& vobu, std::uint8_t number) {
  return testing::Pack({testing::ElementaryPacket(
      0xE0, 0x80, testing::TimeStampField(vobu.startPtm), testing::Counting(100, number))});
}

Bytes Ac3Pack(const VobuPlan& vobu) {
  Bytes payload = {0x80, 0x01, 0x00, 0x01, 0x0B, 0x77};
  testing::Append(payload, testing::Counting(50));
  return testing::Pack(
      {testing::ElementaryPacket(0xBD, 0x80, testing::TimeStampField(vobu.startPtm), payload)});
}

void WriteVob(const fs::path& file, const std::vector<VobuPlan>& plan) {
  Bytes bytes;
  std::uint8_t number = 0;
  for (const VobuPlan& vobu : plan) {
    testing::Append(bytes, NavPack(vobu));
    testing::Append(bytes, VideoPack(vobu, number++));
    if (vobu.ac3) {
      testing::Append(bytes, Ac3Pack(vobu));
    }
    if (!vobu.extra.empty()) {
      testing::Append(bytes, testing::Pack({vobu.extra}));
    }
  }
  std::ofstream out(file, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

// A title set whose one title plays the given cells in order.
IfoEntry TitleSet(const fs::path& folder,
                  const std::vector<std::pair<std::uint16_t, std::uint8_t>>& cells) {
  IfoEntry entry;
  entry.fileName = folder / "VTS_01_0.IFO";
  entry.kind = IfoKind::Vts;
  entry.ordinal = 2;
  entry.titleSetNumber = 1;
  PgcSearchEntry title;
  for (const auto& [vobId, cellId] : cells) {
    title.pgc.cellPosition.push_back({vobId, 0, cellId});
    CellPlayback playback;
    playback.playbackTime = TTimeCode{0, 0, 0, 10};
    title.pgc.cellPlayback.push_back(playback);
  }
  title.pgc.numberOfCells = static_cast<std::uint8_t>(cells.size());
  entry.vts.titlePgcs.entries.push_back(title);
  return entry;
}

class IfoDataTest : public ::testing::Test {
 protected:
  void SetUp() override {
    savedRate_ = DefaultFrameRate();
    SetDefaultFrameRate(25.0);
    settings_.ShowErrorMsg = false;
    project_ = scratch_.path() / "project";
    fs::create_directories(project_);
  }
  void TearDown() override { SetDefaultFrameRate(savedRate_); }

  void Demux(const std::vector<VobuPlan>& plan, int titleMode) {
    std::vector<std::pair<std::uint16_t, std::uint8_t>> cells;
    for (const VobuPlan& vobu : plan) {
      const std::pair<std::uint16_t, std::uint8_t> cell{vobu.vobId, vobu.cellId};
      if (std::find(cells.begin(), cells.end(), cell) == cells.end()) {
        cells.push_back(cell);
      }
    }
    ifo_.entries = {IfoEntry{}, TitleSet(scratch_.path(), cells)};
    ifo_.entries[0].kind = IfoKind::Vmg;
    TitleSearchEntry title;
    title.titleSetNumber = 1;
    ifo_.entries[0].vmg.titleSearch.entries.push_back(title);
    WriteVob(scratch_.path() / "VTS_01_1.VOB", plan);
    settings_.TitleMode = titleMode;
    DemuxContext context{ifo_,        settings_,        log_,       host_,  project_,
                         aborted_,    scanners_,        trackList_, items_, palettes_,
                         subfolders_, subpictureIndex_, failures_,  {},     false};
    TIFOData engine(context, 1, VobDomain::Titles);
    engine.DemuxTitles();
  }

  bool Exists(const std::string& name) const {
    return fs::exists(project_ / "VTS_01" / "Titles" / name);
  }
  std::vector<std::uint8_t> Read(const std::string& name) const {
    std::ifstream in(project_ / "VTS_01" / "Titles" / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  testing::ScratchFolder scratch_;
  fs::path project_;
  IfoSet ifo_;
  SettingsRecord settings_;
  testing::RecordingLog log_;
  testing::RecordingHost host_;
  std::function<bool()> aborted_;
  VobScannerRegistry scanners_;
  testing::RecordingTrackList trackList_;
  testing::RecordingItems items_;
  PgcPaletteList palettes_;
  TitleSubfolderLists subfolders_;
  SubpictureIndexFiles subpictureIndex_;
  OutputFailures failures_{log_};

 private:
  double savedRate_ = 0.0;
};

TEST_F(IfoDataTest, TheCellsOfAVobIdShareOneSegmentInVobIdMode) {
  Demux({{1, 1, 90000},
         {1, 1, 90000 + kVobuTicks},
         {1, 2, 90000 + 2 * kVobuTicks},
         {1, 3, 90000 + 3 * kVobuTicks}},
        1);
  ASSERT_EQ(trackList_.segments.size(), 1u);
  const testing::RecordingTrackList::Segment& segment = trackList_.segments.front();
  EXPECT_EQ(segment.baseName, fs::path("VTS_01/Titles/t01_v001x003"));
  // Scenes start at 0, after cell 1 (two VOBUs, 0.8 s) and after cells 1
  // and 2 (1.2 s).
  ASSERT_EQ(segment.scenes.size(), 3u);
  EXPECT_EQ(segment.scenes[0].StartTime, (TTimeCode{0, 0, 0, 0}));
  EXPECT_EQ(segment.scenes[1].StartTime, (TTimeCode{0, 0, 0, 20}));
  EXPECT_EQ(segment.scenes[2].StartTime, (TTimeCode{0, 0, 1, 5}));
  EXPECT_TRUE(Exists("t01_v001x003.m2v"));
  EXPECT_FALSE(Exists("t01_v001c001.m2v"));
  EXPECT_EQ(Read("t01_v001x003.m2v").size(), 4 * 100u);
  ASSERT_EQ(items_.videos.size(), 1u);
  EXPECT_EQ(items_.videos[0].cellId, -1);
  // The playback times of the three cells (10 frames each), added up.
  EXPECT_EQ(items_.videos[0].playbackTime, (TTimeCode{0, 0, 1, 5}));
  EXPECT_TRUE(log_.Warnings().empty()) << ::testing::PrintToString(log_.Warnings());
}

TEST_F(IfoDataTest, EveryCellIsASegmentInCellIdMode) {
  Demux({{1, 1, 0}, {1, 1, kVobuTicks}, {1, 2, 2 * kVobuTicks}, {2, 1, 3 * kVobuTicks}}, 0);
  ASSERT_EQ(trackList_.segments.size(), 3u);
  EXPECT_EQ(trackList_.segments[0].baseName.filename(), "t01_v001c001");
  EXPECT_EQ(trackList_.segments[1].baseName.filename(), "t01_v001c002");
  EXPECT_EQ(trackList_.segments[2].baseName.filename(), "t01_v002c001");
  // Two VOBUs of the same cell stay in one file.
  EXPECT_EQ(Read("t01_v001c001.m2v").size(), 200u);
  EXPECT_EQ(Read("t01_v001c002.m2v"), testing::Counting(100, 2));
  EXPECT_EQ(items_.videos.size(), 3u);
}

TEST_F(IfoDataTest, AnAudioStreamOfTheSecondSegmentOnlyGetsAFileThere) {
  Demux({{1, 1, 0}, {2, 1, kVobuTicks, true}}, 1);
  EXPECT_FALSE(Exists("t01_v001c001_80.ac3"));
  ASSERT_TRUE(Exists("t01_v002c001_80.ac3"));
  // The frame count and first access unit pointer are not part of the
  // stream.
  Bytes expected = {0x0B, 0x77};
  testing::Append(expected, testing::Counting(50));
  EXPECT_EQ(Read("t01_v002c001_80.ac3"), expected);
  ASSERT_EQ(items_.audios.size(), 1u);
  EXPECT_EQ(items_.audios[0].subStream, 0x80);
  EXPECT_TRUE(log_.Warnings().empty()) << ::testing::PrintToString(log_.Warnings());
}

TEST_F(IfoDataTest, EachAudioWriterLeavesItsPrivateHeaderOut) {
  struct Writer {
    std::uint8_t streamId;
    Bytes privateHeader;  // sub-stream number first, for private stream 1
    const char* file;
  };
  const Writer writers[] = {
      {0xBD, {0x80, 0x01, 0x00, 0x01}, "t01_v001c001_80.ac3"},
      {0xBD, {0x89, 0x01, 0x00, 0x01}, "t01_v001c001_89.dts"},
      {0xBD, {0xA0, 0x01, 0x00, 0x04, 0x00, 0x01, 0x80}, "t01_v001c001_a0.pcm"},
      {0xC1, {}, "t01_v001c001_c1.mpa"},
  };
  for (const Writer& writer : writers) {
    SCOPED_TRACE(writer.file);
    Bytes payload = writer.privateHeader;
    testing::Append(payload, testing::Counting(40, 7));
    Demux({{1, 1, 0, false,
            testing::ElementaryPacket(writer.streamId, 0x80, testing::TimeStampField(0), payload)}},
          1);
    EXPECT_EQ(Read(writer.file), testing::Counting(40, 7));
    ASSERT_FALSE(items_.audios.empty());
    EXPECT_EQ(items_.audios.back().file.filename(), writer.file);
    fs::remove_all(project_);
    fs::create_directories(project_);
  }
  // The LPCM file's format came from its private header: 16 bits, 48 kHz,
  // stereo.
  EXPECT_EQ(items_.audios[2].lpcm.bitsPerSample, 16);
  EXPECT_EQ(items_.audios[2].lpcm.sampleRate, 48000);
  EXPECT_EQ(items_.audios[2].lpcm.channels, 2);
}

TEST_F(IfoDataTest, AVobIdThatNeverReachesTheTrackListIsReported) {
  // CellID 0 names no cell: the segment is never entered.
  Demux({{1, 1, 0}, {7, 0, kVobuTicks}}, 1);
  EXPECT_EQ(log_.Warnings(), std::vector<std::string>{"VobID 7 was not found in Track Editor!"});
}

TEST_F(IfoDataTest, AnAbortedPassEntersNoSegment) {
  // Cancel comes while VobID 2's navigation pack is read, after it has
  // finished the segment of VobID 1.
  aborted_ = [this] { return !trackList_.segments.empty(); };
  Demux({{1, 1, 0}, {2, 1, kVobuTicks}, {3, 1, 2 * kVobuTicks}}, 1);
  // The segment of VobID 2 is never flushed, VobID 3 never read, and
  // nothing is reported missing.
  ASSERT_EQ(trackList_.segments.size(), 1u);
  EXPECT_EQ(trackList_.segments[0].vobId, 1);
  EXPECT_TRUE(log_.Warnings().empty());
}

struct RefusedMode {
  int menuMode;
  int titleMode;
  bool mainModeFlag;
  const char* named;  // the option the refusal names; empty when accepted
};

TEST(UnsupportedDemuxModeTest, ThePtsAndMainModesAreRefusedByName) {
  const RefusedMode cases[] = {
      {0, 0, false, ""},
      {1, 1, false, ""},
      {1, 3, false, ""},
      {4, 1, false, "MenuMode 4"},
      {1, 4, false, "TitleMode 4"},
      {1, 2, false, "TitleMode 2"},
      {1, 1, true, "Main mode"},
  };
  for (const RefusedMode& mode : cases) {
    SettingsRecord settings;
    settings.MenuMode = mode.menuMode;
    settings.TitleMode = mode.titleMode;
    const std::optional<std::string> refused = UnsupportedDemuxMode(settings, mode.mainModeFlag);
    SCOPED_TRACE(std::to_string(mode.menuMode) + "/" + std::to_string(mode.titleMode));
    if (*mode.named == '\0') {
      EXPECT_FALSE(refused.has_value());
    } else {
      ASSERT_TRUE(refused.has_value());
      EXPECT_NE(refused->find(mode.named), std::string::npos) << *refused;
    }
  }
}

}  // namespace
}  // namespace tarvella

// SPDX-License-Identifier: GPL-2.0-or-later
// The demultiplexing engine on hand-made VOB files: how navigation packs cut
// the set into segments and which files the segments get.

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <ostream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "audio/wave_lib.h"
#include "demux/close_conversions.h"
#include "demux/ifo_data.h"
#include "demux/recording_demux_sinks.h"
#include "engine/host_ports.h"
#include "engine/layer_options.h"
#include "ifo/recording_log.h"
#include "media/frame_rate.h"
#include "support/recording_host.h"
#include "support/scratch_folder.h"
#include "vob/pack_builder.h"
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
  // Further elementary packets after the video pack (PES packet bytes).
  Bytes extra = {};
  Bytes more = {};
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
    for (const Bytes& packet : {vobu.extra, vobu.more}) {
      if (!packet.empty()) {
        testing::Append(bytes, testing::Pack({packet}));
      }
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
    DemuxContext context{ifo_,
                         DemuxOptionsOf(settings_),
                         log_,
                         progress_,
                         HostDemuxMessages(host_),
                         project_,
                         aborted_,
                         scanners_,
                         trackList_,
                         items_,
                         palettes_,
                         subfolders_,
                         subpictureIndex_,
                         failures_,
                         closeHooks_,
                         false,
                         {}};
    context.segmentMetAgain = [this](std::uint16_t vobId, std::uint8_t cellId, const fs::path& file,
                                     bool continued) {
      metAgain_.push_back({vobId, cellId, file.filename().string(), continued});
    };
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
  HostProgress progress_{host_};
  std::function<bool()> aborted_;
  VobScannerRegistry scanners_;
  testing::RecordingTrackList trackList_;
  testing::RecordingItems items_;
  PgcPaletteList palettes_;
  TitleSubfolderLists subfolders_;
  SubpictureIndexFiles subpictureIndex_;
  OutputFailures failures_{log_};
  StreamCloseHooks closeHooks_;
  struct MetAgain {
    int vobId;
    int cellId;
    std::string file;
    bool continued;
    friend bool operator==(const MetAgain&, const MetAgain&) = default;
  };
  std::vector<MetAgain> metAgain_;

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

TEST_F(IfoDataTest, AnExtensionStartCodeInPlaceOfAPacketIsShownOnceAndLoggedPerPack) {
  const Bytes extension = testing::PesPacket(0xB5, Bytes(10, 0));
  Demux({{1, 1, 0, false, extension}, {1, 2, kVobuTicks, false, extension}}, 1);

  ASSERT_EQ(host_.messages.size(), 1u);
  EXPECT_EQ(host_.messages[0].text, "MPEG Extension start code");
  EXPECT_EQ(log_.Warnings(),
            (std::vector<std::string>{"MPEG Extension start code, Pack Number: 2",
                                      "MPEG Extension start code, Pack Number: 5"}));
  // Parsing went on: both cells made their segment.
  EXPECT_EQ(trackList_.segments.size(), 1u);
  EXPECT_TRUE(Exists("t01_v001x002.m2v"));
}

// A subpicture unit of sub-stream 0x20: its size and six counting bytes.
Bytes SubpictureUnitPacket(std::uint8_t first) {
  Bytes unit = {0x20, 0x00, 0x08};
  testing::Append(unit, testing::Counting(6, first));
  return testing::ElementaryPacket(0xBD, 0x80, testing::TimeStampField(0), unit);
}

class UnitOutputFolderTest : public IfoDataTest, public ::testing::WithParamInterface<bool> {};

// Whether a title's subpicture units are written whole with an index or one
// file each, every unit gets the same output folder, below its per-VobID
// folder, and that folder is listed for the title set.
TEST_P(UnitOutputFolderTest, IsThePerVobIdAndPerStreamFolderWhateverTitleMakeSupSays) {
  const bool titleMakeSup = GetParam();
  settings_.TitleMakeSup = titleMakeSup;
  Demux({{2, 1, 0, false, SubpictureUnitPacket(0)},
         {2, 2, kVobuTicks, false, SubpictureUnitPacket(100)}},
        0);

  const fs::path titles = project_ / "VTS_01" / "Titles";
  const std::vector<fs::path> folders = {titles / "t01_v002c001" / "SubStream_20",
                                         titles / "t01_v002c002" / "SubStream_20"};
  EXPECT_EQ(subfolders_.Of(1), (std::vector<std::string>{"t01_v002c001s", "t01_v002c002s"}));
  if (!titleMakeSup) {
    EXPECT_TRUE(subpictureIndex_.Files().empty());
    ASSERT_EQ(trackList_.units.size(), 2u);
    EXPECT_EQ(trackList_.units[0].file.parent_path(), folders[0]);
    EXPECT_EQ(trackList_.units[1].file.parent_path(), folders[1]);
    return;
  }
  ASSERT_EQ(subpictureIndex_.Files(),
            (std::vector<fs::path>{titles / "t01_v002c001.dat", titles / "t01_v002c002.dat"}));
  for (std::size_t segment = 0; segment < folders.size(); ++segment) {
    const std::vector<std::uint8_t> bytes =
        Read(subpictureIndex_.Files()[segment].filename().string());
    ASSERT_EQ(bytes.size(), SubpictureIndexRecord::kSize);
    std::array<std::uint8_t, SubpictureIndexRecord::kSize> raw{};
    std::copy(bytes.begin(), bytes.end(), raw.begin());
    const SubpictureIndexRecord record = SubpictureIndexRecord::Decode(raw);
    EXPECT_EQ(fs::path(subpictureIndex_.Text(record.folderHandle)), folders[segment]);
    EXPECT_EQ(subpictureIndex_.Text(record.nameHandle), subfolders_.Of(1)[segment]);
  }
}

INSTANTIATE_TEST_SUITE_P(TitleMakeSup, UnitOutputFolderTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& param) {
                           return param.param ? "WholeStreams" : "UnitFiles";
                         });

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

// An LPCM packet of stream 0xA0 in `format` (quantization in bits 7-6,
// channels - 1 in bits 2-0) with `size` sample bytes counting up from
// `first`.
Bytes LpcmPacket(std::uint8_t format, std::size_t size, std::uint8_t first) {
  Bytes payload = {0xA0, 0x01, 0x00, 0x04, 0x00, format, 0x80};
  testing::Append(payload, testing::Counting(size, first));
  return testing::ElementaryPacket(0xBD, 0x80, testing::TimeStampField(0), payload);
}

constexpr std::uint8_t k16BitStereo = 0x01;
constexpr std::uint8_t k20BitStereo = 0x41;
constexpr std::uint8_t k24BitStereo = 0x81;

struct LpcmCutCase {
  const char* name;
  // Per cell 1, 2, 3 of VobID 1: the format and size of its one LPCM
  // packet; size 0 for none.
  std::array<std::pair<std::uint8_t, std::size_t>, 3> packets;
  // The bytes of the stream in t01_v001c00N_a0.pcm, [from, to); none when
  // empty.
  std::array<std::pair<std::size_t, std::size_t>, 3> pcmBytes;
  std::vector<std::string> warnings;
};

class LpcmCutTest : public IfoDataTest, public ::testing::WithParamInterface<LpcmCutCase> {};

// CellID mode cuts a stream at every cell: each .pcm file holds whole sample
// groups, the bytes of an unfinished group going on at the start of the
// next cell's file, so that the files joined hold the stream.
TEST_P(LpcmCutTest, EveryPcmFileHoldsWholeSampleGroups) {
  const LpcmCutCase& test = GetParam();
  std::vector<VobuPlan> plan;
  std::uint8_t next = 0;
  Bytes stream;
  for (std::uint8_t cell = 1; cell <= 3; ++cell) {
    const auto [format, size] = test.packets[cell - 1];
    VobuPlan vobu{1, cell, (cell - 1u) * kVobuTicks};
    if (size > 0) {
      vobu.extra = LpcmPacket(format, size, next);
      testing::Append(stream, testing::Counting(size, next));
      next = static_cast<std::uint8_t>(next + size);
    }
    plan.push_back(vobu);
  }
  Demux(plan, 0);
  for (std::size_t cell = 1; cell <= 3; ++cell) {
    const std::string file = "t01_v001c00" + std::to_string(cell) + "_a0.pcm";
    SCOPED_TRACE(file);
    const auto [from, to] = test.pcmBytes[cell - 1];
    ASSERT_EQ(Exists(file), to > from);
    EXPECT_EQ(Read(file), Bytes(stream.begin() + static_cast<std::ptrdiff_t>(from),
                                stream.begin() + static_cast<std::ptrdiff_t>(to)));
  }
  EXPECT_EQ(log_.Warnings(), test.warnings);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LpcmCutTest,
    ::testing::Values(
        LpcmCutCase{"Bits24InsideAGroup",
                    {{{k24BitStereo, 18}, {k24BitStereo, 18}, {k24BitStereo, 12}}},
                    {{{0, 12}, {12, 36}, {36, 48}}},
                    {}},
        LpcmCutCase{"Bits20InsideAGroup",
                    {{{k20BitStereo, 13}, {k20BitStereo, 17}, {k20BitStereo, 10}}},
                    {{{0, 10}, {10, 30}, {30, 40}}},
                    {}},
        LpcmCutCase{"Bits16BetweenTheChannels",
                    {{{k16BitStereo, 6}, {k16BitStereo, 6}, {k16BitStereo, 4}}},
                    {{{0, 4}, {4, 12}, {12, 16}}},
                    {}},
        LpcmCutCase{"AnUnfinishedGroupAtTheEndIsLeftOut",
                    {{{k24BitStereo, 12}, {k24BitStereo, 12}, {k24BitStereo, 18}}},
                    {{{0, 12}, {12, 24}, {24, 36}}},
                    {"t01_v001c003_a0.pcm ends inside an LPCM sample group: 6 bytes left out."}},
        LpcmCutCase{"AnotherFormatDropsTheUnfinishedGroup",
                    {{{k24BitStereo, 18}, {k16BitStereo, 8}, {k16BitStereo, 4}}},
                    {{{0, 12}, {18, 26}, {26, 30}}},
                    {"t01_v001c001_a0.pcm is followed by another LPCM format inside a sample "
                     "group: 6 bytes left out."}},
        LpcmCutCase{"AStreamThatSkipsACellStartsAfresh",
                    {{{k24BitStereo, 18}, {0, 0}, {k24BitStereo, 12}}},
                    {{{0, 12}, {0, 0}, {18, 30}}},
                    {"t01_v001c001_a0.pcm ends inside an LPCM sample group: 6 bytes left out."}}),
    [](const ::testing::TestParamInfo<LpcmCutCase>& param) {
      return std::string(param.param.name);
    });

TEST_F(IfoDataTest, AnUnfinishedGroupGoesOnInTheSameFileInTheNextVobFile) {
  // The second VOB file goes on with the same cell.
  WriteVob(scratch_.path() / "VTS_01_2.VOB",
           {{1, 1, kVobuTicks, false, LpcmPacket(k24BitStereo, 18, 18)}});
  Demux({{1, 1, 0, false, LpcmPacket(k24BitStereo, 18, 0)}}, 0);
  EXPECT_EQ(Read("t01_v001c001_a0.pcm"), testing::Counting(36));
  EXPECT_TRUE(log_.Warnings().empty()) << ::testing::PrintToString(log_.Warnings());
}

struct MetAgainCase {
  const char* name;
  std::uint8_t laterFormat;  // of the LPCM packet when cell 1 is met again
  bool deletePcm;
  // The WAV files of cell 1 and their data sizes.
  std::vector<std::pair<std::string, std::size_t>> wavs;
  bool wavContinued;
};

class SegmentMetAgainTest : public IfoDataTest,
                            public ::testing::WithParamInterface<MetAgainCase> {};

// A damaged navigation pack, or interleaving, brings a cell back after
// another: its files go on, and no file written before is replaced.
TEST_P(SegmentMetAgainTest, NoFileWrittenBeforeIsReplaced) {
  const MetAgainCase& test = GetParam();
  settings_.DeletePCM = test.deletePcm;
  settings_.TitleMakeSup = false;  // a file per subpicture unit
  const CloseConversionSteps steps{
      .log = log_,
      .messages = HostDemuxMessages(host_),
      .deletePcm = test.deletePcm,
      .showStatus = {},
      .currentVideoSize = {},
      .supToBitmaps = {},
      .pcmToWav =
          [](const fs::path& pcm, const LpcmFormat& format, const WavTarget& target) {
            return ConvertPCMToWAV(pcm, target, format.bitsPerSample, format.channels,
                                   format.sampleRate);
          },
      .failures = &failures_};
  closeHooks_ = MakeCloseConversions(steps);
  Demux({{1, 1, 0, false, LpcmPacket(k16BitStereo, 8, 0), SubpictureUnitPacket(0)},
         {1, 2, kVobuTicks, false, LpcmPacket(k16BitStereo, 4, 8)},
         {1, 1, 2 * kVobuTicks, false, LpcmPacket(test.laterFormat, 12, 12),
          SubpictureUnitPacket(100)}},
        0);

  // The video of the cell's first and third VOBU.
  Bytes video = testing::Counting(100, 0);
  testing::Append(video, testing::Counting(100, 2));
  EXPECT_EQ(Read("t01_v001c001.m2v"), video);
  for (const auto& [wav, dataSize] : test.wavs) {
    SCOPED_TRACE(wav);
    ASSERT_TRUE(Exists(wav));
    EXPECT_EQ(ReadWAVHeader(project_ / "VTS_01" / "Titles" / wav).dataSize, dataSize);
  }
  EXPECT_EQ(ReadWAVHeader(project_ / "VTS_01" / "Titles" / "t01_v001c002_a0.wav").dataSize, 4u);
  EXPECT_TRUE(host_.messages.empty()) << "no WAV file is replaced";
  // Each subpicture unit keeps a file of its own.
  ASSERT_EQ(trackList_.units.size(), 2u);
  EXPECT_NE(trackList_.units[0].file, trackList_.units[1].file);
  for (const SubpictureUnitFile& unit : trackList_.units) {
    EXPECT_EQ(fs::file_size(unit.file), 8u) << unit.file;
  }
  const std::string unitFile = trackList_.units[1].file.filename().string();
  EXPECT_EQ(metAgain_, (std::vector<MetAgain>{{1, 1, "t01_v001c001.m2v", true},
                                              {1, 1, test.wavs.back().first, test.wavContinued},
                                              {1, 1, unitFile, false}}));
  const std::vector<std::string> warnings = log_.Warnings();
  ASSERT_EQ(warnings.size(), 3u) << ::testing::PrintToString(warnings);
  EXPECT_EQ(warnings[0], "Segment VOB ID: 1 - CELL ID: 1 met again: t01_v001c001.m2v continued.");
  EXPECT_EQ(warnings[1],
            std::string("Segment VOB ID: 1 - CELL ID: 1 met again: t01_v001c001_a0.pcm ") +
                (test.wavContinued ? "continued in " : "left alone: written to ") +
                test.wavs.back().first + ".");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SegmentMetAgainTest,
    ::testing::Values(
        MetAgainCase{"TheWavGoesOn", k16BitStereo, true, {{"t01_v001c001_a0.wav", 20}}, true},
        MetAgainCase{
            "TheWavGoesOnFromTheKeptPcm", k16BitStereo, false, {{"t01_v001c001_a0.wav", 20}}, true},
        MetAgainCase{"AnotherFormatGetsANumberedWav",
                     k24BitStereo,
                     true,
                     {{"t01_v001c001_a0.wav", 8}, {"t01_v001c001_a0_2.wav", 12}},
                     false}),
    [](const ::testing::TestParamInfo<MetAgainCase>& param) {
      return std::string(param.param.name);
    });

// Packets of sub-stream 0x20 for units cut over several packets: the first
// with a PTS and the unit's size, a continuation without one.
Bytes UnitStartPacket(std::uint16_t unitSize, std::size_t bytes, std::uint8_t first) {
  Bytes unit = {0x20, static_cast<std::uint8_t>(unitSize >> 8),
                static_cast<std::uint8_t>(unitSize & 0xFF)};
  testing::Append(unit, testing::Counting(bytes - 2, first));
  return testing::ElementaryPacket(0xBD, 0x80, testing::TimeStampField(0), unit);
}

Bytes UnitRestPacket(std::size_t bytes, std::uint8_t first) {
  Bytes unit = {0x20};
  testing::Append(unit, testing::Counting(bytes, first));
  return testing::ElementaryPacket(0xBD, 0x00, {}, unit);
}

// A unit's bytes as its file holds them: its size, then counting bytes.
Bytes UnitBytes(std::uint16_t unitSize, std::size_t bytes, std::uint8_t first) {
  Bytes unit = {static_cast<std::uint8_t>(unitSize >> 8),
                static_cast<std::uint8_t>(unitSize & 0xFF)};
  testing::Append(unit, testing::Counting(bytes - 2, first));
  return unit;
}

// The subpicture packets of a VOBU; empty ones are left out.
using VobuPackets = std::pair<Bytes, Bytes>;

struct UnitCarryCase {
  const char* name;
  // The subpicture packets of the one VOBU of VTS_01_1.VOB, and of
  // VTS_01_2.VOB, which goes on with the same cell, when there is one.
  VobuPackets firstFile;
  std::optional<VobuPackets> secondFile;
  // The files handed to the bitmap conversion, in order.
  std::vector<Bytes> converted;
};

void PrintTo(const UnitCarryCase& test, std::ostream* out) {
  *out << test.name;
}

class UnitCarryTest
    : public IfoDataTest,
      public ::testing::WithParamInterface<std::tuple<UnitCarryCase, int /*MemoryManager*/>> {};

// Every single-unit file is converted once, whole, whether its file is kept
// open or appended to packet by packet, and whether its unit is cut by the
// end of a VOB file or not; no .sup file stays.
TEST_P(UnitCarryTest, EveryUnitIsConvertedOnceWithAllItsBytes) {
  const auto& [test, memoryManager] = GetParam();
  settings_.TitleMakeSup = false;
  settings_.MemoryManager = memoryManager;
  std::vector<Bytes> converted;
  closeHooks_.convertSup = [&converted](const ClosedStreamFile& closed) {
    std::ifstream in(closed.fileName, std::ios::binary);
    converted.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    in.close();
    fs::remove(closed.fileName);
  };
  if (test.secondFile) {
    WriteVob(scratch_.path() / "VTS_01_2.VOB",
             {{1, 1, kVobuTicks, false, test.secondFile->first, test.secondFile->second}});
  }
  Demux({{1, 1, 0, false, test.firstFile.first, test.firstFile.second}}, 0);

  EXPECT_EQ(converted, test.converted);
  for (const auto& file : fs::recursive_directory_iterator(project_)) {
    EXPECT_NE(file.path().extension(), ".sup") << file.path();
  }
  EXPECT_TRUE(log_.Warnings().empty()) << ::testing::PrintToString(log_.Warnings());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UnitCarryTest,
    ::testing::Combine(
        ::testing::Values(UnitCarryCase{"AUnitInTwoPacketsOfOneFile",
                                        {UnitStartPacket(16, 8, 0), UnitRestPacket(8, 6)},
                                        std::nullopt,
                                        {UnitBytes(16, 16, 0)}},
                          UnitCarryCase{
                              "TheRestInTheNextFileGoesOnInTheSameFile",
                              {UnitStartPacket(16, 8, 0), {}},
                              VobuPackets{UnitRestPacket(8, 6), UnitStartPacket(8, 8, 100)},
                              {UnitBytes(16, 16, 0), UnitBytes(8, 8, 100)}},
                          UnitCarryCase{"AUnitWhoseRestNeverComesIsConvertedAtTheEndOfThePass",
                                        {UnitStartPacket(16, 8, 0), {}},
                                        VobuPackets{},
                                        {UnitBytes(16, 8, 0)}},
                          UnitCarryCase{"ANewUnitEndsTheUnitWhoseRestNeverCame",
                                        {UnitStartPacket(16, 8, 0), {}},
                                        VobuPackets{UnitStartPacket(8, 8, 100), {}},
                                        {UnitBytes(16, 8, 0), UnitBytes(8, 8, 100)}},
                          // Nothing is left to continue: the stray packet is dropped.
                          UnitCarryCase{"ACompleteUnitEndsWithItsFile",
                                        {UnitStartPacket(8, 8, 0), {}},
                                        VobuPackets{UnitRestPacket(8, 6), {}},
                                        {UnitBytes(8, 8, 0)}}),
        ::testing::Values(1, 2)),
    [](const ::testing::TestParamInfo<std::tuple<UnitCarryCase, int>>& param) {
      return std::string(std::get<0>(param.param).name) + "_MemoryManager" +
             std::to_string(std::get<1>(param.param));
    });

}  // namespace
}  // namespace tarvella

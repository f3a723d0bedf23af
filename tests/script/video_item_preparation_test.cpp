// SPDX-License-Identifier: GPL-2.0-or-later
// The video items prepared from their streams: stills, analysis, sequence
// end, Cancel and slide shows.

#include "script/video_item_preparation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "audio/ac3_dts_fixtures.h"
#include "ifo/recording_log.h"
#include "project/stream_file_names.h"
#include "support/scratch_folder.h"
#include "video/m2v_builder.h"
#include "video/still_videos.h"

namespace tarvella {
namespace {

namespace fs = std::filesystem;
using testing::M2VBuilder;

// CountingProgress keeps the last SetPosition pair and every status text. Pump runs onPump when
// one is set, which lets a test act while preparation is running, for example by raising the
// cancel flag.
class CountingProgress final : public ProgressPort {
 public:
  void SetPosition(std::int64_t position, std::int64_t maximum) override {
    last = {position, maximum};
  }
  void SetStatus(StatusField, std::string_view text) override { statuses.emplace_back(text); }
  void Pump() override {
    if (onPump) {
      onPump();
    }
  }

  std::pair<std::int64_t, std::int64_t> last;
  std::vector<std::string> statuses;
  std::function<void()> onPump;
};

// `pictures` frame pictures, an I picture and P pictures, in one GOP.
M2VBuilder::Bytes Video(int pictures, std::uint32_t gopSeconds = 0,
                        const testing::M2VSequence& sequence = {}) {
  // The GOP time code carries gopSeconds. Picture type 1 (I) comes first and type 2 (P) for the
  // rest, each with its index as temporal reference.
  M2VBuilder builder;
  builder.SequenceHeader(sequence).SequenceExtension().Gop(0, 0, gopSeconds, 0);
  for (int picture = 0; picture < pictures; ++picture) {
    builder.Picture(picture == 0 ? 1 : 2, static_cast<std::uint32_t>(picture));
  }
  return builder.Take();
}

M2VBuilder::Bytes Still() {
  return M2VBuilder().SequenceHeader().SequenceExtension().Gop().Picture(1, 0).SequenceEnd().Take();
}

class VideoItemPreparationTest : public ::testing::Test {
 protected:
  // An item as the demultiplexer adds it for a PAL 4:3 title whose
  // attributes allow pan-scan.
  TVideoItem& Add(const std::string& name, const M2VBuilder::Bytes& stream,
                  TTimeCode playbackTime = {0, 0, 1, 0}) {
    // The stream is written into the scratch folder. The item is named by the file's stem, so
    // "t01_v001c002.m2v" becomes "t01_v001c002".
    const fs::path file = scratch.path() / name;
    M2VBuilder::Write(file, stream);
    TVideoItem item;
    item.name = file.stem().string();
    item.file = file;
    item.resolution = 1;
    item.width = 720;
    item.height = 576;
    item.encodeType = "MPEG 2";
    // Code 4 matches 720 x 576 in PictureSizeCode. The pan-scan aspect text lets tests see whether
    // analysis replaces it.
    item.sizeCode = 4;
    item.aspectRatio = "4 : 3 (Pan-scan)";
    item.averageBitRate = 6000000;
    item.minimumBitRate = 4000000;
    item.startTime = {0, 0, 0, 0};
    // endTime holds the recorded playback time. When analysis is off or fails it is read as a
    // duration: 6 seconds ends at 5;24.
    item.endTime = playbackTime;
    item.titleSetNumber = 1;
    item.domainKey = 1;
    store.VideoItems().push_back(item);
    return store.VideoItems().back();
  }

  bool Prepare() { return PrepareVideoItems(store, tracks, options, ports); }

  bool Logged(const std::string& text) const {
    const auto texts = log.Texts();
    return std::find(texts.begin(), texts.end(), text) != texts.end();
  }

  testing::ScratchFolder scratch;
  testing::RecordingLog log;
  CountingProgress progress;
  bool cancelled = false;
  // The store logs to log and works at 25 fps.
  DataItemStore store{log, DataItemContext{25.0, false}};
  TrackList tracks;
  // By default analysis is on, no sequence end is added, the rate is 25, and slide-show log lines
  // use colour 0x123456, which a test checks.
  DataPreparationOptions options{.videoProcess = true,
                                 .addSequenceEnd = false,
                                 .correctAC3Header = true,
                                 .frameRate = 25.0,
                                 .slideShowColour = 0x123456};
  DataPreparationPorts ports{.log = log,
                             .progress = progress,
                             .cancelled = [this] { return cancelled; },
                             .video = {},
                             .fileDone = {}};
};

// The GOP's 2 seconds become the start time. Ten frames at 25 fps end at 2;09, that is start plus
// 10 frames less one. The log's duration shows those 10 frames after the dot, and progress ends at
// 1 of 1.
TEST_F(VideoItemPreparationTest, VideoTakesTimesAndAspectFromItsStream) {
  const fs::path file = Add("t01_v001c002.m2v", Video(10, 2)).file;
  ASSERT_TRUE(Prepare());
  const TVideoItem& item = store.VideoItems()[0];
  EXPECT_EQ(item.startTime, (TTimeCode{0, 0, 2, 0}));
  EXPECT_EQ(item.endTime, (TTimeCode{0, 0, 2, 9}));
  EXPECT_FALSE(item.still);
  EXPECT_EQ(item.encodeType, "MPEG 2");
  // The stream has no pan-scan window: the pan-scan the title set allows
  // does not describe this file.
  EXPECT_EQ(item.aspectRatio, "4 : 3");
  EXPECT_EQ(item.displayFormatCode, 2);
  EXPECT_EQ(item.bitrateType, 0);
  EXPECT_EQ(log.Texts(),
            (std::vector<std::string>{
                "Prepare data for file: " + file.string(),
                "Format: MPEG2 / Type: Video / Aspect ratio: 4 : 3 / Duration: 00:00:00.10"}));
  EXPECT_EQ(progress.statuses.front(), "Import data from file: " + file.string());
  EXPECT_EQ(progress.last, (std::pair<std::int64_t, std::int64_t>{1, 1}));
}

// The display extension 540 x 576 makes the first stream pan-scan, code 3. Aspect code 3 gives 16
// : 9, code 1. The MPEG-1 stream gives 4 : 3, "MPEG 1" and a rate of 1856000.
TEST_F(VideoItemPreparationTest, PanScanWideAndMpeg1Streams) {
  M2VBuilder panScan;
  panScan.SequenceHeader().SequenceExtension().DisplayExtension(540, 576).Gop().Picture(1, 0);
  panScan.Picture(2, 1);
  testing::M2VSequence wide;
  wide.aspect = 3;
  M2VBuilder mpeg1;
  mpeg1.SequenceHeader().Gop().Mpeg1Picture(1, 0).Mpeg1Picture(2, 1);
  Add("pan.m2v", panScan.Take());
  Add("wide.m2v", Video(2, 0, wide));
  Add("mpeg1.m2v", mpeg1.Take());
  ASSERT_TRUE(Prepare());

  const struct {
    const char* aspect;
    int code;
    const char* encodeType;
    std::int64_t average;
  } expected[] = {
      {"4 : 3 (Pan-scan)", 3, "MPEG 2", 6000000},
      {"16 : 9", 1, "MPEG 2", 6000000},
      {"4 : 3", 2, "MPEG 1", 1856000},
  };
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    SCOPED_TRACE(store.VideoItems()[i].name);
    EXPECT_EQ(store.VideoItems()[i].aspectRatio, expected[i].aspect);
    EXPECT_EQ(store.VideoItems()[i].displayFormatCode, expected[i].code);
    EXPECT_EQ(store.VideoItems()[i].encodeType, expected[i].encodeType);
    EXPECT_EQ(store.VideoItems()[i].averageBitRate, expected[i].average);
  }
  EXPECT_TRUE(
      Logged("Format: MPEG2 / Type: Video / Aspect ratio: 4 : 3 Pan-scan / Duration: "
             "00:00:00.02"));
}

// One frame in the stream and a recorded time of one frame make a still. Its times become zero and
// its file size stays the same. The video alone ends in the 00 00 01 B7 end code, and
// "SEQUENCE_END code was added." is logged exactly once.
TEST_F(VideoItemPreparationTest, AStillStartsAtZeroAndGetsNoSequenceEnd) {
  options.addSequenceEnd = true;
  M2VBuilder oneFrame;
  oneFrame.SequenceHeader().SequenceExtension().Gop(0, 0, 3, 0).Picture(1, 0);
  const fs::path still = Add("still.m2v", oneFrame.Take(), {0, 0, 0, 1}).file;
  const fs::path video = Add("video.m2v", Video(3)).file;
  const auto stillSize = fs::file_size(still);
  ASSERT_TRUE(Prepare());

  const TVideoItem& item = store.VideoItems()[0];
  EXPECT_TRUE(item.still);
  EXPECT_EQ(item.startTime, TTimeCode{});
  EXPECT_EQ(item.endTime, TTimeCode{});
  EXPECT_EQ(fs::file_size(still), stillSize);
  EXPECT_TRUE(Logged("Format: MPEG2 / Type: Still / Aspect ratio: 4 : 3"));

  const auto bytes = testing::ReadFile(video);
  ASSERT_GE(bytes.size(), 4u);
  EXPECT_EQ(std::vector<std::uint8_t>(bytes.end() - 4, bytes.end()),
            (std::vector<std::uint8_t>{0, 0, 1, 0xB7}));
  const auto texts = log.Texts();
  EXPECT_EQ(std::count(texts.begin(), texts.end(), "SEQUENCE_END code was added."), 1);
}

// Without analysis the recorded facts stay, and the pan-scan text gives code 3. A recorded 6
// seconds ends at 5;24, and a one-frame time makes a still.
TEST_F(VideoItemPreparationTest, WithoutAnalysisTheRecordedFactsStay) {
  options.videoProcess = false;
  Add("t01_v001c001.m2v", Video(10), {0, 0, 6, 0});
  Add("t01_v002c001.m2v", Video(10), {0, 0, 0, 1});
  ASSERT_TRUE(Prepare());
  const TVideoItem& video = store.VideoItems()[0];
  EXPECT_EQ(video.encodeType, "MPEG 2");
  EXPECT_EQ(video.averageBitRate, 6000000);
  EXPECT_EQ(video.aspectRatio, "4 : 3 (Pan-scan)");
  EXPECT_EQ(video.displayFormatCode, 3);
  EXPECT_EQ(video.endTime, (TTimeCode{0, 0, 5, 24}));
  // A recorded playback time of one frame makes a still.
  EXPECT_TRUE(store.VideoItems()[1].still);
  EXPECT_EQ(store.VideoItems()[1].endTime, TTimeCode{});
}

// Cancel is raised during the first item, so the second is never prepared. Its end time still
// comes from its recorded 4 seconds, giving 3;24.
TEST_F(VideoItemPreparationTest, CancelStopsBetweenItemsAndTheRestKeepTrueEndTimes) {
  Add("first.m2v", Video(10));
  const fs::path second = Add("second.m2v", Video(10), {0, 0, 4, 0}).file;
  progress.onPump = [this] { cancelled = true; };
  EXPECT_FALSE(Prepare());
  EXPECT_FALSE(Logged("Prepare data for file: " + second.string()));
  EXPECT_EQ(store.VideoItems()[1].endTime, (TTimeCode{0, 0, 3, 24}));
}

// The empty file gives one warning that starts with its path and ": ". Its end time comes from the
// recorded 2 seconds, giving 1;24. The next file's 5 frames end at 0;04.
TEST_F(VideoItemPreparationTest, AFileThatCannotBeReadIsReportedAndPassedOver) {
  TVideoItem& item = Add("empty.m2v", {}, {0, 0, 2, 0});
  const fs::path file = item.file;
  Add("video.m2v", Video(5));
  ASSERT_TRUE(Prepare());
  ASSERT_EQ(log.Warnings().size(), 1u);
  EXPECT_EQ(log.Warnings()[0].rfind(file.string() + ": ", 0), 0u);
  EXPECT_EQ(store.VideoItems()[0].endTime, (TTimeCode{0, 0, 1, 24}));
  EXPECT_EQ(store.VideoItems()[1].endTime, (TTimeCode{0, 0, 0, 4}));
}

class SlideShowPreparationTest : public VideoItemPreparationTest {
 protected:
  // Three stills, each closed by a sequence end code, in one file.
  fs::path AddSlideShow() {
    M2VBuilder::Bytes joined;
    for (int still = 0; still < 3; ++still) {
      const auto bytes = Still();
      joined.insert(joined.end(), bytes.begin(), bytes.end());
    }
    return Add("t01_v004c001.m2v", joined).file;
  }

  // `.times` records: a duration and a CellID each.
  static void WriteTimes(const fs::path& video, const std::vector<TTimeCode>& durations) {
    M2VBuilder::Bytes bytes;
    std::uint8_t cell = 1;
    for (const TTimeCode& duration : durations) {
      bytes.insert(bytes.end(), {duration.Hours, duration.Minutes, duration.Seconds,
                                 duration.Frames, cell++, 0, 0, 0});
    }
    M2VBuilder::Write(StillDurationsFile(video), bytes);
  }

  void AddTrack(const std::string& name) {
    Track track;
    track.name = name;
    tracks.Append(track);
  }
};

// There are three stills but two durations, so the third lasts the default 10 seconds. Ends are
// duration less one frame: 2;24, 4;24 and 9;24. The slide show accumulates starts of 0, 3 and 8
// seconds, and the third has cell 0. Both helper files are removed afterwards.
TEST_F(SlideShowPreparationTest, StillsAreCutOutAndAMissingDurationGetsTheDefault) {
  const fs::path video = AddSlideShow();
  AddTrack("t01_v004c001-t");
  WriteTimes(video, {{0, 0, 3, 0}, {0, 0, 5, 0}});
  ASSERT_TRUE(Prepare());

  ASSERT_EQ(store.VideoItems().size(), 3u);
  const TTimeCode ends[] = {{0, 0, 2, 24}, {0, 0, 4, 24}, {0, 0, 9, 24}};
  for (std::size_t piece = 1; piece <= 3; ++piece) {
    const TVideoItem& still = store.VideoItems()[piece - 1];
    SCOPED_TRACE(still.name);
    EXPECT_EQ(still.file, StillPieceFile(video, piece));
    EXPECT_TRUE(fs::exists(still.file));
    EXPECT_EQ(still.name, "t01_v004c001_000" + std::to_string(piece));
    EXPECT_TRUE(still.still);
    EXPECT_TRUE(still.isEncoded);
    EXPECT_EQ(still.startTime, TTimeCode{});
    EXPECT_EQ(still.endTime, ends[piece - 1]);
    EXPECT_EQ(still.titleSetNumber, 1);
  }
  ASSERT_EQ(store.SlideShows().size(), 1u);
  EXPECT_EQ(store.SlideShows()[0],
            (SlideShow{"t01_v004c001-t",
                       {{"t01_v004c001_0001", {0, 0, 0, 0}, {0, 0, 3, 0}, 1},
                        {"t01_v004c001_0002", {0, 0, 3, 0}, {0, 0, 5, 0}, 2},
                        {"t01_v004c001_0003", {0, 0, 8, 0}, {0, 0, 10, 0}, 0}}}));
  EXPECT_EQ(log.Warnings(),
            std::vector<std::string>{"The slide show " + video.string() +
                                     " has 3 stills but 2 still durations; a still without one "
                                     "lasts 10 seconds."});
  EXPECT_TRUE(Logged("Main Slide Show list file: t01_v004c001.m2v"));
  EXPECT_TRUE(Logged("Found Slide Show file: t01_v004c001_0003.m2v"));
  const auto found = std::find_if(log.lines.begin(), log.lines.end(), [](const auto& line) {
    return line.text.starts_with("Found Slide Show file: ");
  });
  ASSERT_NE(found, log.lines.end());
  EXPECT_EQ(found->colour, 0x123456u);
  EXPECT_FALSE(fs::exists(StillPositionsFile(video)));
  EXPECT_FALSE(fs::exists(StillDurationsFile(video)));
}

// The fourth duration is never read: the third still keeps 3 seconds, and one mismatch warning is
// still logged.
TEST_F(SlideShowPreparationTest, MoreDurationsThanStillsAreNotReadPastTheStills) {
  const fs::path video = AddSlideShow();
  AddTrack("t01_v004c001-t");
  WriteTimes(video, {{0, 0, 1, 0}, {0, 0, 2, 0}, {0, 0, 3, 0}, {0, 0, 4, 0}});
  ASSERT_TRUE(Prepare());
  ASSERT_EQ(store.SlideShows().size(), 1u);
  ASSERT_EQ(store.SlideShows()[0].stills.size(), 3u);
  EXPECT_EQ(store.SlideShows()[0].stills[2].duration, (TTimeCode{0, 0, 3, 0}));
  EXPECT_EQ(log.Warnings().size(), 1u);
}

// No track is named "t01_v004c001-t", so the file stays one item that is not a still and has no
// pieces. Its durations file is still removed.
TEST_F(SlideShowPreparationTest, WithoutATrackTheFileIsNotCut) {
  const fs::path video = AddSlideShow();
  WriteTimes(video, {{0, 0, 3, 0}});
  ASSERT_TRUE(Prepare());
  ASSERT_EQ(store.VideoItems().size(), 1u);
  EXPECT_EQ(store.VideoItems()[0].file, video);
  EXPECT_FALSE(store.VideoItems()[0].still);
  EXPECT_FALSE(fs::exists(StillPieceFile(video, 1)));
  EXPECT_FALSE(fs::exists(StillDurationsFile(video)));
  EXPECT_TRUE(store.SlideShows().empty());
}

}  // namespace
}  // namespace tarvella

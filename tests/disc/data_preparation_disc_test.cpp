// SPDX-License-Identifier: GPL-2.0-or-later
// The video and audio items of demultiplexed test discs, prepared for the
// script, against what ffprobe reads in the same files.

#include "engine/data_preparation_step.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "audio/ac3_frames.h"
#include "disc/test_discs.h"
#include "engine/domain_demux.h"
#include "engine/engine.h"
#include "engine/run_data.h"
#include "media/frame_rate.h"
#include "platform/memory_settings_store.h"
#include "support/fake_drive_roots.h"
#include "support/ffprobe_stream.h"
#include "support/file_text.h"
#include "support/recording_host.h"
#include "support/scratch_folder.h"
#include "video/element_records.h"
#include "video/video_analysis.h"
#include "video/video_info_record.h"

namespace tarvella::testing {
namespace {

namespace fs = std::filesystem;

// The frames an item lasts by its time codes, which count 25 or 30 frames
// a second.
long long FramesOf(TTimeCode start, TTimeCode end, double frameRate) {
  const double timeCodeRate = IsPalRate(frameRate) ? 25.0 : 30.0;
  return static_cast<long long>(TimeCodeToFrames(end, timeCodeRate)) -
         static_cast<long long>(TimeCodeToFrames(start, timeCodeRate)) + 1;
}

class DataPreparationDiscTest : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override { savedRate_ = DefaultFrameRate(); }
  void TearDown() override { SetDefaultFrameRate(savedRate_); }

  // Demultiplexes every domain of the disc into the scratch folder.
  void Demux(const std::string& name) { DemuxFolder(TestDiscFolder(name)); }

  void DemuxFolder(const fs::path& disc) {
    engine.LoadSettings();
    ASSERT_TRUE(engine.OpenDisc(disc / "VIDEO_TS.IFO"));
    engine.Settings().SetFolder = 0;
    engine.Settings().LastOpenProjectPath = scratch.path().string();
    run.items.SetContext(DataItemContext{.frameRate = DefaultFrameRate(), .dropFrame = false});
    for (int entry = 0; entry < static_cast<int>(engine.Ifo().Count()); ++entry) {
      ASSERT_TRUE(DemuxDomain(engine, run, entry, VobDomain::Menus));
      if (entry > 0) {
        ASSERT_TRUE(DemuxDomain(engine, run, entry, VobDomain::Titles));
      }
    }
  }

  // Captions start with the time of day.
  bool Logged(const std::string& text) {
    for (const LogLine& line : engine.Log().Lines()) {
      if (line.caption.ends_with(text)) {
        return true;
      }
    }
    return false;
  }

  ScratchFolder scratch;
  RecordingHost host;
  MemorySettingsStore store;
  FakeDriveRoots roots;
  Engine engine{host, store, roots, {}};
  RunData run{engine.Log(), DataItemContext{.frameRate = DefaultFrameRate(), .dropFrame = false}};

 private:
  double savedRate_ = 0.0;
};

void ExpectVideoAgrees(const TVideoItem& item, double frameRate) {
  SCOPED_TRACE(item.file.string());
  const nlohmann::json stream = FfprobeFirstStream(item.file, true);
  EXPECT_EQ(item.width, stream.value("width", 0));
  EXPECT_EQ(item.height, stream.value("height", 0));
  const double rate = FfprobeRate(stream.value("r_frame_rate", "0/1"));
  EXPECT_EQ(item.resolution, std::lround(rate) == 25 ? 1 : 0) << rate;
  const std::string aspect = stream.value("display_aspect_ratio", "");
  EXPECT_EQ(item.aspectRatio.substr(0, item.aspectRatio.find(" (")),
            aspect == "16:9" ? "16 : 9" : "4 : 3");
  const long long frames = std::llround(FfprobeNumber(stream, "nb_read_frames"));
  if (item.still) {
    EXPECT_EQ(frames, 1);
  } else {
    EXPECT_EQ(FramesOf(item.startTime, item.endTime, frameRate), frames);
  }
}

// The channels the item stands for: an AC-3 item keeps its coding mode.
int ChannelCountOf(const TAudioItem& item) {
  if (item.audioType == AudioItemType::Ac3) {
    return static_cast<int>(AC3FullRangeChannels(static_cast<unsigned>(item.channels))) +
           (item.lfeOn ? 1 : 0);
  }
  return item.channels;
}

void ExpectAudioAgrees(const TAudioItem& item, double frameRate) {
  SCOPED_TRACE(item.file.string());
  const nlohmann::json stream = FfprobeFirstStream(item.file, false);
  EXPECT_EQ(ChannelCountOf(item), stream.value("channels", 0));
  const double bitRate = FfprobeNumber(stream, "bit_rate");
  if (item.audioType == AudioItemType::Dts) {
    // ffprobe gives the nominal rate of the header's code (768 kbit/s);
    // the frames of a DVD stream carry 754.5 kbit/s.
    EXPECT_NEAR(static_cast<double>(item.bitRate), bitRate, bitRate * 0.02);
  } else {
    EXPECT_EQ(static_cast<double>(item.bitRate), bitRate);
  }
  if (item.audioType == AudioItemType::Pcm) {
    EXPECT_EQ(item.samplingRate * 1000, std::lround(FfprobeNumber(stream, "sample_rate")));
    EXPECT_EQ(item.quantization, stream.value("bits_per_sample", 0));
  }
  const double timeCodeRate = IsPalRate(frameRate) ? 25.0 : 30.0;
  const double seconds = FfprobeNumber(stream, "duration");
  const double frames = IsPalRate(frameRate) ? seconds * 25.0 : seconds * 29.97;
  // One frame either way: the time codes count whole frames.
  EXPECT_NEAR(static_cast<double>(FramesOf(item.startTime, item.endTime, frameRate)), frames, 1.0)
      << seconds << " s at " << timeCodeRate;
}

TEST_P(DataPreparationDiscTest, PreparedItemsAgreeWithFfprobe) {
  Demux(GetParam());
  ASSERT_FALSE(run.items.VideoItems().empty());
  PrepareScriptData(engine, run);
  EXPECT_TRUE(run.items.Prepared());
  EXPECT_TRUE(Logged("Starting data format extraction ..."));
  EXPECT_TRUE(Logged("Finishing data format extraction."));
  const double frameRate = DefaultFrameRate();
  for (const TVideoItem& item : run.items.VideoItems()) {
    ExpectVideoAgrees(item, frameRate);
  }
  for (const TAudioItem& item : run.items.AudioItems()) {
    ExpectAudioAgrees(item, frameRate);
  }
}

// Each cache the demultiplexer left holds what a walk of the finished video
// file finds: the header of a walk without any cache, the element records
// of the cache a walk of a copy writes.
void ExpectCachesEqualTheWalks(const fs::path& project, const fs::path& copies) {
  int videos = 0;
  for (const auto& entry : fs::recursive_directory_iterator(project)) {
    if (entry.path().extension() != ".m2v") {
      continue;
    }
    ++videos;
    const fs::path cache = VideoCacheFile(entry.path());
    ASSERT_TRUE(fs::exists(cache)) << entry.path();
    EXPECT_EQ(ReadVnfHeader(cache), AnalyseVideoWithoutCache(entry.path())) << entry.path();
    const fs::path copy = copies / entry.path().filename();
    fs::create_directories(copies);
    fs::copy_file(entry.path(), copy, fs::copy_options::overwrite_existing);
    AnalyseVideo(copy);
    const bool sameElements = FileText(cache).substr(kVideoInfoRecordSize) ==
                              FileText(VideoCacheFile(copy)).substr(kVideoInfoRecordSize);
    EXPECT_TRUE(sameElements) << entry.path();
  }
  EXPECT_GT(videos, 0);
}

// Video files are analysed while they are written, so that the preparation
// only reads the caches.
TEST_P(DataPreparationDiscTest, CachesWrittenWhileDemultiplexingEqualTheWalks) {
  Demux(GetParam());
  ScratchFolder copies;
  ExpectCachesEqualTheWalks(scratch.path(), copies.path());
}

INSTANTIATE_TEST_SUITE_P(TestDiscs, DataPreparationDiscTest,
                         ::testing::Values("pal_4x3", "ntsc_16x9", "audio_formats"));

// A title whose VOB set is cut in two: the video file is closed at the end of
// the first VOB file and appended to from the second, and its analysis goes
// on across.
TEST_F(DataPreparationDiscTest, CacheFollowsTheVideoFileAcrossVobFiles) {
  constexpr std::size_t kSector = 2048;
  const fs::path disc = TestDiscFolder("pal_4x3");
  const fs::path copy = scratch.path() / "source" / "VIDEO_TS";
  fs::create_directories(copy);
  fs::copy(disc, copy, fs::copy_options::recursive);
  const std::string vob = FileText(disc / "VTS_01_1.VOB");
  const std::size_t cut = vob.size() / kSector / 2 * kSector;
  std::ofstream(copy / "VTS_01_1.VOB", std::ios::binary) << vob.substr(0, cut);
  std::ofstream(copy / "VTS_01_2.VOB", std::ios::binary) << vob.substr(cut);

  DemuxFolder(copy);
  fs::remove_all(scratch.path() / "source");
  ScratchFolder copies;
  ExpectCachesEqualTheWalks(scratch.path(), copies.path());
}

}  // namespace
}  // namespace tarvella::testing

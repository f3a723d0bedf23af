// The video and audio items of demultiplexed test discs, prepared for the
// script, against what ffprobe reads in the same files.

#include "engine/data_preparation_step.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdint>
#include <filesystem>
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
#include "support/recording_host.h"
#include "support/scratch_folder.h"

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
  void Demux(const std::string& name) {
    const fs::path disc = TestDiscFolder(name);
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

INSTANTIATE_TEST_SUITE_P(TestDiscs, DataPreparationDiscTest,
                         ::testing::Values("pal_4x3", "ntsc_16x9", "audio_formats"));

}  // namespace
}  // namespace tarvella::testing

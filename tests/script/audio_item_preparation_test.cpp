// SPDX-License-Identifier: GPL-2.0-or-later
// The audio items prepared from their files: AC-3 start correction,
// durations and attributes of AC-3, DTS, WAV and MPEG audio.

#include "script/audio_item_preparation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "audio/ac3_dts_fixtures.h"
#include "audio/mpa_test_frames.h"
#include "audio/wav_header.h"
#include "ifo/recording_log.h"
#include "support/scratch_folder.h"

namespace tarvella {
namespace {

namespace fs = std::filesystem;
using testing::Bytes;

class QuietProgress final : public ProgressPort {
 public:
  void SetPosition(std::int64_t, std::int64_t) override {}
  void SetStatus(StatusField, std::string_view text) override { status = std::string(text); }
  void Pump() override {}

  std::string status;
};

class AudioItemPreparationTest : public ::testing::Test {
 protected:
  TAudioItem& Add(const std::string& name, const Bytes& bytes, AudioItemType type, int channels) {
    const fs::path file = scratch.path() / name;
    testing::WriteFile(file, bytes);
    TAudioItem item;
    item.name = file.stem().string();
    item.file = file;
    item.audioType = type;
    item.channels = channels;
    item.startTime = {0, 0, 1, 0};
    item.endTime = item.startTime;
    store.AudioItems().push_back(item);
    return store.AudioItems().back();
  }

  bool Logged(const std::string& text) const {
    const auto texts = log.Texts();
    return std::find(texts.begin(), texts.end(), text) != texts.end();
  }

  bool Prepare() { return PrepareAudioItems(store, options, ports); }

  testing::ScratchFolder scratch;
  testing::RecordingLog log;
  QuietProgress progress;
  bool cancelled = false;
  DataItemStore store{log, DataItemContext{25.0, false}};
  DataPreparationOptions options{.videoProcess = true,
                                 .addSequenceEnd = false,
                                 .correctAC3Header = true,
                                 .frameRate = 25.0,
                                 .slideShowColour = colours::kNavy};
  DataPreparationPorts ports{.log = log,
                             .progress = progress,
                             .cancelled = [this] { return cancelled; },
                             .video = {},
                             .fileDone = {}};
};

TEST_F(AudioItemPreparationTest, Ac3FileIsCorrectedAndDescribedByItsFirstFrame) {
  // 3/2 with LFE at 448 kbit/s: 25 frames of 1792 bytes are 0.8 s, after
  // five bytes that belong to no frame.
  Bytes bytes = {1, 2, 3, 4, 5};
  const Bytes frames = testing::Frames(
      testing::Ac3HeaderBytes({.fscod = 0, .frmsizecod = 30, .bsmod = 2, .acmod = 7, .lfeon = 1}),
      1792, 25);
  bytes.insert(bytes.end(), frames.begin(), frames.end());
  const fs::path file = Add("t01_v001c001_80.ac3", bytes, AudioItemType::Ac3, 0).file;
  ASSERT_TRUE(Prepare());

  const TAudioItem& item = store.AudioItems()[0];
  EXPECT_EQ(fs::file_size(file), frames.size());
  EXPECT_EQ(item.channels, 7);
  EXPECT_EQ(item.bitRate, 448000);
  EXPECT_EQ(item.bsmod, 2);
  EXPECT_TRUE(item.lfeOn);
  EXPECT_EQ(item.endTime, (TTimeCode{0, 0, 1, 19}));
  EXPECT_EQ(log.Texts(), (std::vector<std::string>{
                             "Prepare data for file: " + file.string(),
                             "Correct AC3 Header for file: " + file.string(),
                             "Type: AC3 / Time: 00:00:00.20 / Channels: 3 : 2 / Bit rate: 448 Kbps",
                         }));
  EXPECT_EQ(log.lines[1].category, LogCategory::Warning);
  EXPECT_EQ(progress.status, "Import data from file: " + file.string());
}

TEST_F(AudioItemPreparationTest, Ac3CorrectionOnlyWhenAsked) {
  options.correctAC3Header = false;
  Bytes bytes = {1, 2, 3, 4, 5};
  const Bytes frames = testing::Frames(testing::Ac3HeaderBytes({}), 1792, 2);
  bytes.insert(bytes.end(), frames.begin(), frames.end());
  const fs::path file = Add("a.ac3", bytes, AudioItemType::Ac3, 0).file;
  ASSERT_TRUE(Prepare());
  EXPECT_EQ(fs::file_size(file), bytes.size());
  EXPECT_TRUE(log.Warnings().empty());
}

TEST_F(AudioItemPreparationTest, DtsFileGivesItsArrangementAndItsChannelsWin) {
  // C + L + R + SL + SR with LFE, 754.5 kbit/s: 50 frames of 512 samples.
  const fs::path file =
      Add("a_89.dts", testing::Frames(testing::DtsHeaderBytes({}), 1006, 50), AudioItemType::Dts, 2)
          .file;
  ASSERT_TRUE(Prepare());
  const TAudioItem& item = store.AudioItems()[0];
  EXPECT_EQ(item.bsmod, 9);
  EXPECT_EQ(item.channels, 6);
  EXPECT_EQ(item.bitRate, 754500);
  EXPECT_TRUE(item.lfeOn);
  EXPECT_EQ(item.endTime, (TTimeCode{0, 0, 1, 12}));
  EXPECT_TRUE(
      Logged("Type: DTS / Time: 00:00:00.13 / Channels: C + L + R + SL + SR / Bit rate: 754 Kbps"));
  EXPECT_EQ(log.Warnings(),
            std::vector<std::string>{"Audio " + file.string() +
                                     ": the file's channel count is 6, not 2 as the disc says; "
                                     "the script lists the file's."});
}

TEST_F(AudioItemPreparationTest, WavFileGivesDurationBitRateAndItsSampleFormat) {
  const WavHeader header = PcmWavHeader(2, 48000, 16, 4, 192000);
  const auto headerBytes = header.Encode();
  Bytes bytes(headerBytes.begin(), headerBytes.end());
  bytes.resize(bytes.size() + 192000, 0);
  TAudioItem& item = Add("a_a0.wav", bytes, AudioItemType::Pcm, 2);
  item.samplingRate = 48;
  item.quantization = 20;
  // 20-bit LPCM, which the conversion writes as 24-bit samples.
  const auto wideHeader = PcmWavHeader(2, 96000, 24, 6, 0).Encode();
  TAudioItem& wide =
      Add("a_a1.wav", Bytes(wideHeader.begin(), wideHeader.end()), AudioItemType::Pcm, 2);
  wide.samplingRate = 96;
  wide.quantization = 20;
  ASSERT_TRUE(Prepare());
  EXPECT_EQ(store.AudioItems()[1].quantization, 24);
  const TAudioItem& prepared = store.AudioItems()[0];
  EXPECT_EQ(prepared.bitRate, 1536000);
  EXPECT_EQ(prepared.quantization, 16);
  EXPECT_EQ(prepared.samplingRate, 48);
  EXPECT_EQ(prepared.endTime, (TTimeCode{0, 0, 1, 24}));
  EXPECT_TRUE(Logged("Type: PCM / Time: 00:00:01.00 / Channels: 2 / Bit rate: 1536 Kbps"));
  ASSERT_EQ(log.Warnings().size(), 1u);
  EXPECT_NE(log.Warnings()[0].find("bits per sample is 16, not 20"), std::string::npos);
}

TEST_F(AudioItemPreparationTest, MpegAudioFileAndAFormatTheAttributesGotWrong) {
  Bytes bytes;
  testing::Append(bytes, testing::MPAFrameBytes(testing::kLayerII48k), 25);
  const fs::path file = Add("a_c1.mpa", bytes, AudioItemType::Ac3, 2).file;
  ASSERT_TRUE(Prepare());
  const TAudioItem& item = store.AudioItems()[0];
  EXPECT_EQ(item.audioType, AudioItemType::Mpeg);
  EXPECT_EQ(item.bitRate, 224000);
  EXPECT_EQ(item.channels, 2);
  // 25 frames of 1152 samples are 0.6 s.
  EXPECT_EQ(item.endTime, (TTimeCode{0, 0, 1, 14}));
  EXPECT_TRUE(Logged("Type: MPA / Time: 00:00:00.15 / Channels: 2 / Bit rate: 224 Kbps"));
  EXPECT_EQ(log.Warnings(),
            std::vector<std::string>{"Audio " + file.string() +
                                     ": the file's format is MPEG, not AC3 as the disc says; the "
                                     "script lists the file's."});
}

TEST_F(AudioItemPreparationTest, MissingFileAndCancel) {
  const fs::path missing = scratch.path() / "gone.mpa";
  TAudioItem item;
  item.file = missing;
  item.startTime = {0, 0, 2, 0};
  item.endTime = {0, 0, 2, 0};
  store.AudioItems().push_back(item);
  ASSERT_TRUE(Prepare());
  ASSERT_EQ(log.Warnings().size(), 1u);
  EXPECT_EQ(log.Warnings()[0].rfind(missing.string() + ": ", 0), 0u);
  EXPECT_EQ(store.AudioItems()[0].endTime, (TTimeCode{0, 0, 2, 0}));

  cancelled = true;
  EXPECT_FALSE(Prepare());
}

TEST(AudioDurationTest, RealLengthAtTheDiscRate) {
  const struct {
    std::uint64_t samples;
    std::uint32_t rate;
    double fps;
    TTimeCode duration;
  } cases[] = {
      {48000, 48000, 25.0, {0, 0, 1, 0}},  {48000, 48000, 29.97, {0, 0, 1, 0}},
      {38400, 48000, 25.0, {0, 0, 0, 20}}, {0, 48000, 25.0, {0, 0, 0, 0}},
      {48000, 0, 25.0, {0, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.samples);
    EXPECT_EQ(AudioDuration(c.samples, c.rate, c.fps), c.duration);
  }
}

}  // namespace
}  // namespace tarvella

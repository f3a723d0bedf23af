// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "demux/item_registrar.h"
#include "ifo/video_attributes.h"
#include "media/timecode.h"
#include "report/log_sink.h"
#include "script/slide_show.h"

namespace tarvella {

// One video file (or still picture) of the project as the script lists it.
struct TVideoItem {
  bool placeHolder = false;
  std::string name;    // file name without extension
  int resolution = 0;  // 0 NTSC, 1 PAL
  int dropType = 1;    // 0 drop frame, 1 non-drop frame
  TTimeCode startTime;
  TTimeCode endTime;
  std::filesystem::path file;
  int width = 0;
  int height = 0;
  bool isEncoded = true;
  std::string encodeType;  // "MPEG 1" or "MPEG 2"
  int sizeCode = 0;        // picture size code of width and height
  std::string aspectRatio;
  std::string pictureStructure = "Frame Structure";
  std::string gopSize = "15 frames";
  std::string gopStructure = "N/A";
  std::int64_t bitRate = 0;
  std::int64_t averageBitRate = 0;
  std::int64_t minimumBitRate = 0;
  int bitrateType = 0;  // 0 constant, 1 variable
  TTimeCode iconTime;
  bool line21Switch1 = false;
  bool line21Switch2 = false;
  std::string line21File1;
  std::string line21File2;
  bool still = false;
  int displayFormatCode = 0;  // 1 "16 : 9", 2 "4 : 3", 3 "4 : 3 (Pan-scan)"; set by preparation
  int titleSetNumber = 0;     // 0 for the video manager, n for VTS_nn
  int domainKey = 0;          // 0 for a menu, the title set number for a title
  int vobId = 0;
  int cellId = 0;
  int kind = 1;  // 1 video, 2 infinite still
};

// Audio types as the script names them.
enum class AudioItemType : int { Ac3 = 0, Mpeg = 1, Pcm = 2, Dts = 3, Unknown = 4 };

// One audio file of the project as the script lists it.
struct TAudioItem {
  bool placeHolder = false;
  std::string name;
  int resolution = 0;
  int dropType = 1;
  TTimeCode startTime;
  TTimeCode endTime;
  std::filesystem::path file;  // an LPCM stream's ".pcm" is listed as its ".wav"
  AudioItemType audioType = AudioItemType::Unknown;
  std::int64_t bitRate = 0;
  // AC-3: the audio coding mode (known after preparation); others: channel count.
  int channels = 0;
  bool lfeOn = false;
  int bsmod = 0;
  // LPCM only.
  int quantization = 0;  // bits per sample
  int samplingRate = 0;  // kHz
  bool emphasis = false;
  bool mute = false;
  int dynamicRangeX = 0;
  int dynamicRangeY = 0;
  int titleSetNumber = 0;
  int domainKey = 0;
};

// What the items take from the run rather than from their file.
struct DataItemContext {
  double frameRate = 25.0;  // the disc's default frame rate
  // Decides the drop type of title items at a 30 frames per second rate.
  bool dropFrame = false;
};

// The average and minimum bit rates the script gives an encoded video.
struct BitRateFloor {
  std::int64_t average;
  std::int64_t minimum;
};
BitRateFloor BitRateFloorOf(bool mpeg2);

// 0 for a menu, the title set number for a title: items of one title set are
// grouped by it into the menu and titles folders of the script.
int DomainKey(VobDomain domain, int titleSetNumber);

// 0 AC3, 1 MPEG, 2 Pcm, 3 DTS by the IFO coding mode 0, 2, 4, 6; Unknown
// for any other.
AudioItemType AudioItemTypeOf(int ifoCodingMode);

// "1 : 1", "4 : 3", "16 : 9" or "4 : 3 (Pan-scan)" for an MPEG-2 video by its
// sequence header's aspect code; MPEG-1 video is always "4 : 3".
std::string AspectRatioText(const VideoAttributes& video, int aspectRatioCode);

// The video and audio files the run produced, in the order they were made.
// The demultiplexer fills it while it writes files; the script lists it.
class DataItemStore : public ItemRegistrar {
 public:
  DataItemStore(LogSink& log, DataItemContext context) : log_(log), context_(context) {}

  // A file that does not exist makes no item.
  bool AddVideoItem(const VideoFileRecord& record) override;
  bool AddAudioItem(const AudioFileRecord& record) override;

  const std::vector<TVideoItem>& VideoItems() const { return video_; }
  const std::vector<TAudioItem>& AudioItems() const { return audio_; }
  std::vector<TVideoItem>& VideoItems() { return video_; }
  std::vector<TAudioItem>& AudioItems() { return audio_; }

  // The first video item whose name is `name` or begins with it: a name
  // without its cell part finds the first file of its VobID.
  const TVideoItem* FindVideoItem(std::string_view name) const;
  // The first audio item named exactly `name`.
  const TAudioItem* FindAudioItem(std::string_view name) const;

  void SetContext(DataItemContext context) { context_ = context; }
  // Forgets every item, for the next project.
  void Clear();

  // The items are prepared for the script once per run, before the first
  // script is written.
  bool Prepared() const { return prepared_; }
  void MarkPrepared() { prepared_ = true; }

  // The slide shows the preparation cut into stills, in the order found.
  const std::vector<SlideShow>& SlideShows() const { return slideShows_; }
  void AddSlideShow(SlideShow slideShow) { slideShows_.push_back(std::move(slideShow)); }

 private:
  int DropTypeOf(VobDomain domain, int recordedDropType) const;

  LogSink& log_;
  DataItemContext context_;
  std::vector<TVideoItem> video_;
  std::vector<TAudioItem> audio_;
  std::vector<SlideShow> slideShows_;
  bool prepared_ = false;
};

}  // namespace tarvella

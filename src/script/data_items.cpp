// SPDX-License-Identifier: GPL-2.0-or-later
#include "script/data_items.h"

#include <algorithm>
#include <system_error>

#include "ifo/video_attributes.h"
#include "media/timecode_text.h"
#include "script/picture_size_code.h"

namespace tarvella {

namespace {

// The DVD video coding value this file treats as MPEG-2; any other value is handled as MPEG-1.
constexpr int kMpeg2Coding = 1;

bool FileExists(const std::filesystem::path& file) {
  std::error_code error;
  // The error_code overload returns false instead of throwing for a missing or unreadable path; a
  // directory is false too.
  return std::filesystem::is_regular_file(file, error);
}

bool IsLpcmFile(const std::filesystem::path& file) {
  // The comparison is case-sensitive: ".PCM" is not matched.
  return file.extension() == ".pcm";
}

}  // namespace

BitRateFloor BitRateFloorOf(bool mpeg2) {
  // MPEG-2 gets 6000000 and 4000000; MPEG-1 gets 1856000 for both.
  return mpeg2 ? BitRateFloor{6000000, 4000000} : BitRateFloor{1856000, 1856000};
}

int DomainKey(VobDomain domain, int titleSetNumber) {
  // Menus share key 0; titles take their title set number, which ListedIn relies on.
  return domain == VobDomain::Menus ? 0 : titleSetNumber;
}

// Only codes 0, 2, 4 and 6 map to a type; every other code, 1, 3 and 5 among them, is Unknown.
AudioItemType AudioItemTypeOf(int ifoCodingMode) {
  switch (ifoCodingMode) {
    case 0:
      return AudioItemType::Ac3;
    case 2:
      return AudioItemType::Mpeg;
    case 4:
      return AudioItemType::Pcm;
    case 6:
      return AudioItemType::Dts;
    default:
      return AudioItemType::Unknown;
  }
}

std::string AspectRatioText(const VideoAttributes& video, int aspectRatioCode) {
  // MPEG-1 is always "4 : 3". For MPEG-2, code 2 gives "(Pan-scan)" unless pan-scan is disallowed,
  // and codes other than 1, 2 and 3 fall back to "4 : 3".
  if (video.coding != kMpeg2Coding) {
    return "4 : 3";
  }
  switch (aspectRatioCode) {
    case 1:
      return "1 : 1";
    case 3:
      return "16 : 9";
    case 2:
      return video.panScanDisallowed ? "4 : 3" : "4 : 3 (Pan-scan)";
    default:
      return "4 : 3";
  }
}

int DataItemStore::DropTypeOf(VobDomain domain, int recordedDropType) const {
  // Title items at a rate that truncates to 30 take the drop type from the context (0 with drop
  // frame, 1 without); other items keep the recorded value.
  if (domain == VobDomain::Titles && static_cast<int>(context_.frameRate) == 30) {
    return context_.dropFrame ? 0 : 1;
  }
  return recordedDropType;
}

bool DataItemStore::AddVideoItem(const VideoFileRecord& record) {
  if (!FileExists(record.file)) {
    return false;
  }
  const VideoAttributes video = DecodeVideoAttributes(record.videoAttributes);
  const bool mpeg2 = video.coding == kMpeg2Coding;

  TVideoItem item;
  item.name = record.file.stem().string();
  item.resolution = video.IsPal() ? 1 : 0;
  // The recorded drop type is 0 for drop frame and 1 otherwise.
  item.dropType = DropTypeOf(record.domain, record.dropFrame ? 0 : 1);
  item.startTime = record.startTime;
  // The end time is set to the playback time, which the log line below prints as the duration.
  item.endTime = record.playbackTime;
  item.file = record.file;
  // The recorded size is used only when both sides are non-zero; otherwise it comes from the
  // decoded attributes.
  if (record.width != 0 && record.height != 0) {
    item.width = record.width;
    item.height = record.height;
  } else {
    const PictureSize size = PictureSizeOf(video);
    item.width = size.width;
    item.height = size.height;
  }
  item.encodeType = mpeg2 ? "MPEG 2" : "MPEG 1";
  item.sizeCode = PictureSizeCode(item.width, item.height);
  item.aspectRatio = AspectRatioText(video, record.aspectRatioCode);
  item.bitRate = record.bitRate;
  const BitRateFloor floor = BitRateFloorOf(mpeg2);
  item.averageBitRate = floor.average;
  item.minimumBitRate = floor.minimum;
  item.line21Switch1 = video.line21Field1;
  item.line21Switch2 = video.line21Field2;
  item.titleSetNumber = record.titleSetNumber;
  item.domainKey = DomainKey(record.domain, record.titleSetNumber);
  item.vobId = record.vobId;
  item.cellId = record.cellId;
  item.kind = record.kind;

  log_.LogMessage(LogCategory::Info, "Create file " + record.file.filename().string() + " / " +
                                         "Duration: " + TimeCodeToSepText(item.endTime, ':'));
  video_.push_back(std::move(item));
  return true;
}

bool DataItemStore::AddAudioItem(const AudioFileRecord& record) {
  if (!FileExists(record.file)) {
    return false;
  }
  const VideoAttributes video = DecodeVideoAttributes(record.videoAttributes);
  const bool lpcm = IsLpcmFile(record.file);

  TAudioItem item;
  item.name = record.file.stem().string();
  item.resolution = video.IsPal() ? 1 : 0;
  // Audio always passes 1 (no drop frame) as its recorded type, so only the title-domain rule
  // above can change it.
  item.dropType = DropTypeOf(record.domain, 1);
  item.startTime = record.startTime;
  // The duration is known only once the file is complete; preparation
  // measures it and moves the end time.
  item.endTime = record.startTime;
  // A .pcm record becomes an item for the .wav file of the same stem; existence was checked
  // against the .pcm name.
  item.file = lpcm ? std::filesystem::path(record.file).replace_extension(".wav") : record.file;
  item.audioType = AudioItemTypeOf(record.attributes.format);
  if (lpcm) {
    const LpcmHeader& header = record.lpcm;
    const int kiloHertz = header.sampleRate / 1000;
    // Channels times bits times whole kHz times 1000. Example: 2 channels of 16 bits at 48000 Hz
    // give 2 × 16 × 48 × 1000 = 1536000; at 44100 Hz the kHz truncate to 44, giving 1408000.
    item.bitRate =
        static_cast<std::int64_t>(header.channels) * header.bitsPerSample * kiloHertz * 1000;
    item.channels = header.channels;
    item.quantization = header.bitsPerSample;
    item.samplingRate = kiloHertz;
    item.emphasis = header.emphasis;
    item.mute = header.mute;
    item.dynamicRangeX = header.dynamicRangeX;
    item.dynamicRangeY = header.dynamicRangeY;
  } else if (item.audioType != AudioItemType::Ac3) {
    item.channels = record.attributes.channelCount;
  }
  item.titleSetNumber = record.titleSetNumber;
  item.domainKey = DomainKey(record.domain, record.titleSetNumber);
  audio_.push_back(std::move(item));
  return true;
}

const TVideoItem* DataItemStore::FindVideoItem(std::string_view name) const {
  const auto found = std::find_if(video_.begin(), video_.end(), [name](const TVideoItem& item) {
    // This is a prefix match that returns the first item whose name begins with `name`, so an
    // empty name matches the first item.
    return std::string_view(item.name).starts_with(name);
  });
  return found == video_.end() ? nullptr : &*found;
}

const TAudioItem* DataItemStore::FindAudioItem(std::string_view name) const {
  const auto found = std::find_if(audio_.begin(), audio_.end(),
                                  [name](const TAudioItem& item) { return item.name == name; });
  return found == audio_.end() ? nullptr : &*found;
}

void DataItemStore::Clear() {
  video_.clear();
  audio_.clear();
  slideShows_.clear();
  // Clearing also resets the prepared flag, so the next run prepares again.
  prepared_ = false;
}

}  // namespace tarvella

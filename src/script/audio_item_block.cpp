// SPDX-License-Identifier: GPL-2.0-or-later
#include "script/audio_item_block.h"

#include <string>

#include "audio/ac3_frames.h"
#include "audio/dts_frames.h"
#include "script/script_types.h"
#include "script/script_values.h"

namespace tarvella {

namespace {

using T = ScriptTypes;

// The item kind's type text and the "Audio Type=" value.
struct AudioTypeTexts {
  std::string_view kind;
  std::string_view audioType;
};

// Unknown, and any value outside the enumerators, reaches the return after the switch.
AudioTypeTexts TextsOf(AudioItemType type) {
  switch (type) {
    case AudioItemType::Ac3:
      return {T::kAc3, T::kAudioTypeAc3};
    case AudioItemType::Mpeg:
      return {T::kMpeg, T::kAudioTypeMpeg};
    case AudioItemType::Pcm:
      return {T::kPcm, T::kAudioTypePcm};
    case AudioItemType::Dts:
      return {T::kDts, T::kAudioTypeDts};
    case AudioItemType::Unknown:
      break;
  }
  return {T::kUnknown, T::kAudioTypeUnknown};
}

// An AC-3 item's channels are its audio coding mode.
std::string ChannelText(const TAudioItem& item) {
  // For AC-3, `channels` holds the audio coding mode that preparation copied from the file, so it
  // is written as mode text rather than as a count.
  if (item.audioType == AudioItemType::Ac3) {
    return std::string(AC3ChannelModeText(static_cast<unsigned>(item.channels)));
  }
  return IntegerText(item.channels);
}

// These lines follow the ones every audio item has; an Unknown item gets none.
void WriteFormatLines(TFileStrings& writer, int depth, const TAudioItem& item) {
  switch (item.audioType) {
    case AudioItemType::Ac3:
      WriteFlag(writer, depth, T::kLfeOn, item.lfeOn);
      WriteValue(writer, depth, T::kBsmod, AC3ServiceText(static_cast<unsigned>(item.bsmod)));
      break;
    case AudioItemType::Dts:
      // A DTS item keeps its channel arrangement where AC-3 keeps bsmod.
      WriteFlag(writer, depth, T::kLfeOn, item.lfeOn);
      // The arrangement is written under the kAcmod label, and its text comes from the DTS table
      // rather than the AC-3 one.
      WriteValue(writer, depth, T::kAcmod,
                 DTSChannelArrangementText(static_cast<unsigned>(item.bsmod)));
      break;
    case AudioItemType::Pcm:
      // Quantization and sampling rate are written as integers followed by their suffixes from
      // ScriptTypes.
      WriteValue(writer, depth, T::kQuantization,
                 IntegerText(item.quantization) + std::string(T::kBitSuffix));
      WriteValue(writer, depth, T::kSamplingRate,
                 IntegerText(item.samplingRate) + std::string(T::kMhzSuffix));
      WriteFlag(writer, depth, T::kEmphasis, item.emphasis);
      WriteFlag(writer, depth, T::kMute, item.mute);
      WriteInteger(writer, depth, T::kDynamicRangeX, item.dynamicRangeX);
      WriteInteger(writer, depth, T::kDynamicRangeY, item.dynamicRangeY);
      break;
    case AudioItemType::Mpeg:
      // MPEG items always get these four fixed values; nothing is taken from the item.
      WriteValue(writer, depth, T::kSurround, T::kSurroundNormal);
      WriteValue(writer, depth, T::kDynamicRange, T::kDynamicRangeOff);
      WriteValue(writer, depth, T::kDynamicRangeX, T::kMpegDynamicRangeX);
      WriteValue(writer, depth, T::kDynamicRangeY, T::kMpegDynamicRangeY);
      break;
    case AudioItemType::Unknown:
      break;
  }
}

}  // namespace

// Lines inside the block sit one level deeper than the "Item=" line, and the block closes at the
// opening depth.
void WriteAudioItem(TFileStrings& writer, int depth, const ItemStyle& style,
                    const TAudioItem& item) {
  const AudioTypeTexts texts = TextsOf(item.audioType);
  OpenItem(writer, depth, std::string(texts.kind) + std::string(T::kAudioItemSuffix));
  const int inside = depth + 1;
  WriteItemIntro(writer, inside, style, item.placeHolder, item.name, item.resolution, true);
  WriteValue(writer, inside, T::kDropType, DropTypeText(item.dropType));
  WriteTime(writer, inside, T::kDataStartTime, item.startTime);
  WriteTime(writer, inside, T::kDataEndTime, item.endTime);
  WriteValue(writer, inside, T::kFile, ScriptFileValue(style, item.file));
  WriteValue(writer, inside, T::kAudioType, texts.audioType);
  WriteInteger(writer, inside, T::kBitRate, item.bitRate);
  WriteValue(writer, inside, T::kChannel, ChannelText(item));
  WriteFormatLines(writer, inside, item);
  CloseBlock(writer, depth);
}

}  // namespace tarvella

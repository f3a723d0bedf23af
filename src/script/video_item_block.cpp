// SPDX-License-Identifier: GPL-2.0-or-later
#include "script/video_item_block.h"

#include <cmath>
#include <cstdint>

#include "script/script_types.h"
#include "script/script_values.h"

namespace tarvella {

namespace {

using T = ScriptTypes;

// The seconds field of a still's last frame: with frames counted from 00:00:00:00, second 9 ends a
// span of ten seconds.
constexpr std::uint8_t kStillLastSecond = 9;

// From "Place Holder=" to "Minimum Bitrate=", the part a video and a still
// share; the still's times and TV system line are its own.
void WriteEncodedPicture(TFileStrings& writer, int depth, const ItemStyle& style,
                         const TVideoItem& item, bool frameRateLine, TTimeCode start,
                         TTimeCode end) {
  // All these lines are written at the depth the caller passes, which is already one inside the
  // opened item. `frameRateLine` goes on to WriteItemIntro; WriteVideoItem passes true and
  // WriteStillItem passes false.
  WriteItemIntro(writer, depth, style, item.placeHolder, item.name, item.resolution, frameRateLine);
  WriteValue(writer, depth, T::kDropType, DropTypeText(item.dropType));
  WriteTime(writer, depth, T::kDataStartTime, start);
  WriteTime(writer, depth, T::kDataEndTime, end);
  // The file path goes through ScriptFileValue with the style, so how it is written depends on the
  // style and not on the item alone.
  WriteValue(writer, depth, T::kFile, ScriptFileValue(style, item.file));
  WriteInteger(writer, depth, T::kWidth, item.width);
  WriteInteger(writer, depth, T::kHeight, item.height);
  WriteFlag(writer, depth, T::kIsEncoded, item.isEncoded);
  WriteValue(writer, depth, T::kEncodeType, item.encodeType);
  WriteValue(writer, depth, T::kSize, PictureSizeText(item.sizeCode));
  WriteValue(writer, depth, T::kAspectRatio, item.aspectRatio);
  WriteValue(writer, depth, T::kPictureStructure, item.pictureStructure);
  WriteValue(writer, depth, T::kGopSize, item.gopSize);
  WriteValue(writer, depth, T::kGopStructure, item.gopStructure);
  WriteInteger(writer, depth, T::kBitRate, item.bitRate);
  WriteInteger(writer, depth, T::kAverageBitrate, item.averageBitRate);
  WriteInteger(writer, depth, T::kMinimumBitrate, item.minimumBitRate);
}

}  // namespace

TTimeCode StillEndTime(double frameRate) {
  // One frame less than the rate, rounded: 25 gives 24, 29.97 gives 28.97 and so 29, 30 gives 29.
  // The frame field is stored in one byte.
  const auto lastFrame = static_cast<std::uint8_t>(std::lround(frameRate - 1));
  return TTimeCode{0, 0, kStillLastSecond, lastFrame};
}

void WriteVideoItem(TFileStrings& writer, int depth, const ItemStyle& style,
                    const TVideoItem& item) {
  // OpenItem and CloseBlock both take `depth`, while every line inside uses depth + 1. The close
  // must come after the last inner line, or the lines fall outside the item's block.
  OpenItem(writer, depth, T::kVideoItem);
  const int inside = depth + 1;
  WriteEncodedPicture(writer, inside, style, item, true, item.startTime, item.endTime);
  WriteValue(writer, inside, T::kBitrateType, BitrateTypeText(item.bitrateType));
  WriteTime(writer, inside, T::kIconTime, item.iconTime);
  WriteFlag(writer, inside, T::kLine21Switch1, item.line21Switch1);
  WriteValue(writer, inside, T::kLine21File1, item.line21File1);
  WriteFlag(writer, inside, T::kLine21Switch2, item.line21Switch2);
  WriteValue(writer, inside, T::kLine21File2, item.line21File2);
  // The empty chapter list is written only when WritesComments(style) holds. Otherwise the block
  // ends after the second caption file.
  if (WritesComments(style)) {
    WriteEmptyBlock(writer, inside, T::kChapterBreaks, T::kListBlock);
  }
  CloseBlock(writer, depth);
}

void WriteStillItem(TFileStrings& writer, int depth, const ItemStyle& style,
                    const TVideoItem& item) {
  OpenItem(writer, depth, T::kEncodedStillItem);
  // A still ignores the item's own start and end times. It always runs from 00:00:00:00 to
  // StillEndTime at the style's frame rate, for example 00:00:09:24 at 25.
  WriteEncodedPicture(writer, depth + 1, style, item, false, TTimeCode{},
                      StillEndTime(style.frameRate));
  CloseBlock(writer, depth);
}

}  // namespace tarvella

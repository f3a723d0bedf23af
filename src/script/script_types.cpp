// SPDX-License-Identifier: GPL-2.0-or-later
#include "script/script_types.h"

#include <array>

namespace tarvella {
namespace {

using T = ScriptTypes;

// Lists every key a line may start with, in one fixed order: the line kinds, the version keys, the
// keys items share, then the video, audio and subpicture keys. Where two constants share a
// spelling, only one of them is listed: kData stands for kDataFolderName, and kSize and
// kConversionRule stand for the block types of the same text.
constexpr std::array kKeys = {
    T::kObject,
    T::kItem,
    T::kName,
    T::kMajorVersion,
    T::kMinorVersion,
    T::kBugFixVersion,
    T::kDataFormatVersion,
    T::kBuildVersion,
    T::kEditionVersion,
    T::kData,
    T::kPlaceHolder,
    T::kComment,
    T::kResolution,
    T::kFrameRate,
    T::kDropType,
    T::kDataStartTime,
    T::kDataEndTime,
    T::kFile,
    T::kWidth,
    T::kHeight,
    T::kIsEncoded,
    T::kEncodeType,
    T::kSize,
    T::kAspectRatio,
    T::kPictureStructure,
    T::kGopSize,
    T::kGopStructure,
    T::kBitRate,
    T::kAverageBitrate,
    T::kMinimumBitrate,
    T::kBitrateType,
    T::kIconTime,
    T::kLine21Switch1,
    T::kLine21File1,
    T::kLine21Switch2,
    T::kLine21File2,
    T::kChapterBreaks,
    T::kAudioType,
    T::kChannel,
    T::kLfeOn,
    T::kBsmod,
    T::kAcmod,
    T::kQuantization,
    T::kSamplingRate,
    T::kEmphasis,
    T::kMute,
    T::kDynamicRangeX,
    T::kDynamicRangeY,
    T::kSurround,
    T::kDynamicRange,
    T::kScreenSize,
    T::kX,
    T::kY,
    T::kPixelDepth,
    T::kLayerMap,
    T::kConversionRule,
    T::kColor4Bg,
    T::kColor3P,
    T::kColor2E1,
    T::kColor1E2,
    T::kRed,
    T::kGreen,
    T::kBlue,
    T::kRgbColor,
    T::kDataStream,
    T::kStartTimeToVideo,
    T::kStartTime,
    T::kDuration,
    T::kForcedStart,
    T::kImageArea,
    T::kDisplayArea,
    T::kPixelArea,
    T::kX1,
    T::kY1,
    T::kX2,
    T::kY2,
    T::kTop,
    T::kBottom,
    T::kColor,
    T::kContrast,
    T::kStartContrast,
    T::kStopContrast,
    T::kType,
    T::kSizeType,
    T::kImageType,
};

// The last entry is a default-constructed, empty view, standing for the header "Layer Map=" that
// names no block type. The empty view makes twelve entries in all.
constexpr std::array kBlockTypes = {
    T::kListBlock,      T::kSizeBlock,      T::kConversionRuleBlock, T::kConversionBlock,
    T::kRgbBlock,       T::kDcsStreamBlock, T::kImageAreaBlock,      T::kDisplayAreaBlock,
    T::kPixelAreaBlock, T::kColorBlock,     T::kContrastBlock,       std::string_view(),
};

}  // namespace

// Both spans view the namespace-scope constexpr arrays, so they stay valid for the whole run and
// nothing is copied.
std::span<const std::string_view> ScriptKeys() {
  return kKeys;
}

// The span's size counts the empty last entry.
std::span<const std::string_view> ScriptBlockTypes() {
  return kBlockTypes;
}

}  // namespace tarvella

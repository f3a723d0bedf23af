// SPDX-License-Identifier: GPL-2.0-or-later
#include "script/video_item_rules.h"

#include "media/timecode_text.h"
#include "script/picture_size_code.h"

namespace tarvella {

namespace {

// These exact texts, spaces around the colon included, are what item.aspectRatio holds and what
// DisplayFormatCodeOf compares against.
constexpr std::string_view kWide = "16 : 9";
constexpr std::string_view kNormal = "4 : 3";
constexpr std::string_view kPanScan = "4 : 3 (Pan-scan)";

std::string SizeText(int width, int height) {
  return std::to_string(width) + " x " + std::to_string(height);
}

// 1 PAL, 0 NTSC by the stream's rounded frame rate; -1 for a rate that
// names neither.
int ResolutionOfRate(std::uint32_t frameRate) {
  // The frame rate arrives rounded to a whole number: a 29.97 stream shows up as 30 and so counts
  // as NTSC, a 50 Hz stream as PAL.
  switch (frameRate) {
    case 25:
    case 50:
      return 1;
    case 24:
    case 30:
    case 60:
      return 0;
    default:
      return -1;
  }
}

// Every value other than 1 reads as NTSC here, -1 included.
const char* ResolutionText(int resolution) {
  return resolution == 1 ? "PAL" : "NTSC";
}

// The aspect text without its pan-scan note.
std::string_view AspectBaseOf(std::string_view text) {
  // Removing the note means that a stated "4 : 3 (Pan-scan)" set against a stream's "4 : 3" does
  // not count as a difference.
  return text == kPanScan ? kNormal : text;
}

void WarnDifference(LogSink& log, const TVideoItem& item, const std::string& what,
                    const std::string& stream, const std::string& stated) {
  log.LogMessage(LogCategory::Warning,
                 "Video " + item.file.string() + ": the stream's " + what + " is " + stream +
                     ", not " + stated +
                     " as the disc's attributes say; the script lists the stream's.",
                 colours::kRed);
}

}  // namespace

std::string AnalysedAspectBase(const VideoInfoRecord& analysis) {
  // Any other code falls through to the default: aspect code 2 on MPEG-2 gives "4 : 3", the same
  // as every MPEG-1 stream.
  if (analysis.mpegVersion == 2) {
    switch (analysis.aspectCode) {
      case 1:
        return "1 : 1";
      case 3:
        return std::string(kWide);
      default:
        break;
    }
  }
  return std::string(kNormal);
}

std::string AnalysedAspectText(const VideoInfoRecord& analysis) {
  std::string text = AnalysedAspectBase(analysis);
  // A "1 : 1" stream with a pan-scan window becomes "1 : 1 (Pan-scan)". DisplayFormatCodeOf does
  // not know that text and keeps the current code.
  if (analysis.panScan43 && text != kWide) {
    text += " (Pan-scan)";
  }
  return text;
}

int DisplayFormatCodeOf(std::string_view aspectText, int current) {
  if (aspectText == kWide) {
    return 1;
  }
  if (aspectText == kNormal) {
    return 2;
  }
  if (aspectText == kPanScan) {
    // Only a current code of 4 survives; for example, current 1 or 2 with a pan-scan text becomes
    // 3.
    return current == 4 ? 4 : 3;
  }
  return current;
}

void TakeMpegVersion(TVideoItem& item, unsigned mpegVersion) {
  // A version of 0 or anything else leaves the encode type and both bit rate floors as they were.
  if (mpegVersion != 1 && mpegVersion != 2) {
    return;
  }
  item.encodeType = "MPEG " + std::to_string(mpegVersion);
  const BitRateFloor floor = BitRateFloorOf(mpegVersion == 2);
  item.averageBitRate = floor.average;
  item.minimumBitRate = floor.minimum;
}

void TakeStreamFacts(TVideoItem& item, const VideoInfoRecord& analysis, LogSink& log) {
  const int width = static_cast<int>(analysis.width);
  const int height = static_cast<int>(analysis.height);
  // A zero width or height means the analysis found no size, and the stated size is kept. The size
  // code is recomputed only when the size actually changes.
  if (width != 0 && height != 0 && (width != item.width || height != item.height)) {
    WarnDifference(log, item, "picture size", SizeText(width, height),
                   SizeText(item.width, item.height));
    item.width = width;
    item.height = height;
    item.sizeCode = PictureSizeCode(width, height);
  }
  const int resolution = ResolutionOfRate(analysis.frameRate);
  // An unknown rate (-1) never overrides the stated resolution.
  if (resolution >= 0 && resolution != item.resolution) {
    WarnDifference(log, item, "frame rate", std::to_string(analysis.frameRate) + " fps",
                   ResolutionText(item.resolution));
    item.resolution = resolution;
  }
  // Coding and aspect are only warned about here. TakeMpegVersion and TakeAnalysis are the ones
  // that set encodeType and aspectRatio.
  if (analysis.mpegVersion == 1 || analysis.mpegVersion == 2) {
    const std::string encodeType = "MPEG " + std::to_string(analysis.mpegVersion);
    if (encodeType != item.encodeType) {
      WarnDifference(log, item, "coding", encodeType, item.encodeType);
    }
    const std::string aspect = AnalysedAspectBase(analysis);
    if (aspect != AspectBaseOf(item.aspectRatio)) {
      WarnDifference(log, item, "aspect ratio", aspect,
                     std::string(AspectBaseOf(item.aspectRatio)));
    }
  }
}

std::string FormatLine(const VideoInfoRecord& analysis, bool still) {
  // This line writes "MPEG2" with no space, unlike the encode type "MPEG 2".
  std::string line = "Format: MPEG" + std::to_string(analysis.mpegVersion) +
                     " / Type: " + (still ? "Still" : "Video") +
                     " / Aspect ratio: " + AnalysedAspectBase(analysis);
  if (analysis.panScan43) {
    line += " Pan-scan";
  }
  if (!still) {
    line += " / Duration: " + TimeCodeToText(analysis.duration);
  }
  return line;
}

void SetVideoTimes(TVideoItem& item, TTimeCode duration, double frameRate) {
  // A single frame means a single picture, so the item becomes a still starting at zero before its
  // end time is set.
  if (duration == TTimeCode{0, 0, 0, 1}) {
    item.still = true;
    item.startTime = {};
  }
  if (duration == TTimeCode{}) {
    // One frame back from nothing would wrap to the hour's last frame.
    item.endTime = item.startTime;
    return;
  }
  // For example, start 00:00:00:00 with duration 00:00:06:00 at 25 gives 00:00:06:00, and one
  // frame back gives 00:00:05:24, the last frame shown.
  item.endTime = AddTimeCodes(item.startTime, duration, frameRate);
  DecTimeCode(item.endTime, frameRate);
}

}  // namespace tarvella

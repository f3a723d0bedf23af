// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <string>
#include <string_view>

#include "media/timecode.h"
#include "report/log_sink.h"
#include "script/data_items.h"
#include "video/video_info_record.h"

namespace tarvella {

// The rules by which a video item takes the results of its file's analysis.

// "1 : 1", "4 : 3" or "16 : 9" by the aspect code of an MPEG-2 stream; any
// other code, and every MPEG-1 stream, "4 : 3".
std::string AnalysedAspectBase(const VideoInfoRecord& analysis);

// The base text, with " (Pan-scan)" when the stream carries a 4:3 pan-scan
// window and is not 16:9.
std::string AnalysedAspectText(const VideoInfoRecord& analysis);

// 1 for "16 : 9", 2 for "4 : 3", 3 for "4 : 3 (Pan-scan)"; a code 4 stays
// beside "4 : 3 (Pan-scan)"; any other text keeps `current`.
int DisplayFormatCodeOf(std::string_view aspectText, int current);

// "MPEG 1" or "MPEG 2" with the average and minimum bit rates that go with
// it; an analysis that found no version leaves the item as it is.
void TakeMpegVersion(TVideoItem& item, unsigned mpegVersion);

// Where the stream's own pictures contradict the title set's attributes
// (size, frame rate, MPEG version, aspect ratio) the item takes what the
// stream holds, and the log warns about each difference.
void TakeStreamFacts(TVideoItem& item, const VideoInfoRecord& analysis, LogSink& log);

// "Format: MPEG2 / Type: Video / Aspect ratio: 4 : 3 / Duration: 00:00:06.00";
// a still has no duration.
std::string FormatLine(const VideoInfoRecord& analysis, bool still);

// A duration of exactly one frame makes the item a still starting at zero;
// the end time is the time of the last frame: start + duration, one frame
// less. An empty file ends where it starts.
void SetVideoTimes(TVideoItem& item, TTimeCode duration, double frameRate);

}  // namespace tarvella

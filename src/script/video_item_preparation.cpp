// SPDX-License-Identifier: GPL-2.0-or-later
#include "script/video_item_preparation.h"

#include <string>

#include "media/parser_exceptions.h"
#include "script/slide_show_check.h"
#include "script/video_item_rules.h"
#include "video/video_analysis.h"

namespace tarvella {

namespace {

// What the analysis found, or nothing when it did not run or was
// cancelled: a partly walked file would give the item false times.
std::optional<VideoInfoRecord> Analyse(const TVideoItem& item,
                                       const DataPreparationOptions& options,
                                       DataPreparationPorts& ports) {
  // Without videoProcess the item keeps its attributes and the duration the demultiplexer
  // recorded, and no sequence end count is known.
  if (!options.videoProcess) {
    return std::nullopt;
  }
  VideoInfoRecord analysis = AnalyseVideo(item.file, ports.video);
  // The check comes after AnalyseVideo returns, so a cancel during the walk throws away everything
  // that was found.
  if (ports.Cancelled()) {
    return std::nullopt;
  }
  return analysis;
}

void CloseWithSequenceEnd(const TVideoItem& item, const std::optional<VideoInfoRecord>& analysis,
                          DataPreparationPorts& ports) {
  // A sequence end code is added when no analysis ran or when the analysis counted none. The info
  // line appears only when AddSequenceEnd reports success.
  const bool endFound = analysis && analysis->sequenceEndCodes > 0;
  if (!endFound && AddSequenceEnd(item.file)) {
    ports.log.LogMessage(LogCategory::Info, "SEQUENCE_END code was added.");
  }
}

// The item's attributes from the analysis; returns the duration.
TTimeCode TakeAnalysis(TVideoItem& item, const VideoInfoRecord& analysis, TTimeCode duration,
                       LogSink& log) {
  log.LogMessage(LogCategory::Info, FormatLine(analysis, item.still));
  TakeStreamFacts(item, analysis, log);
  if (!item.still) {
    item.startTime = analysis.firstGopTimeCode;
    duration = analysis.duration;
    item.line21Switch1 = analysis.line21Field1;
    item.line21Switch2 = analysis.line21Field2;
  }
  item.aspectRatio = AnalysedAspectText(analysis);
  // Only a VBR result changes the bit rate type; a constant-rate result leaves whatever value the
  // item already had.
  if (analysis.vbr) {
    item.bitrateType = 1;
  }
  return duration;
}

void PrepareVideoItem(DataItemStore& items, std::size_t index, const TrackList& tracks,
                      const DataPreparationOptions& options, DataPreparationPorts& ports) {
  // This reference is not used after CheckSlideShow. That call may append stills to the same
  // vector, so the warning below reads the item again through `index`.
  TVideoItem& item = items.VideoItems()[index];
  ports.progress.SetStatus(StatusField::Activity, "Import data from file: " + item.file.string());
  ports.log.LogMessage(LogCategory::Info, "Prepare data for file: " + item.file.string());
  // Until the item is prepared its end time holds the playback time the
  // demultiplexer recorded.
  TTimeCode duration = item.endTime;
  try {
    // Still detection comes first because it decides whether a sequence end is added and whether
    // TakeAnalysis takes the video times.
    if (IsStillVideo(item.file)) {
      item.still = true;
      item.startTime = {};
    }
    const std::optional<VideoInfoRecord> analysis = Analyse(item, options, ports);
    // TakeMpegVersion sets the encode type and the bit rate floors before the sequence end step
    // and before the rest of the analysis is taken.
    if (analysis) {
      TakeMpegVersion(item, analysis->mpegVersion);
    }
    if (options.addSequenceEnd && !item.still) {
      CloseWithSequenceEnd(item, analysis, ports);
    }
    if (analysis) {
      duration = TakeAnalysis(item, *analysis, duration, ports.log);
    }
  } catch (const EParserFileException& error) {
    ports.log.LogMessage(LogCategory::Warning, item.file.string() + ": " + error.Detail(),
                         colours::kRed);
  }
  // These steps run outside the try, so every item reached gets its display code and end time even
  // when the analysis failed.
  item.displayFormatCode = DisplayFormatCodeOf(item.aspectRatio, item.displayFormatCode);
  SetVideoTimes(item, duration, options.frameRate);
  // The slide show check runs only for video, and it is skipped once a cancel is seen.
  if (!item.still && !ports.Cancelled()) {
    try {
      CheckSlideShow(items, index, tracks, options, ports);
    } catch (const EParserFileException& error) {
      ports.log.LogMessage(LogCategory::Warning,
                           items.VideoItems()[index].file.string() + ": " + error.Detail(),
                           colours::kRed);
    }
  }
}

}  // namespace

bool PrepareVideoItems(DataItemStore& items, const TrackList& tracks,
                       const DataPreparationOptions& options, DataPreparationPorts& ports) {
  // Stills cut from a slide show are appended prepared.
  const std::size_t count = items.VideoItems().size();
  // `index` lives outside the loop so that the second loop can carry on from the first item that
  // was not reached.
  std::size_t index = 0;
  for (; index < count && !ports.Cancelled(); ++index) {
    // The file's name before a slide show check can make the item a still.
    const std::filesystem::path file = items.VideoItems()[index].file;
    PrepareVideoItem(items, index, tracks, options, ports);
    ports.FileDone(file);
    // The position is measured against the count taken before the loop, so stills appended during
    // the run do not enlarge the total.
    ports.progress.SetPosition(static_cast<std::int64_t>(index + 1),
                               static_cast<std::int64_t>(count));
    ports.progress.Pump();
  }
  // Both conditions are needed. A cancel during the last item leaves index equal to count but must
  // still give false.
  const bool finished = index == count && !ports.Cancelled();
  // Items that were not reached use their recorded end time as the duration. Items appended beyond
  // `count` were already prepared and are not touched.
  for (; index < count; ++index) {
    TVideoItem& item = items.VideoItems()[index];
    SetVideoTimes(item, item.endTime, options.frameRate);
  }
  return finished;
}

}  // namespace tarvella

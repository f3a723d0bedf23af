// SPDX-License-Identifier: GPL-2.0-or-later
#include "engine/track_subpictures_step.h"

#include "engine/engine.h"
#include "engine/run_data.h"
#include "engine/track_highlights.h"
#include "media/frame_rate.h"
#include "script/subtitle_lists.h"
#include "tracks/blank_stubs.h"
#include "tracks/subpicture_stream_timing.h"

namespace tarvella {

namespace {

// A track's own timeline starts at zero, as its subpicture units' start
// times count from its video; it ends with the video's playback time.
TrackTiming TimingOf(const Track& track, const DataItemStore& items) {
  TrackTiming timing;
  if (const TVideoItem* video = items.FindVideoItem(track.videoFile.stem().string())) {
    timing.end = video->endTime;
  }
  return timing;
}

}  // namespace

void PrepareTrackSubpictures(Engine& engine, RunData& run) {
  const double frameRate = DefaultFrameRate();
  const bool blankStubs = engine.Settings().SubStrBlankBmpInsert;
  for (std::size_t index = 0; index < run.tracks.Count(); ++index) {
    Track& track = run.tracks.At(index);
    const TrackTiming timing = TimingOf(track, run.items);
    CorrectStreamTiming(track, run.tracks.SubpictureItems(), timing, frameRate, engine.Log());
    if (blankStubs) {
      InsertBlankStubs(track, run.tracks.SubpictureItems(), run.blanks, timing.end, frameRate);
    }
  }
  // The highlights take the final times of the subpictures they bind to.
  PrepareTrackHighlights(engine, run);
  WriteSubtitleLists(run.tracks, frameRate, engine.Failures());
}

}  // namespace tarvella

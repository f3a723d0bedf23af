#include "engine/track_subpictures_step.h"

#include "engine/engine.h"
#include "engine/run_data.h"
#include "engine/track_highlights.h"
#include "media/frame_rate.h"
#include "script/subtitle_lists.h"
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
  for (std::size_t index = 0; index < run.tracks.Count(); ++index) {
    Track& track = run.tracks.At(index);
    CorrectStreamTiming(track, run.tracks.SubpictureItems(), TimingOf(track, run.items), frameRate,
                        engine.Log());
  }
  // The highlights take the final times of the subpictures they bind to.
  PrepareTrackHighlights(engine, run);
  WriteSubtitleLists(run.tracks, frameRate, engine.Failures());
}

}  // namespace tarvella

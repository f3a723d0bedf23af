// SPDX-License-Identifier: GPL-2.0-or-later
#include "tracks/subpicture_stream_timing.h"

#include "tracks/subpicture_frame_clock.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace tarvella {

namespace {

using Entries = std::vector<SubpictureTrackEntry>;

// The lookup is by name. Callers check for null, so an entry whose item is missing only has its
// own times changed.
TSubPictureItem* ItemOf(const SubpictureTrackEntry& entry, SubpictureItemList& items) {
  return items.FindByName(entry.name);
}

// A unit without a stop time is shown until the next one starts, the last
// until the track ends and through its last frame; a unit with a stop time
// is shown one frame longer than it says, and its item writes the stop.
void SetDurations(Entries& entries, SubpictureItemList& items, TTimeCode trackEnd,
                  const SubpictureFrameClock& clock) {
  for (std::size_t i = 0; i < entries.size(); ++i) {
    SubpictureTrackEntry& entry = entries[i];
    const std::int64_t shown = clock.Count(entry.duration);
    if (shown != 0) {
      // At 25 fps, a stop time of 50 frames becomes 51.
      entry.duration = clock.Time(shown + 1);
      if (TSubPictureItem* item = ItemOf(entry, items)) {
        item->displayStop = true;
      }
      continue;
    }
    const bool last = i + 1 == entries.size();
    const TTimeCode until = last ? trackEnd : entries[i + 1].startTime;
    // For example, start 100 with the next unit at 150 gives 50 frames. As the last unit, start
    // 100 with the track ending at 200 gives 101. A next unit starting earlier gives 1 through
    // Span.
    entry.duration = clock.Span(clock.Count(until) - clock.Count(entry.startTime) + (last ? 1 : 0));
  }
}

void MoveOntoTitle(Entries& entries, TTimeCode trackStart, const SubpictureFrameClock& clock) {
  for (SubpictureTrackEntry& entry : entries) {
    // Entries flagged with startMode are pinned to the track's start. All others keep their
    // offset, moved on by the track's start.
    entry.startTime = entry.startMode
                          ? trackStart
                          : clock.Time(clock.Count(entry.startTime) + clock.Count(trackStart));
  }
}

constexpr std::string_view kSameStart = "Correction: Subpictures have the same Start Time: ";
constexpr std::string_view kIntersection = "Correction: Subpictures duration has intersection: ";

void LogCorrection(LogSink& log, std::string_view correction, const SubpictureTrackEntry& first,
                   const SubpictureTrackEntry& second) {
  log.LogMessage(LogCategory::Warning, std::string(correction) + first.name + ", " + second.name,
                 colours::kRed);
}

// Two units cannot start on the same frame: the first is cut to two
// frames and the second starts one frame later.
void SeparateSameStarts(Entries& entries, SubpictureItemList& items,
                        const SubpictureFrameClock& clock, LogSink& log) {
  for (std::size_t i = 0; i + 1 < entries.size(); ++i) {
    SubpictureTrackEntry& first = entries[i];
    SubpictureTrackEntry& second = entries[i + 1];
    // Starts are compared after MoveOntoTitle, so entries that were pinned to the track start are
    // only matched against each other.
    if (first.startTime != second.startTime || first.startMode != second.startMode) {
      continue;
    }
    LogCorrection(log, kSameStart, first, second);
    first.duration = clock.Time(2);
    if (TSubPictureItem* item = ItemOf(first, items)) {
      item->dataStartTime = {};
      item->dataEndTime = clock.Time(1);
    }
    // For example, both at frame 300: the first lasts two frames, the second moves to 301, and its
    // item's endTime loses two frames but keeps at least one.
    second.startTime = clock.Time(clock.Count(second.startTime) + 1);
    if (TSubPictureItem* item = ItemOf(second, items)) {
      item->endTime = clock.Span(clock.Count(item->endTime) - 2);
    }
  }
}

// A unit still shown when the next one starts is cut to end there.
void CutOverlaps(Entries& entries, SubpictureItemList& items, const SubpictureFrameClock& clock,
                 LogSink& log) {
  for (std::size_t i = 0; i + 1 < entries.size(); ++i) {
    SubpictureTrackEntry& first = entries[i];
    const SubpictureTrackEntry& second = entries[i + 1];
    const std::int64_t firstStart = clock.Count(first.startTime);
    const std::int64_t secondStart = clock.Count(second.startTime);
    // This counts the frames from the first start through the second start inclusive.
    const std::int64_t upToSecond = secondStart - firstStart + 1;
    // Pairs out of order are left alone. For example, first at 100 for 20 frames and second at
    // 110: 11 is under 20, so the first is cut to 11 frames and its item's endTime to 10.
    if (secondStart < firstStart || upToSecond >= clock.Count(first.duration)) {
      continue;
    }
    LogCorrection(log, kIntersection, first, second);
    first.duration = clock.Span(upToSecond);
    if (TSubPictureItem* item = ItemOf(first, items)) {
      item->endTime = clock.Span(upToSecond - 1);
    }
  }
}

}  // namespace

void CorrectStreamTiming(Track& track, SubpictureItemList& items, const TrackTiming& timing,
                         double frameRate, LogSink& log) {
  const SubpictureFrameClock clock(frameRate);
  for (TrackSubpictureStream& stream : track.subpictureStreams) {
    // The order matters. Durations are worked out on the unmoved starts, same starts are separated
    // before overlaps are cut, and the cut sees the second unit's shifted start.
    SetDurations(stream.entries, items, timing.end, clock);
    MoveOntoTitle(stream.entries, timing.start, clock);
    SeparateSameStarts(stream.entries, items, clock, log);
    CutOverlaps(stream.entries, items, clock, log);
  }
}

TTimeCode SubpictureEntryLastFrame(const SubpictureTrackEntry& entry, double frameRate) {
  const SubpictureFrameClock clock(frameRate);
  const std::int64_t start = clock.Count(entry.startTime);
  // For example, start 100 with a 10-frame duration ends on frame 109. A zero duration gives the
  // start frame, never one before it.
  return clock.Time(std::max(start, start + clock.Count(entry.duration) - 1));
}

}  // namespace tarvella

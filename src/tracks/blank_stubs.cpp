// SPDX-License-Identifier: GPL-2.0-or-later
#include "tracks/blank_stubs.h"

#include <algorithm>
#include <cstdint>

#include "tracks/subpicture_frame_clock.h"

namespace tarvella {

namespace {

bool StartsAt(const TrackSubpictureStream& stream, std::int64_t frame,
              const SubpictureFrameClock& clock) {
  return std::any_of(stream.entries.begin(), stream.entries.end(),
                     [&](const auto& entry) { return clock.Count(entry.startTime) == frame; });
}

// A real subpicture of a stream other than `self` that starts at `frame`.
const TSubPictureItem* RealSubpictureAt(const Track& track, const TrackSubpictureStream& self,
                                        std::int64_t frame, const SubpictureItemList& items,
                                        const SubpictureFrameClock& clock) {
  for (const TrackSubpictureStream& stream : track.subpictureStreams) {
    if (&stream == &self) {
      continue;
    }
    for (const SubpictureTrackEntry& entry : stream.entries) {
      if (clock.Count(entry.startTime) != frame) {
        continue;
      }
      if (const TSubPictureItem* item = items.FindByName(entry.name)) {
        return item;
      }
    }
  }
  return nullptr;
}

// The stub entry of a scene, after the stream's own entries: a stream's
// first entry stays its first subpicture, after which its subtitle list is
// named.
void InsertStub(TrackSubpictureStream& stream, const TrackScene& scene, const BlankEntry& blank) {
  const SubpictureTrackEntry& model = stream.entries.front();
  SubpictureTrackEntry stub;
  stub.name = blank.name;
  stub.startTime = scene.startTime;
  stub.resolution = model.resolution;
  stub.dropType = model.dropType;
  stub.duration = blank.endTime;
  stub.vobId = scene.vobId;
  stub.cellId = scene.cellId;
  stream.entries.push_back(std::move(stub));
}

}  // namespace

int InsertBlankStubs(Track& track, const SubpictureItemList& items, std::vector<BlankEntry>& blanks,
                     TTimeCode trackEnd, double frameRate) {
  if (track.domain != VobDomain::Titles) {
    return 0;
  }
  const SubpictureFrameClock clock(frameRate);
  BlankEntry* blank = nullptr;
  int inserted = 0;
  for (std::size_t s = 0; s < track.scenes.size(); ++s) {
    const TrackScene& scene = track.scenes[s];
    const std::int64_t start = clock.Count(scene.startTime);
    const std::int64_t end =
        clock.Count(s + 1 < track.scenes.size() ? track.scenes[s + 1].startTime : trackEnd);
    for (TrackSubpictureStream& stream : track.subpictureStreams) {
      // A stream the track never shows (a place kept for its number) gets
      // no stand-ins.
      if (stream.entries.empty() || StartsAt(stream, start, clock)) {
        continue;
      }
      if (blank == nullptr) {
        blank = &blanks.emplace_back();
        blank->name = "BlankBmp_" + std::to_string(blanks.size());
      }
      blank->endTime = clock.Span(end - start - 1);
      if (const TSubPictureItem* real = RealSubpictureAt(track, stream, start, items, clock)) {
        blank->forced = real->forced;
        blank->displayStop = real->displayStop;
      }
      InsertStub(stream, scene, *blank);
      ++inserted;
    }
  }
  return inserted;
}

}  // namespace tarvella

// SPDX-License-Identifier: GPL-2.0-or-later
#include "tracks/subpicture_stream_insertion.h"

#include <algorithm>

namespace tarvella {

namespace {

// Sub-stream numbers start at 0x20, so sub-stream 0x22 is stream index 2, and in a title track its
// key is 3.
constexpr int kFirstSubStream = 0x20;

// The search is linear by key, and a missing stream is appended. The returned reference lives in
// the vector, so it is only good until the next stream is added.
TrackSubpictureStream& MenuStreamOf(Track& track, int streamKey) {
  const auto found = std::find_if(
      track.subpictureStreams.begin(), track.subpictureStreams.end(),
      [streamKey](const TrackSubpictureStream& stream) { return stream.key == streamKey; });
  if (found != track.subpictureStreams.end()) {
    return *found;
  }
  TrackSubpictureStream& stream = track.subpictureStreams.emplace_back();
  stream.key = streamKey;
  return stream;
}

}  // namespace

TrackSubpictureStream& PrepareSubpictureStream(Track& track, const TSubPictureItem& item,
                                               const SubpictureStreamSlot& slot) {
  const bool titles = track.domain == VobDomain::Titles;
  TrackSubpictureStream& stream =
      titles ? track.SubpictureStreamOf(slot.subStream) : MenuStreamOf(track, slot.streamKey);
  // Only a stream's first item sets its key, sub-stream, index and description. Later items do not
  // change them.
  if (stream.entries.empty()) {
    stream.key = titles ? slot.subStream - kFirstSubStream + 1 : slot.streamKey;
    stream.subStream = slot.subStream;
    stream.streamIndex = slot.subStream - kFirstSubStream;
    stream.description = item.description;
    if (slot.setDisplayText) {
      // For example, key 3 gives "Wide" and key 2 gives "Pan".
      stream.displayText = stream.key % 2 == 1 ? "Wide" : "Pan";
    }
  }
  // A stream whose first item had no description takes the first non-empty one that arrives later.
  if (stream.description.empty()) {
    stream.description = item.description;
  }
  return stream;
}

SubpictureTrackEntry MakeSubpictureTrackEntry(const TSubPictureItem& item, TTimeCode start) {
  SubpictureTrackEntry entry;
  entry.name = item.name;
  entry.startTime = start;
  entry.resolution = item.resolution;
  entry.dropType = item.dropType;
  entry.dataEndTime = item.dataEndTime;
  // The item's endTime is the shown time from its stop-display command, so it becomes the entry's
  // duration.
  entry.duration = item.endTime;
  entry.vobId = item.vobId;
  entry.cellId = item.cellId;
  entry.position = item.position;
  entry.navPackCount = item.navPackCount;
  return entry;
}

void AddToSubPictureStream(Track& track, const TSubPictureItem& item, TTimeCode start,
                           const SubpictureStreamSlot& slot) {
  PrepareSubpictureStream(track, item, slot)
      .entries.push_back(MakeSubpictureTrackEntry(item, start));
}

}  // namespace tarvella

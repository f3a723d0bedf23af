// SPDX-License-Identifier: GPL-2.0-or-later
#include "demux/vob_streams.h"

#include <optional>
#include <string>

#include "platform/file_names.h"
#include "vob/vob_set.h"

namespace tarvella {

namespace {

bool IsPcmFile(const TVobStream& entry) {
  // Only entries with an open stream can be PCM files here, and the extension is compared ignoring
  // case.
  return entry.stream &&
         SameNameIgnoringCase(entry.stream->FileName().extension().string(), ".pcm");
}

}  // namespace

bool ContinuesVobSet(const std::filesystem::path& nextVobFile) {
  // VTS_nn_1 starts the titles and VTS_nn_0 holds the menus: only a file
  // numbered 2 or above continues a set. The whole number counts, so that
  // VTS_nn_10 continues VTS_nn_9 as well.
  const std::optional<int> number = VobFileNumber(nextVobFile);
  // A name whose number cannot be read does not continue a set.
  return number && *number >= 2;
}

TVobStream& TVobStreams::AddStream(std::uint32_t streamId, std::uint32_t subStreamId, int angle) {
  // An entry is unique per stream, sub-stream and angle; asking again returns the existing one.
  if (TVobStream* existing = FindExact(streamId, subStreamId, angle)) {
    return *existing;
  }
  TVobStream& entry = entries_.emplace_back();
  entry.streamId = streamId;
  entry.subStreamId = subStreamId;
  entry.angle = angle;
  return entry;
}

bool TVobStreams::HasStream(std::uint32_t streamId, std::uint32_t subStreamId, int angle) const {
  for (const TVobStream& entry : entries_) {
    if (entry.streamId == streamId && entry.subStreamId == subStreamId && entry.angle == angle) {
      return true;
    }
  }
  return false;
}

TVobStream* TVobStreams::FindExact(std::uint32_t streamId, std::uint32_t subStreamId, int angle) {
  for (TVobStream& entry : entries_) {
    if (entry.streamId == streamId && entry.subStreamId == subStreamId && entry.angle == angle) {
      return &entry;
    }
  }
  return nullptr;
}

TVobStream* TVobStreams::FindForVob(std::uint32_t vobId, std::uint32_t streamId,
                                    std::uint32_t subStreamId) {
  // An entry of the asked VOB wins. Otherwise the last entry with the same stream and sub-stream
  // is returned, of any VOB or angle, or null when there is none.
  TVobStream* last = nullptr;
  for (TVobStream& entry : entries_) {
    if (entry.streamId != streamId || entry.subStreamId != subStreamId) {
      continue;
    }
    if (entry.vobId == vobId) {
      return &entry;
    }
    last = &entry;
  }
  return last;
}

void TVobStreams::MarkAllNew() {
  for (TVobStream& entry : entries_) {
    entry.newFile = true;
  }
}

// Each open stream is closed, which runs its conversions. Then every entry is forgotten, including
// those without a stream; the count covers only the closed streams.
std::size_t TVobStreams::CloseAll() {
  std::size_t closed = 0;
  for (TVobStream& entry : entries_) {
    if (entry.stream) {
      entry.stream->Close();
      entry.stream.reset();
      ++closed;
    }
  }
  entries_.clear();
  return closed;
}

void TVobStreams::DropPcm(const std::filesystem::path& nextVobFile) {
  // PCM files are dropped only when the next VOB file goes on with the same set.
  if (!ContinuesVobSet(nextVobFile)) {
    return;
  }
  for (TVobStream& entry : entries_) {
    if (IsPcmFile(entry)) {
      // Only a file set to be converted is remembered, under its stream key, replacing an earlier
      // one. Its flag is cleared so that Close leaves it unconverted.
      if (entry.stream->ConvertPcmOnClose()) {
        dropped_[entry.Key()] = entry.stream->Closed();
      }
      entry.stream->SetConvertPcmOnClose(false);
      entry.stream->Close();
      entry.stream.reset();
    }
  }
}

void TVobStreams::ConvertDroppedPcm(const TVobStream& entry, const std::filesystem::path& file) {
  // The entry is removed whether or not it is converted here, so a later call for the same key
  // does nothing.
  const auto dropped = dropped_.find(entry.Key());
  if (dropped == dropped_.end()) {
    return;
  }
  const ClosedStreamFile closed = dropped->second;
  dropped_.erase(dropped);
  // The file the stream goes on in is converted when it is finally closed.
  if (closed.fileName != file && owner_.closeHooks.convertPcm) {
    owner_.closeHooks.convertPcm(closed);
  }
}

void TVobStreams::ConvertDroppedPcm() {
  std::map<TVobStreamKey, ClosedStreamFile> dropped;
  // Swapping empties the map even when there is no PCM hook, and then the dropped files stay
  // unconverted.
  dropped.swap(dropped_);
  if (!owner_.closeHooks.convertPcm) {
    return;
  }
  for (const auto& [key, closed] : dropped) {
    owner_.closeHooks.convertPcm(closed);
  }
}

}  // namespace tarvella

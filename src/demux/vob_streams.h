// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <compare>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <map>
#include <memory>

#include "demux/subpicture_unit_fill.h"
#include "demux/vob_file_stream.h"

namespace tarvella {

// What tells the streams of a pass apart: stream id, sub-stream and angle.
struct TVobStreamKey {
  std::uint32_t streamId = 0;
  std::uint32_t subStreamId = 0;
  int angle = 0;

  friend auto operator<=>(const TVobStreamKey&, const TVobStreamKey&) = default;
};

// One elementary stream of a demultiplexing pass: a PES stream id, its
// private stream 1 sub-stream number (0 for other ids) and the angle under
// which it was met, with its current output file.
struct TVobStream {
  std::uint32_t streamId = 0;
  std::uint32_t subStreamId = 0;
  int angle = 0;
  // The VobID and CellID of the last data written to the current file.
  std::uint32_t vobId = 0;
  std::uint32_t cellId = 0;
  // The next data of this stream must open a new output file.
  bool newFile = true;
  std::unique_ptr<TVobFileStream> stream;
  // The current file's name when no file is kept open and every payload is
  // appended to it on its own.
  std::filesystem::path fileName;
  // A single-unit subpicture file's unit: how much of it is written, and the
  // picture size its bitmap is decoded with.
  SubpictureUnitFill unitFill;
  PictureSize unitPictureSize;

  TVobStreamKey Key() const { return {streamId, subStreamId, angle}; }
};

// `nextVobFile` goes on with the title set's VOB files read before it.
bool ContinuesVobSet(const std::filesystem::path& nextVobFile);

// The output streams of one pass over one domain of an IFO entry, at most one
// per (stream id, sub-stream, angle). References to entries stay valid until
// CloseAll.
class TVobStreams {
 public:
  explicit TVobStreams(StreamFileOwner& owner) : owner_(owner) {}
  TVobStreams(const TVobStreams&) = delete;
  TVobStreams& operator=(const TVobStreams&) = delete;

  // What the stream files of this pass are opened with.
  StreamFileOwner& Owner() { return owner_; }

  // The entry of that triple, new (NewFile set, no file) unless it exists.
  TVobStream& AddStream(std::uint32_t streamId, std::uint32_t subStreamId, int angle);
  bool HasStream(std::uint32_t streamId, std::uint32_t subStreamId, int angle) const;
  TVobStream* FindExact(std::uint32_t streamId, std::uint32_t subStreamId, int angle);

  // Among the entries of the stream (one per angle), the one whose file last
  // received data of `vobId`; when none did, the last of them; null when the
  // stream has no entry.
  TVobStream* FindForVob(std::uint32_t vobId, std::uint32_t streamId, std::uint32_t subStreamId);

  // Every stream opens a new output file with its next data.
  void MarkAllNew();

  // Closes every open output file, with its conversions, forgets every
  // entry and returns how many files were closed.
  std::size_t CloseAll();

  // Before the next VOB file of the set: when `nextVobFile` continues the
  // title set's VOB files, the open .pcm files are closed unconverted, so
  // that the next file appends to them and the WAV conversion sees the whole
  // stream once it is finally closed.
  void DropPcm(const std::filesystem::path& nextVobFile);

  // Before `entry` opens `file`: a .pcm file of its stream that DropPcm left
  // unconverted is converted now when the stream has moved on to another
  // file, since nothing else would close it again.
  void ConvertDroppedPcm(const TVobStream& entry, const std::filesystem::path& file);
  // The end of the pass: converts every .pcm file still left unconverted.
  void ConvertDroppedPcm();

  std::size_t Count() const { return entries_.size(); }
  std::deque<TVobStream>& Entries() { return entries_; }
  const std::deque<TVobStream>& Entries() const { return entries_; }

 private:
  StreamFileOwner& owner_;
  // A deque keeps the entries in place as it grows.
  std::deque<TVobStream> entries_;
  // The .pcm files DropPcm closed, by stream, as their conversion needs
  // them; they outlive the entries.
  std::map<TVobStreamKey, ClosedStreamFile> dropped_;
};

}  // namespace tarvella

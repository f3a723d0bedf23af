// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "ifo/vob_domain.h"
#include "media/timecode.h"
#include "tracks/demux_sinks.h"
#include "tracks/highlight_play_item.h"
#include "tracks/subpicture_item.h"

namespace tarvella {

// The engine-wide track list: one track per video file the demultiplexer
// wrote, with its scenes and the audio, subpicture and highlight streams
// found beside it. The script generator and the subpicture steps work from
// it.

// One cell of a track.
struct TrackScene {
  std::string name;  // track name + "-s", then + "-s_" + n for the following ones
  int paletteIndex = 0;
  std::string seamlessText;  // "Seamless" or "Non-seamless"
  TTimeCode startTime;
  std::uint32_t userOperations = 0;  // VOBU_UOP_CTL
  int cellId = 0;
  int vobId = 0;
  bool seamless = false;

  friend bool operator==(const TrackScene&, const TrackScene&) = default;
};

// The kinds of audio file a track takes from beside its video file.
enum class TrackAudioFormat : int { Ac3, Dts, Wav, Pcm, Mpa };

// One entry per audio stream number up to the highest found; numbers
// without a file stay empty (not present).
struct TrackAudioStream {
  int streamNumber = 0;  // 1-8
  std::string language;  // titles: from the program chain's audio stream; else "Not Specified"
  bool present = false;
  // The file found and what it is; the media analysis reads it later.
  std::filesystem::path file;
  TrackAudioFormat format = TrackAudioFormat::Ac3;
  int streamId = 0;  // sub-stream (0x80-0xAF) or MPEG audio stream id (0xC0-0xC7)

  friend bool operator==(const TrackAudioStream&, const TrackAudioStream&) = default;
};

// One subpicture unit in a subpicture stream of a track: when its item is
// shown, and where the unit was met.
struct SubpictureTrackEntry {
  std::string name;  // of the item
  TTimeCode startTime;
  int resolution = 0;
  int dropType = 1;
  TTimeCode dataEndTime;
  TTimeCode duration;  // the item's end time
  int vobId = 0;
  int cellId = 0;
  std::uint32_t position = 0;
  std::uint32_t navPackCount = 0;
  // The entry starts with its track rather than at its own time.
  bool startMode = false;

  friend bool operator==(const SubpictureTrackEntry&, const SubpictureTrackEntry&) = default;
};

// The subpicture units of one sub-stream of a track.
struct TrackSubpictureStream {
  int key = 0;          // titles: subStream - 31
  int subStream = 0;    // 0x20-0x3F
  int streamIndex = 0;  // subStream - 32
  std::string description;
  std::string displayText;
  std::vector<SubpictureTrackEntry> entries;

  friend bool operator==(const TrackSubpictureStream&, const TrackSubpictureStream&) = default;
};

// The highlights of a menu track, loaded from its ".hlt2" file later.
struct HighlightStream {
  std::vector<HighlightPlayItem> items;

  friend bool operator==(const HighlightStream&, const HighlightStream&) = default;
};

struct Track {
  std::string name;  // video file name without folder and extension + "-t"
  std::filesystem::path videoFile;
  std::vector<TrackAudioStream> audioStreams;
  std::vector<TrackSubpictureStream> subpictureStreams;
  std::vector<HighlightStream> highlightStreams;
  std::vector<TrackScene> scenes;
  TTimeCode cellTime;  // playback time of the cell in its program chain; kind 1 only
  int kind = 0;        // 1 video, 2 infinite still
  VobDomain domain = VobDomain::Titles;
  int angleCount = 0;
  int titleSet = 0;  // 0 the VMG
  int vobId = 0;
  // How the track's picture is shown: "Only Letterbox", "Only Panscan",
  // "Both Panscan and Letterbox" or "Not Specified".
  std::string displayText;

  // The stream of a sub-stream. A title track keeps its streams by
  // position (sub-stream - 32), the list extended as far as needed; a menu
  // track's stream is made at the end of the list when missing.
  TrackSubpictureStream& SubpictureStreamOf(int subStream);
  bool HoldsScene(int vobId, int cellId) const;

  friend bool operator==(const Track&, const Track&) = default;
};

// The subpicture items of a run, grown one at a time: the single-unit
// files as the demultiplexer registers them, the units of whole stream
// files as they are converted.
class SubpictureItemList {
 public:
  TSubPictureItem& Add(TSubPictureItem item);
  void Reserve(std::size_t count) { items_.reserve(count); }

  // The first item whose bitmap is `file` apart from the extension, case
  // ignored: an item is looked for by its unit's ".sup" or by its ".bmp".
  TSubPictureItem* FindByFile(const std::filesystem::path& file);
  const TSubPictureItem* FindByFile(const std::filesystem::path& file) const;
  // The first item named exactly `name`.
  TSubPictureItem* FindByName(std::string_view name);
  const TSubPictureItem* FindByName(std::string_view name) const;

  std::size_t Count() const { return items_.size(); }
  const std::vector<TSubPictureItem>& Items() const { return items_; }
  void Clear();

 private:
  std::vector<TSubPictureItem> items_;
  // The first item of each key.
  std::unordered_map<std::string, std::size_t> byFile_;
  std::unordered_map<std::string, std::size_t> byName_;
};

class TrackList {
 public:
  std::size_t Count() const { return tracks_.size(); }
  const Track& At(std::size_t index) const { return tracks_.at(index); }
  Track& At(std::size_t index) { return tracks_.at(index); }
  const std::vector<Track>& Tracks() const { return tracks_; }

  // The first track named exactly `name`, or null.
  Track* Find(std::string_view name);
  const Track* Find(std::string_view name) const;

  Track& Append(Track track);

  // The subpicture items of the run.
  SubpictureItemList& SubpictureItems() { return items_; }
  const SubpictureItemList& SubpictureItems() const { return items_; }

  // Forgets everything, for the next run.
  void Clear();

 private:
  std::vector<Track> tracks_;
  SubpictureItemList items_;
};

}  // namespace tarvella

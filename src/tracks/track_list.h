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
#include "tracks/highlight_record.h"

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

// The subpicture units of one sub-stream of a track.
struct TrackSubpictureStream {
  int subStream = 0;    // 0x20-0x3F
  int streamIndex = 0;  // subStream - 32
  std::string displayText;
  std::vector<SubpictureUnitFile> units;

  friend bool operator==(const TrackSubpictureStream&, const TrackSubpictureStream&) = default;
};

// The highlights of a menu track, loaded from its ".hlt2" file later.
struct HighlightStream {
  std::vector<HighlightRecord> items;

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

  // The stream of a sub-stream, made at the end of the list when missing.
  TrackSubpictureStream& SubpictureStreamOf(int subStream);
  bool HoldsScene(int vobId, int cellId) const;

  friend bool operator==(const Track&, const Track&) = default;
};

// The single-unit subpicture files the demultiplexer registered, found
// again by file name when their segment becomes a track.
class SubpictureUnitList {
 public:
  void Add(const SubpictureUnitFile& unit);

  // The unit whose file is `file` apart from the extension: a unit is
  // looked for by its ".sup" or by the ".bmp" it became.
  const SubpictureUnitFile* Find(const std::filesystem::path& file) const;
  SubpictureUnitFile* Find(const std::filesystem::path& file);

  std::size_t Count() const { return units_.size(); }
  const std::vector<SubpictureUnitFile>& Units() const { return units_; }
  void Clear();

 private:
  std::vector<SubpictureUnitFile> units_;
  // The first unit of each file name without extension.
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

  // The registered single-unit subpicture files of the run.
  SubpictureUnitList& SubpictureUnits() { return units_; }
  const SubpictureUnitList& SubpictureUnits() const { return units_; }

  // Forgets everything, for the next run.
  void Clear();

 private:
  std::vector<Track> tracks_;
  SubpictureUnitList units_;
};

}  // namespace tarvella

// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "demux/demux_segmenter.h"
#include "demux/lpcm_group_carry.h"
#include "demux/subpicture_unit_carry.h"
#include "demux/vob_streams.h"
#include "ifo/vob_domain.h"
#include "video/live_video_analysis.h"

namespace tarvella {

struct DemuxContext;

// The stream files a pass writes: opens each stream's file for the current
// segment, notices a file that an earlier segment of the pass wrote (a
// segment met again) and says so once, aims each .pcm file at the WAV file
// its samples go on in, and converts each single-unit subpicture file once
// its unit is over: when the next unit of its stream starts, at the end of
// a VOB file unless the unit is incomplete and the next VOB file goes on
// with the set, or at the end of the pass.
class PassStreamFiles {
 public:
  // How Open found the file it opened.
  enum class Opening {
    Created,   // new
    Appended,  // existing, appended to
    MetAgain,  // written by an earlier segment of the pass, appended to
  };

  // `segment` tells the current segment's numbers and base name;
  // `writeSupFiles` converts subpicture files when they close.
  PassStreamFiles(DemuxContext& context, VobDomain domain, bool writeSupFiles,
                  const DemuxSegmenter& segment);
  PassStreamFiles(const PassStreamFiles&) = delete;
  PassStreamFiles& operator=(const PassStreamFiles&) = delete;

  TVobStreams& Streams() { return streams_; }
  const TVobStreams& Streams() const { return streams_; }

  void StartPass();
  // A segment begins that writes files of its own.
  void NewSegment();
  // Between two VOB files of the set.
  void EndVobFile(const std::filesystem::path& nextVobFile);
  // The end of the pass (or of the engine): closes every file, with its
  // conversions; `nextVobFile` is the file after the last one read, if any.
  void CloseAll(const std::filesystem::path& nextVobFile);

  // Closes the entry's file and opens the file of the segment's base name
  // + suffix (or `file` when given).
  Opening Open(TVobStream& entry, const std::string& suffix,
               const std::filesystem::path& file = {});
  // The entry goes back to `file`, which an earlier segment of the pass
  // wrote, and appends to it: audio that still plays before the current
  // segment's start. No segment is met again by that.
  void Reopen(TVobStream& entry, const std::filesystem::path& file);
  // A subpicture unit starts in its own file: the stream's earlier unit is
  // over.
  void OpenUnit(TVobStream& entry, const std::filesystem::path& file, PictureSize pictureSize);
  // A packet without a PTS, for an entry that holds no unit: the unit its
  // stream left incomplete at the end of the previous VOB file goes on.
  // False when there is none.
  bool ResumeUnit(TVobStream& entry);

  // An earlier segment of the pass wrote `file`.
  bool WrittenByThisPass(const std::filesystem::path& file) const {
    return streamFileSegments_.contains(file);
  }
  // Says once per file, in the log and to the context's hook, that a
  // segment met again goes on in `file` or writes `file` instead of
  // `original`.
  void ReportMetAgain(const std::filesystem::path& original, const std::filesystem::path& file,
                      bool continued);
  // Where the samples of the entry's newly opened .pcm file go: a stretch
  // met again goes on at the end of the WAV file of the earlier stretch
  // when the format is the same, else into a new, numbered WAV file.
  void AimPcmFile(TVobStream& entry, const LpcmFormat& format, bool metAgain);

  void Write(TVobStream& entry, std::span<const std::uint8_t> bytes);
  // LPCM samples go out in whole sample groups.
  void WriteLpcm(TVobStream& entry, const LpcmFormat& format, std::span<const std::uint8_t> bytes);

 private:
  // A .pcm file of the pass: the WAV files its stretches went to, each with
  // its format, and where the current stretch goes.
  struct PcmFileRecord {
    std::vector<std::pair<LpcmFormat, std::filesystem::path>> wavs;
    WavTarget target;
  };

  // Notes that the current segment writes `file`; true when an earlier
  // segment of the pass wrote it.
  bool NoteStreamFile(const std::filesystem::path& file);
  void OpenStream(TVobStream& entry);
  // A complex disc keeps no title subpicture file open: every payload is
  // appended on its own.
  bool AppendsWithoutOpenFile(const TVobStream& entry) const;
  // The entry writes a single-unit subpicture file.
  bool HoldsUnitFile(const TVobStream& entry) const;
  // The end of a VOB file: the entries' units are over, except incomplete
  // ones when `setContinues`, which are carried into the next file.
  void EndUnits(bool setContinues);
  // Converts the unit file of an entry that keeps no file open.
  void ConvertUnitFile(TVobStream& entry);
  // Follows the entry's newly opened video file with its analysis: a file
  // this pass created, from its first byte; it goes on across VOB files and
  // segments met again. A file the pass did not create is left to the
  // later analysis.
  void FollowVideo(TVobStream& entry, bool created);
  // The pass is over: the analyses write their caches, or after Cancel
  // stop without one.
  void FinishVideoAnalyses();

  DemuxContext& context_;
  VobDomain domain_;
  bool writeSupFiles_;
  const DemuxSegmenter& segment_;
  StreamFileOwner owner_;
  TVobStreams streams_;
  LpcmGroupCarry lpcmCarry_;
  SubpictureUnitCarry unitCarry_;
  // Counts the segments of the pass that opened new stream files.
  std::uint64_t segmentSerial_ = 0;
  // The segment that last wrote each stream file of the pass.
  std::map<std::filesystem::path, std::uint64_t> streamFileSegments_;
  std::set<std::filesystem::path> reportedMetAgain_;
  std::map<std::filesystem::path, PcmFileRecord> pcmFiles_;
  std::map<std::filesystem::path, std::unique_ptr<LiveVideoAnalysis>> videoAnalyses_;
};

}  // namespace tarvella

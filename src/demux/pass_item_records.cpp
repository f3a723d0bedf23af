// SPDX-License-Identifier: GPL-2.0-or-later
#include "demux/pass_item_records.h"

#include <algorithm>
#include <array>

#include "audio/ac3_frames.h"
#include "demux/audio_kind.h"
#include "ifo/stream_numbers.h"
#include "media/clock_90khz.h"
#include "report/colours.h"

namespace tarvella {

void PassItemRecords::AddVideo(const std::filesystem::path& file, const SequenceHeaderFields& video,
                               std::uint16_t navVobId, std::uint8_t navCellId) {
  const DemuxSegmenter& segment = parts_.segment;
  VideoFileRecord record;
  record.file = file;
  record.domain = parts_.domain;
  record.titleSetNumber = parts_.names.Layout().TitleSetNumber();
  record.videoAttributes = VideoAttributeWord();
  record.bitRate = video.bitRate;
  record.aspectRatioCode = video.aspectRatioCode;
  record.width = video.width;
  record.height = video.height;
  record.vobId = segment.VobID();
  record.playbackTime = VideoPlaybackTime();
  // −1 marks merged cells; VideoPlaybackTime then sums every distinct cell of the VobID instead of
  // this one cell.
  record.cellId = segment.MergeCells() ? -1 : segment.CellID();
  record.startTime = MsToTimeCode(parts_.frameRate, segment.Clock().VobIdStartMs());
  record.angle = segment.Angle();
  // Outside angle blocks the navigation numbers stay 0.
  if (segment.Angle() > 0) {
    record.navVobId = navVobId;
    record.navCellId = navCellId;
  }
  record.kind = StillKind();
  parts_.items.AddVideoItem(record);
}

void PassItemRecords::AddAudioOnce(const TVobStream& entry, const PacketContext& packet,
                                   std::span<const std::uint8_t> payload,
                                   const std::optional<LpcmPrivateHeader>& lpcm) {
  // Keyed by file name, so later packets of the same file in this pass register nothing; StartPass
  // empties the set.
  if (!registeredAudio_.insert(entry.fileName).second) {
    return;
  }
  const AudioKind kind = AudioKindOf(packet.Class);
  if (parts_.domain == VobDomain::Titles && parts_.checkAc3Start && kind == kAc3 &&
      !StartsWithAC3SyncWord(payload)) {
    parts_.log.LogMessage(LogCategory::Warning,
                          entry.fileName.string() + " AC3-file is not correct!", colours::kRed);
  }
  // Indexed by the packet's AudioKind, so the order of these first ids must follow that
  // enumeration. The result is the zero-based stream number: for example a sub-stream 0x82 whose
  // kind starts at 0x80 gives 2. MPEG audio counts by stream id, the others by sub-stream id.
  static constexpr int kFirstStream[kAudioKinds] = {0x80, 0x88, 0xA0, 0xC0};
  const int number =
      (kind == kMpegAudio ? packet.StreamId : packet.SubStreamId) - kFirstStream[kind];

  AudioFileRecord record;
  record.file = entry.fileName;
  record.domain = parts_.domain;
  record.titleSetNumber = parts_.names.Layout().TitleSetNumber();
  record.videoAttributes = VideoAttributeWord();
  record.streamId = packet.StreamId;
  // MPEG audio packets are not private stream 1 and have no sub-stream, so they record 0.
  record.subStream = packet.StreamId == kPrivateStream1Id ? packet.SubStreamId : 0;
  record.attributes = AudioAttributesOf(number);
  if (lpcm) {
    record.lpcm = {lpcm->format.bitsPerSample,
                   lpcm->format.sampleRate,
                   lpcm->format.channels,
                   lpcm->emphasis,
                   lpcm->mute,
                   lpcm->dynamicRangeX,
                   lpcm->dynamicRangeY};
  }
  // A start before the video is no time for a menu; a title keeps it as a
  // negative time code, which the script side flags.
  const double startMs = parts_.segment.Clock().AudioStartMs(kind);
  record.startTime = MsToTimeCode(
      parts_.frameRate, parts_.domain == VobDomain::Menus ? std::max(0.0, startMs) : startMs);
  parts_.items.AddAudioItem(record);
}

std::uint16_t PassItemRecords::VideoAttributeWord() const {
  return parts_.entry.StreamAttributes(parts_.domain).VideoAttributeWord();
}

// Scans audio control positions 1 to kPgcAudioStreams of the current program chain for the one
// naming `streamNumber`, and uses that position minus one as the attribute index. Example: stream
// 2 named at position 1 reads attribute record 0. Without a chain or a match, the stream number
// itself is the index.
AudioAttributes PassItemRecords::AudioAttributesOf(int streamNumber) const {
  // The attribute records are numbered by the program chain's audio
  // streams, which name the physical stream they play.
  int record = streamNumber;
  if (const TPGCEntry* pgc = parts_.segment.CurrentPgc()) {
    for (int position = 1; position <= kPgcAudioStreams; ++position) {
      if (AudioStreamNumber(pgc->pgc->AudioControl(position)) == streamNumber) {
        record = position - 1;
        break;
      }
    }
  }
  return DecodeAudioAttributes(
      parts_.entry.StreamAttributes(parts_.domain).AudioAttributes(record));
}

TTimeCode PassItemRecords::VideoPlaybackTime() const {
  const DemuxSegmenter& segment = parts_.segment;
  if (!segment.MergeCells()) {
    return CellPlaybackTimeOf(parts_.pgcs, parts_.domain, segment.VobID(), segment.CellID());
  }
  // Every distinct cell of the VobID once, whichever program chains play it.
  std::set<std::uint8_t> counted;
  TTimeCode total;
  for (const TPGCEntry& pgc : parts_.pgcs) {
    // Reads only as far as the shorter of the two lists, so a mismatch in their lengths cannot
    // index past either.
    const std::size_t cells = std::min(pgc.pgc->cellPosition.size(), pgc.pgc->cellPlayback.size());
    for (std::size_t i = 0; i < cells; ++i) {
      const CellPosition& cell = pgc.pgc->cellPosition[i];
      if (cell.vobId == segment.VobID() && counted.insert(cell.cellId).second) {
        total = AddTimeCodes(total, pgc.pgc->cellPlayback[i].playbackTime, parts_.frameRate);
      }
    }
  }
  return total;
}

// Returns 2 only when there is a current chain, Main mode is off, and the segment's cell has still
// time 255. A cell index past the playback list gives 1.
int PassItemRecords::StillKind() const {
  const TPGCEntry* current = parts_.segment.CurrentPgc();
  if (current == nullptr || parts_.mainMode) {
    return 1;
  }
  const PgcInfo& pgc = *current->pgc;
  const std::size_t index = CellIndexOf(pgc, parts_.segment.VobID(), parts_.segment.CellID());
  const bool infiniteStill =
      index < pgc.cellPlayback.size() && pgc.cellPlayback[index].StillTime() == 255;
  return infiniteStill ? 2 : 1;
}

}  // namespace tarvella

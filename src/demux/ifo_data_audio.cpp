// SPDX-License-Identifier: GPL-2.0-or-later
// The audio writers of the demultiplexing engine. In the CellID and VobID
// modes a packet goes to the files of the segment it is read in. In the
// PTS and Main modes each audio stream is cut where the video of a new
// VobID starts: the packets of the new VobID's first packs that still play
// before that time go back to the previous segment's files, and the packet
// that plays across it is cut at the audio frame the alignment option
// picks, so that the segments join without a gap or a frame twice.

#include <string>

#include <fmt/format.h>

#include "demux/audio_cut.h"
#include "demux/audio_packet_frames.h"
#include "demux/ifo_data.h"
#include "media/clock_90khz.h"
#include "report/colours.h"

namespace tarvella {

namespace {

constexpr int kFirstStreamOfKind[kAudioKinds] = {0x80, 0x88, 0xA0, 0xC0};

// Where each frame of the packet starts (its byte offset and its time in
// milliseconds) and how long the packet plays; LPCM has no frames.
struct PacketTiming {
  std::vector<double> frameStartsMs;
  std::vector<std::size_t> frameOffsets;
  double durationMs = 0.0;
  // LPCM: the bytes before the sample group nearest the segment's start,
  // and that group's time.
  std::size_t lpcmCut = 0;
  double lpcmCutMs = 0.0;
};

// None for a format without a sample group layout or a rate.
std::optional<PacketTiming> LpcmTiming(const LpcmFormat& format, std::size_t bytes, double ptsMs,
                                       double segStartMs) {
  const std::optional<std::size_t> offset = LpcmCutOffset(
      format.bitsPerSample, format.channels, format.sampleRate, ptsMs, segStartMs, bytes);
  if (!offset) {
    return std::nullopt;
  }
  const double bytesPerMs =
      format.bitsPerSample * format.channels / 8.0 * format.sampleRate / 1000.0;
  PacketTiming timing;
  timing.durationMs = static_cast<double>(bytes) / bytesPerMs;
  timing.lpcmCut = std::min(*offset, bytes);
  timing.lpcmCutMs = ptsMs + static_cast<double>(timing.lpcmCut) / bytesPerMs;
  return timing;
}

std::optional<PacketFrames> FramesOf(AudioKind kind, std::span<const std::uint8_t> body,
                                     std::optional<std::size_t> firstFrame) {
  switch (kind) {
    case kAc3:
      return Ac3PacketFrames(body, firstFrame);
    case kDts:
      return DtsPacketFrames(body, firstFrame);
    default:
      return MpaPacketFrames(body);
  }
}

// None when a header's codes give no frame size or no rate.
std::optional<PacketTiming> FrameTiming(AudioKind kind, std::span<const std::uint8_t> body,
                                        std::optional<std::size_t> firstFrame, double ptsMs) {
  const std::optional<PacketFrames> frames = FramesOf(kind, body, firstFrame);
  if (!frames) {
    return std::nullopt;
  }
  PacketTiming timing;
  timing.frameOffsets = frames->offsets;
  if (frames->offsets.empty()) {
    return timing;
  }
  if (frames->sampleRate == 0) {
    return std::nullopt;
  }
  const double frameMs = frames->samplesPerFrame * 1000.0 / frames->sampleRate;
  for (std::size_t i = 0; i < frames->offsets.size(); ++i) {
    timing.frameStartsMs.push_back(ptsMs + static_cast<double>(i) * frameMs);
  }
  // Every frame that starts in the packet plays whole from its start on,
  // the last one too when its bytes go on in the next packet.
  timing.durationMs = static_cast<double>(frames->offsets.size()) * frameMs;
  return timing;
}

}  // namespace

struct TIFOData::AudioPacket {
  const PacketContext& packet;
  AudioKind kind;
  std::uint8_t subStream;  // 0 for MPEG audio
  std::optional<LpcmPrivateHeader> lpcm;
  // AC-3 and DTS: where the private header says the first frame starts.
  std::optional<std::size_t> firstFrame;

  // The stream's number within its kind.
  int Stream() const {
    return (kind == kMpegAudio ? packet.StreamId : subStream) - kFirstStreamOfKind[kind];
  }
};

bool TIFOData::CutsAudio() const {
  return mode_ == DemuxMode::Pts || (domain_ == VobDomain::Titles && context_.mainModeFlag);
}

std::size_t TIFOData::WriteAudio(const PacketContext& packet,
                                 std::span<const std::uint8_t> payload) {
  const std::size_t headerSize = PrivateHeaderSize(packet.Class);
  if (payload.size() < headerSize) {
    return 0;
  }
  const AudioKind kind = AudioKindOf(packet.Class);
  const AudioPacket audio{
      .packet = packet,
      .kind = kind,
      .subStream = packet.StreamId == kPrivateStream1Id ? packet.SubStreamId : std::uint8_t{0},
      .lpcm = kind == kLpcm ? ReadLpcmPrivateHeader(payload.first(headerSize)) : std::nullopt,
      .firstFrame =
          kind == kAc3 || kind == kDts ? FirstAccessUnit(payload.first(headerSize)) : std::nullopt};
  const std::span<const std::uint8_t> body = payload.subspan(headerSize);
  const bool mainTitles =
      domain_ == VobDomain::Titles && context_.options.titleMode == DemuxMode::Main;
  if (CutsAudio() || mainTitles) {
    AudioStep(audio, body);
  } else {
    // The packet goes to the stream of the current angle.
    WriteAudioTo(EntryOf(packet.StreamId, audio.subStream, false), audio, body);
  }
  return payload.size();
}

void TIFOData::AudioStep(const AudioPacket& audio, std::span<const std::uint8_t> body) {
  const std::uint16_t vobId = state_->NavVobID;
  // `TitleMode` 2: past its first VOBU a VobID's audio goes to its own
  // files. Where the audio is cut, the cut comes first, even when the
  // packet that plays across the video's start is in a later VOBU.
  if (domain_ == VobDomain::Titles && context_.options.titleMode == DemuxMode::Main &&
      vobId == previousDsiVobId_ && !(segmenter_.Angle() > 0 && state_->NavCellID == 1)) {
    cuts_.MarkAudioPresent(vobId, state_->NavCellID);
    if (!CutsAudio() || cuts_.CutMade(vobId, audio.kind, audio.Stream())) {
      WriteAudioTo(SegmentAudioEntry(audio), audio, body);
      return;
    }
  }
  // Angle blocks and interleaved units are read one VOBU of each VobID
  // after the other: their audio is not cut but goes by VobID.
  const bool woven = segmenter_.Angle() > 0 || segmenter_.Interleaved(vobId) ||
                     (scanner_ && scanner_->InterleaveCountOf(vobId + 1U) > 0);
  if (!CutsAudio() || woven) {
    WriteAudioTo(EntryOf(audio.packet.StreamId, audio.subStream, false), audio, body);
    return;
  }
  if (cuts_.CutMade(vobId, audio.kind, audio.Stream())) {
    WriteAudioTo(SegmentAudioEntry(audio), audio, body);
    return;
  }
  if (!audio.packet.HasPts) {
    // A packet without a time goes on where the stream's last one went.
    if (cuts_.WentBack(audio.kind, audio.Stream())) {
      SendBack(audio, body, cuts_.Deferred(audio.kind, audio.Stream()));
    } else {
      WriteAudioTo(SegmentAudioEntry(audio), audio, body);
    }
    return;
  }
  CutAtSegmentStart(audio, body);
}

void TIFOData::CutAtSegmentStart(const AudioPacket& audio, std::span<const std::uint8_t> body) {
  const double ptsMs = state_->PacketPtsMs;
  const double segStartMs = segmenter_.SegStartMs();
  const int stream = audio.Stream();
  const std::uint16_t vobId = state_->NavVobID;
  if (ptsMs > segStartMs && !cuts_.Deferred(audio.kind, stream)) {
    // The stream starts after the video: there is nothing to cut.
    cuts_.MarkCut(vobId, audio.kind, stream);
    WriteAudioTo(SegmentAudioEntry(audio), audio, body);
    return;
  }
  const bool wasDeferred = cuts_.Deferred(audio.kind, stream);
  std::optional<PacketTiming> timing;
  std::size_t cutOffset = 0;
  double firstStartMs = segStartMs;
  if (audio.kind == kLpcm) {
    timing =
        LpcmTiming(audio.lpcm ? audio.lpcm->format : LpcmFormat{}, body.size(), ptsMs, segStartMs);
    if (timing) {
      cutOffset = timing->lpcmCut;
      firstStartMs = timing->lpcmCutMs;
    }
  } else {
    timing = FrameTiming(audio.kind, body, audio.firstFrame, ptsMs);
  }
  if (!timing) {
    WarnUncuttable(audio);
    cuts_.MarkCut(vobId, audio.kind, stream);
    WriteAudioTo(SegmentAudioEntry(audio), audio, body);
    return;
  }
  // A packet without any frame header has no length to tell: it is taken
  // for one that plays across the start, and opens the new segment whole.
  const bool timed = audio.kind == kLpcm || !timing->frameOffsets.empty();
  if (timed && ptsMs + timing->durationMs < segStartMs && !wasDeferred) {
    // Every sample of the packet plays before the segment.
    SendBack(audio, body, false);
    return;
  }
  if (audio.kind != kLpcm) {
    const PtsAlign align = domain_ == VobDomain::Menus ? context_.options.menuPtsAlign
                                                       : context_.options.titlePtsAlign;
    const std::optional<std::size_t> frame = CutFrame(
        timing->frameStartsMs, ptsMs + timing->durationMs, segStartMs, align, frameRate_ == 25.0);
    if (!frame) {
      SendBack(audio, body, true);
      return;
    }
    // A packet without a frame header goes whole to the new segment.
    if (*frame < timing->frameOffsets.size()) {
      cutOffset = timing->frameOffsets[*frame];
      firstStartMs = timing->frameStartsMs[*frame];
    }
  }
  cuts_.MarkCut(vobId, audio.kind, stream);
  cuts_.NoteStayed(audio.kind, stream);
  if (cutOffset > 0 && !GiveToPreviousSegment(audio, body.first(cutOffset))) {
    cutOffset = 0;
  }
  // The new segment's file starts with the cut frame: its start time is
  // the audio's start against the video.
  segmenter_.Clock().MeetAudioPts(audio.kind, firstStartMs,
                                  PtmToMs(state_->CurrentNav.VobuStartPtm()),
                                  context_.options.audioTimeNavigation);
  WriteAudioTo(SegmentAudioEntry(audio), audio, body.subspan(cutOffset));
}

void TIFOData::SendBack(const AudioPacket& audio, std::span<const std::uint8_t> body,
                        bool deferred) {
  if (GiveToPreviousSegment(audio, body)) {
    cuts_.NoteWentBack(audio.kind, audio.Stream(), deferred);
    return;
  }
  // The previous segment has no file of the stream: the stream begins here.
  cuts_.MarkCut(state_->NavVobID, audio.kind, audio.Stream());
  cuts_.NoteStayed(audio.kind, audio.Stream());
  WriteAudioTo(SegmentAudioEntry(audio), audio, body);
}

bool TIFOData::GiveToPreviousSegment(const AudioPacket& audio,
                                     std::span<const std::uint8_t> bytes) {
  const auto [vobId, cellId] = segmenter_.PreviousSegment();
  const std::optional<std::string> suffix = StreamSuffix(audio.packet.StreamId, audio.subStream);
  if (vobId == 0 || !suffix) {
    return false;
  }
  const std::filesystem::path file =
      StreamFilePath(context_.projectFolder, names_.BaseName(vobId, cellId), *suffix);
  TVobStream& entry = EntryOf(audio.packet.StreamId, audio.subStream, false);
  if (entry.fileName != file || !entry.stream) {
    if (!streamFiles_.WrittenByThisPass(file)) {
      return false;
    }
    streamFiles_.Reopen(entry, file);
  }
  if (audio.lpcm) {
    entry.stream->SetLpcmFormat(audio.lpcm->format);
    streamFiles_.WriteLpcm(entry, audio.lpcm->format, bytes);
  } else {
    streamFiles_.Write(entry, bytes);
  }
  StoreSource(entry, vobId, cellId);
  // The segment's own data open the segment's file.
  entry.newFile = true;
  return true;
}

TVobStream& TIFOData::SegmentAudioEntry(const AudioPacket& audio) {
  TVobStream& entry = EntryOf(audio.packet.StreamId, audio.subStream, true);
  if (entry.vobId != 0 && entry.vobId != state_->NavVobID) {
    entry.newFile = true;
  }
  return entry;
}

void TIFOData::WarnUncuttable(const AudioPacket& audio) {
  const int streamNumber = audio.kind == kMpegAudio ? audio.packet.StreamId : audio.subStream;
  context_.log.LogMessage(
      LogCategory::Warning,
      fmt::format("Audio stream 0x{:02X} in VOB ID: {} - CELL ID: {} has a frame header without a "
                  "size or a rate: its audio is not cut at the segment's start.",
                  streamNumber, state_->NavVobID, state_->NavCellID),
      colours::kRed);
}

void TIFOData::WriteAudioTo(TVobStream& entry, const AudioPacket& audio,
                            std::span<const std::uint8_t> body) {
  const PacketContext& packet = audio.packet;
  const bool opened = entry.newFile;
  const bool metAgain =
      opened && streamFiles_.Open(entry, *StreamSuffix(packet.StreamId, audio.subStream)) ==
                    PassStreamFiles::Opening::MetAgain;
  if (audio.lpcm && entry.stream) {
    entry.stream->SetLpcmFormat(audio.lpcm->format);
    if (opened) {
      streamFiles_.AimPcmFile(entry, audio.lpcm->format, metAgain);
    }
  }
  if (audio.lpcm) {
    streamFiles_.WriteLpcm(entry, audio.lpcm->format, body);
  } else {
    streamFiles_.Write(entry, body);
  }
  // DTS files keep the segment's numbers, the others those of the
  // navigation pack.
  if (audio.kind == kDts) {
    StoreSource(entry, segmenter_.VobID(), segmenter_.CellID());
  } else {
    StoreSource(entry, state_->NavVobID, state_->NavCellID);
  }
  if (opened) {
    items_.AddAudioOnce(entry, packet, body, audio.lpcm);
  }
}

}  // namespace tarvella

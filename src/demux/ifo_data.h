// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "demux/demux_context.h"
#include "demux/demux_segmenter.h"
#include "demux/elementary_headers.h"
#include "demux/item_registrar.h"
#include "demux/pass_item_records.h"
#include "demux/pass_stream_files.h"
#include "demux/pgc_lists.h"
#include "demux/pts_cut_book.h"
#include "demux/subpicture_index_record.h"
#include "demux/subpicture_index_writer.h"
#include "demux/video_times_files.h"
#include "demux/vob_streams.h"
#include "ifo/ifo_entry.h"
#include "ifo/vob_domain.h"
#include "project/stream_file_names.h"
#include "project/subpicture_file_names.h"
#include "project/title_subfolder_lists.h"
#include "report/log_sink.h"
#include "report/progress_port.h"
#include "subpic/subpicture_stream_list.h"
#include "tracks/demux_sinks.h"
#include "vob/pack_parser.h"
#include "vob/packet_consumer.h"
#include "vob/source_damage.h"
#include "vob/vob_input_file.h"
#include "vob/vob_scanner.h"
#include "vob/vob_scanner_registry.h"

namespace tarvella {

// The demultiplexing engine of one domain of one IFO entry: cuts its VOB set
// into segments by VobID and CellID and writes every elementary stream of
// each segment into files of its own; in the PTS and Main modes the audio
// is cut where each VobID's video starts. One pass per engine: it reads the VOB
// files pack by pack and hands each packet to its parts (the segmenter, the
// stream files, the item records, the subpicture index).
class TIFOData final : public PacketConsumer {
 public:
  TIFOData(DemuxContext& context, std::size_t entryIndex, VobDomain domain);
  ~TIFOData() override;
  TIFOData(const TIFOData&) = delete;
  TIFOData& operator=(const TIFOData&) = delete;

  // Nothing happens when the menu VOB file does not exist.
  void DemuxMenus();
  void DemuxTitles();
  // Closes every stream file (with its conversions).
  void Free();

  // Queries of the other parts.
  std::filesystem::path CurrentBaseName() const { return segmenter_.BaseName(); }
  std::uint16_t SegVobID() const { return segmenter_.VobID(); }
  std::uint8_t SegCellID() const { return segmenter_.CellID(); }
  int Angle() const { return segmenter_.Angle(); }
  PictureSize VideoSize() const { return {video_.width, video_.height}; }
  const TPGCList& MenuPgcs() const { return menuPgcs_; }
  const TPGCList& TitlePgcs() const { return titlePgcs_; }
  const TVobInfoArray& PreDemux() const { return preDemux_; }
  const std::vector<SceneRecord>& SceneList() const { return segmenter_.SceneList(); }
  const std::set<std::uint16_t>& InsertedVobIDs() const { return segmenter_.InsertedVobIDs(); }
  const TPGCEntry* PgcOf(std::uint32_t vobId, std::uint32_t cellId) const;
  TTimeCode CellPlaybackTime(std::uint32_t vobId, std::uint32_t cellId) const;
  // The stream entries of the pass (between CloseAll calls).
  const TVobStreams& Streams() const { return streamFiles_.Streams(); }
  // The scanner's map of the VOB set once the pass has scanned it; null
  // before.
  const VobMap* ScannedCells() const { return scanner_ ? &scanner_->Map() : nullptr; }
  const OutputNames& Names() const { return names_; }
  const SubpictureFileNames& SubpictureNames() const { return subpictureNames_; }
  const IfoEntry& Entry() const { return entry_; }
  std::size_t EntryIndex() const { return entryIndex_; }
  // The VOB file being read, or the last one read.
  const std::filesystem::path& CurrentVobFile() const { return currentVobFile_; }
  VobDomain Domain() const { return domain_; }
  DemuxMode Mode() const { return mode_; }
  bool MainModeFlag() const { return context_.mainModeFlag; }

  // PacketConsumer
  void StreamSeen(std::uint8_t streamId, std::uint8_t subStreamId) override;
  std::size_t Payload(const PacketContext& packet, std::span<const std::uint8_t> payload,
                      PackParseState& state) override;
  void PciStep(PackParseState& state) override;
  void DsiStep(PackParseState& state, std::span<const std::uint8_t> dsi) override;
  void TimesStep(PackParseState& state) override;
  void DamagedSectors(const std::filesystem::path& file, std::uint64_t first,
                      std::uint64_t last) override;
  void UnreadSectors(const std::filesystem::path& file, std::uint64_t first,
                     std::uint64_t last) override;
  void ExtensionStartCode(PackParseState& state) override;

 private:
  std::optional<DamagedSegment> CurrentSegment() const;
  const TPGCList& DomainPgcs() const {
    return domain_ == VobDomain::Menus ? menuPgcs_ : titlePgcs_;
  }

  // The pass.
  void RunPass(const std::vector<std::filesystem::path>& files);
  void ResetPass();
  bool DemuxFile(const std::filesystem::path& file);
  void ShowPackProgress(std::uint64_t position, std::uint64_t maximum);
  void ReportMissingVobIds();
  bool Aborted() const;
  void WriteHighlight();

  // Stream writers.
  void PtsBookkeeping(const PacketContext& packet);
  std::size_t WriteVideo(const PacketContext& packet, std::span<const std::uint8_t> payload);
  std::size_t WriteSubpicture(const PacketContext& packet, std::span<const std::uint8_t> payload);
  std::size_t WriteAudio(const PacketContext& packet, std::span<const std::uint8_t> payload);

  // The audio step of the PTS and Main modes.
  struct AudioPacket;
  // The audio of the pass is cut where each VobID's video starts.
  bool CutsAudio() const;
  void AudioStep(const AudioPacket& audio, std::span<const std::uint8_t> body);
  void CutAtSegmentStart(const AudioPacket& audio, std::span<const std::uint8_t> body);
  // Bytes of the packet that play before the segment's start; false when
  // the previous segment wrote no file of the stream (the caller writes
  // them into the current segment, so that nothing is lost).
  bool GiveToPreviousSegment(const AudioPacket& audio, std::span<const std::uint8_t> bytes);
  // The whole packet goes back, or stays when it cannot.
  void SendBack(const AudioPacket& audio, std::span<const std::uint8_t> body, bool deferred);
  void WriteAudioTo(TVobStream& entry, const AudioPacket& audio,
                    std::span<const std::uint8_t> body);
  // The stream's entry for the current segment's files.
  TVobStream& SegmentAudioEntry(const AudioPacket& audio);
  void WarnUncuttable(const AudioPacket& audio);
  TVobStream& EntryOf(std::uint8_t streamId, std::uint8_t subStream, bool byVob);
  // The unit file for a subpicture unit that starts now, skipping the names
  // of units an earlier segment of the pass wrote.
  std::filesystem::path SubpictureUnitFile(std::uint8_t subStream, int& counter);
  void StoreSource(TVobStream& entry, std::uint32_t vobId, std::uint32_t cellId);

  // Identity and the navigation model.
  DemuxContext& context_;
  const IfoEntry& entry_;
  std::size_t entryIndex_;
  VobDomain domain_;
  DemuxMode mode_;
  double frameRate_;
  TPGCList menuPgcs_;
  TPGCList titlePgcs_;
  TVobInfoArray preDemux_;
  OutputNames names_;
  SubpictureStreamList titleSetStreams_;
  SubpictureFileNames subpictureNames_;
  bool writeSupFiles_;

  // The parts of the pass.
  std::shared_ptr<const TVobScaut> scanner_;
  DemuxSegmenter segmenter_;
  PassStreamFiles streamFiles_;
  VideoTimesFiles videoTimes_;
  PassItemRecords items_;
  SubpictureIndexWriter subpictureIndex_;
  PackParser parser_;
  PackParseState* state_ = nullptr;

  std::filesystem::path currentVobFile_;
  std::pair<std::uint16_t, std::uint8_t> shownSegment_{0, 0};
  // The packet the .times step follows was a navigation packet.
  bool navigationJustRead_ = false;
  // The message box about an extension start code was shown in this pass.
  bool extensionCodeShown_ = false;
  SequenceHeaderFields video_;
  std::set<std::tuple<std::uint16_t, std::uint8_t, std::uint32_t, std::uint32_t>> highlightKeys_;
  PtsCutBook cuts_;
  // The VobIDs of the last two DSI packets.
  std::uint16_t lastDsiVobId_ = 0;
  std::uint16_t previousDsiVobId_ = 0;
};

}  // namespace tarvella

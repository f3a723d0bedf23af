#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "demux/demux_messages.h"
#include "demux/demux_options.h"
#include "demux/elementary_headers.h"
#include "demux/item_registrar.h"
#include "demux/lpcm_group_carry.h"
#include "demux/pgc_lists.h"
#include "demux/still_durations.h"
#include "demux/subpicture_index_record.h"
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

// What a demultiplexing engine works with; everything but the options
// lives longer than the engine.
struct DemuxContext {
  const IfoSet& ifo;
  DemuxOptions options;
  LogSink& log;
  ProgressPort& progress;
  DemuxMessages messages;
  std::filesystem::path projectFolder;
  std::function<bool()> aborted;
  VobScannerRegistry& scanners;
  TrackListSink& trackList;
  ItemRegistrar& items;
  PgcPaletteList& palettes;
  TitleSubfolderLists& subfolders;
  SubpictureIndexFiles& subpictureIndex;
  OutputFailures& failures;
  StreamCloseHooks closeHooks;
  // Titles: the title set's Main mode box of the VTS list.
  bool mainModeFlag = false;
  // Called once per stream file that a segment met again after another one
  // continues (`continued`), or that it leaves alone by writing to a new,
  // numbered file instead (`file` is then the new file). None by default.
  std::function<void(std::uint16_t vobId, std::uint8_t cellId, const std::filesystem::path& file,
                     bool continued)>
      segmentMetAgain;
  // Where the pass records what it found damaged; none keeps no record.
  SourceDamage* damage = nullptr;
  // Told the bytes of every pack the pass reads (the scanner's too when it
  // reads every sector): the run's total bar follows them. None by default.
  std::function<void(std::uint64_t bytes)> bytesRead = nullptr;
  // Asked whether to try again when a VOB file cannot be read; none gives
  // up at once.
  ReadErrorHandler onReadError = nullptr;
};

// The demultiplexing engine of one domain of one IFO entry: cuts its VOB set
// into segments by VobID and CellID and writes every elementary stream of
// each segment into files of its own. One pass per engine.
class TIFOData final : public PacketConsumer {
 public:
  // The PTS and Main modes are not built: the engine makes no pass in them.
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
  std::filesystem::path CurrentBaseName() const { return baseName_; }
  std::uint16_t SegVobID() const { return segVobId_; }
  std::uint8_t SegCellID() const { return segCellId_; }
  int Angle() const { return angle_; }
  PictureSize VideoSize() const { return {video_.width, video_.height}; }
  const TPGCList& MenuPgcs() const { return menuPgcs_; }
  const TPGCList& TitlePgcs() const { return titlePgcs_; }
  const TVobInfoArray& PreDemux() const { return preDemux_; }
  const std::vector<SceneRecord>& SceneList() const { return sceneList_; }
  const std::set<std::uint16_t>& InsertedVobIDs() const { return insertedVobIds_; }
  const TPGCEntry* PgcOf(std::uint32_t vobId, std::uint32_t cellId) const;
  TTimeCode CellPlaybackTime(std::uint32_t vobId, std::uint32_t cellId) const;
  // The stream entries of the pass (between CloseAll calls).
  const TVobStreams& Streams() const { return streams_; }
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
  void ExtensionStartCode(PackParseState& state) override;

 private:
  enum AudioKind { kAc3, kDts, kLpcm, kMpegAudio, kAudioKinds };

  // How CreateStream found the file it opened.
  enum class StreamFileOpening {
    Created,   // new
    Appended,  // existing, appended to
    MetAgain,  // written by an earlier segment of the pass, appended to
  };

  // A .pcm file of the pass: the WAV files its stretches went to, each with
  // its format, and where the current stretch goes.
  struct PcmFileRecord {
    std::vector<std::pair<LpcmFormat, std::filesystem::path>> wavs;
    WavTarget target;
  };

  // The pass.
  void RunPass(const std::vector<std::filesystem::path>& files);
  void ResetPass();
  bool DemuxFile(const std::filesystem::path& file);
  void ShowPackProgress(std::uint64_t position, std::uint64_t maximum);
  void FlushLastSegment();
  void ReportMissingVobIds();
  bool Aborted() const;

  // Navigation steps and segments.
  int AngleFor(std::uint32_t vobId, std::uint32_t cellId) const;
  void StartNewSegment(std::uint16_t vobId, std::uint8_t cellId);
  void StartMergedSegment(std::uint16_t vobId, std::uint8_t cellId);
  void StartCellSegment(std::uint16_t vobId, std::uint8_t cellId);
  void BeginSegmentStreams(std::uint16_t vobId, std::uint8_t cellId);
  void AddCellScene(std::uint16_t vobId, std::uint8_t cellId);
  void FinishSegment(std::uint16_t vobId, std::uint8_t cellId);
  void EnterIntoTrackList(std::uint16_t vobId, std::uint8_t cellId);
  void WriteHighlight();
  void ResetUnitCounters();
  void ClearAudioPts();
  bool SeamlessInCurrentPgc(std::uint16_t vobId, std::uint8_t cellId) const;

  // Stream writers.
  void PtsBookkeeping(const PacketContext& packet);
  std::size_t WriteVideo(const PacketContext& packet, std::span<const std::uint8_t> payload);
  std::size_t WriteSubpicture(const PacketContext& packet, std::span<const std::uint8_t> payload);
  std::size_t WriteAudio(const PacketContext& packet, std::span<const std::uint8_t> payload);
  TVobStream& EntryOf(std::uint8_t streamId, std::uint8_t subStream, bool byVob);
  // Closes the entry's file and opens the file of the current base name +
  // suffix (or `file` when given).
  StreamFileOpening CreateStream(TVobStream& entry, const std::string& suffix,
                                 const std::filesystem::path& file = {});
  // Notes that the current segment writes `file`; true when an earlier
  // segment of the pass wrote it.
  bool NoteStreamFile(const std::filesystem::path& file);
  // Says once per file, in the log and to the context's hook, that a
  // segment met again goes on in `file` or writes `file` instead of
  // `original`.
  void ReportMetAgain(const std::filesystem::path& original, const std::filesystem::path& file,
                      bool continued);
  // Where the samples of the entry's newly opened .pcm file go: a stretch
  // met again goes on at the end of the WAV file of the earlier stretch
  // when the format is the same, else into a new, numbered WAV file.
  void AimPcmFile(TVobStream& entry, const LpcmFormat& format, bool metAgain);
  // A video file met again: its VOBU durations go on in its own record.
  void ResumeVideoRecord(const std::filesystem::path& file);
  // The unit file for a subpicture unit that starts now, skipping the names
  // of units an earlier segment of the pass wrote.
  std::filesystem::path SubpictureUnitFile(std::uint8_t subStream, int& counter);
  void WriteToEntry(TVobStream& entry, std::span<const std::uint8_t> bytes);
  void WriteLpcm(TVobStream& entry, const LpcmFormat& format, std::span<const std::uint8_t> bytes);
  void StoreSource(TVobStream& entry, std::uint32_t vobId, std::uint32_t cellId);
  void RegisterVideoFile(const std::filesystem::path& file);
  void RegisterAudioFile(const TVobStream& entry, const PacketContext& packet, AudioKind kind,
                         std::span<const std::uint8_t> payload,
                         const std::optional<LpcmPrivateHeader>& lpcm);
  AudioAttributes AudioAttributesOf(int streamNumber) const;
  void AppendSubpictureIndex(TVobStream& entry, std::uint8_t subStream);
  std::optional<int> SubpictureAttributeIndex(std::uint8_t subStream) const;
  TTimeCode VideoPlaybackTime() const;
  int StillKind() const;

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

  // The pass.
  std::shared_ptr<const TVobScaut> scanner_;
  StreamFileOwner owner_;
  TVobStreams streams_;
  PackParser parser_;
  PackParseState* state_ = nullptr;
  std::filesystem::path firstVobFile_;
  std::filesystem::path currentVobFile_;
  bool writeSupFiles_ = true;
  std::pair<std::uint16_t, std::uint8_t> shownSegment_{0, 0};
  // Counts the segments of the pass that opened new stream files.
  std::uint64_t segmentSerial_ = 0;
  // The segment that last wrote each stream file of the pass.
  std::map<std::filesystem::path, std::uint64_t> streamFileSegments_;
  std::set<std::filesystem::path> reportedMetAgain_;
  std::map<std::filesystem::path, PcmFileRecord> pcmFiles_;
  LpcmGroupCarry lpcmCarry_;
  // The packet the .times step follows was a navigation packet.
  bool navigationJustRead_ = false;
  // The message box about an extension start code was shown in this pass.
  bool extensionCodeShown_ = false;

  // Segment state.
  std::uint16_t segVobId_ = 0;
  std::uint8_t segCellId_ = 0;
  bool mergeCells_ = false;
  bool prevMergeCells_ = false;
  bool forceNewSegment_ = false;
  int angle_ = 0;
  int prevAngle_ = 0;
  std::uint32_t interleave_ = 0;
  std::uint32_t prevInterleave_ = 0;
  const TPGCEntry* currentPgc_ = nullptr;
  const TPGCEntry* previousPgc_ = nullptr;
  std::filesystem::path baseName_;

  // Times.
  double vobIdStartMs_ = 0.0;
  TTimeCode vobIdElapsed_;
  TTimeCode cellDurationTc_;
  std::uint32_t cellStartPtm_ = 0;
  std::uint32_t prevCellStartPtm_ = 0;
  TTimeCode cellElapsed_;
  bool videoPtsMet_ = false;
  double videoStartMs_ = 0.0;
  double subpicBaseMs_ = 0.0;
  std::array<double, kAudioKinds> audioStartMs_{};

  // Streams.
  std::array<int, 32> unitCounters_{};
  std::optional<StillDurations> currentVideo_;
  // The VOBU durations of the pass's earlier video files, for a video file
  // met again.
  std::map<std::filesystem::path, StillDurations> earlierVideos_;
  std::set<std::filesystem::path> registeredAudio_;
  SequenceHeaderFields video_;

  // Lists.
  std::vector<SceneRecord> sceneList_;
  std::vector<std::pair<std::uint16_t, int>> anglesList_;  // VobID, angle number
  std::set<std::uint16_t> interleavedVobIds_;
  std::set<std::uint16_t> insertedVobIds_;
  std::map<std::pair<std::uint16_t, int>, std::uint32_t> vobuCounts_;
  int paletteIndex_ = 0;
  std::set<std::tuple<std::uint16_t, std::uint8_t, std::uint32_t, std::uint32_t>> highlightKeys_;
};

}  // namespace tarvella

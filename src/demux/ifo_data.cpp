#include "demux/ifo_data.h"

#include <algorithm>
#include <string>
#include <system_error>

#include "audio/ac3_frames.h"
#include "ifo/audio_attributes.h"
#include "ifo/stream_numbers.h"
#include "media/clock_90khz.h"
#include "media/frame_rate.h"
#include "platform/file_names.h"
#include "project/output_layout.h"
#include "report/colours.h"
#include "vob/vob_input_file.h"
#include "vob/vob_set.h"

namespace tarvella {

namespace {

constexpr std::uint8_t kFirstSubpicture = 0x20;

DemuxMode PassMode(const DemuxOptions& options, VobDomain domain) {
  return WorkingMode(domain == VobDomain::Menus ? options.menuMode : options.titleMode);
}

bool AnyMenuCell(const TPGCList& pgcs) {
  return std::any_of(pgcs.begin(), pgcs.end(),
                     [](const TPGCEntry& entry) { return !entry.pgc->cellPosition.empty(); });
}

const TitleSearchTable* TitleSearchOf(const IfoSet& ifo) {
  if (!ifo.entries.empty() && ifo.entries.front().IsVmg()) {
    return &ifo.entries.front().vmg.titleSearch;
  }
  return nullptr;
}

bool IsSubpictureEntry(const TVobStream& entry) {
  return entry.streamId == kPrivateStream1Id &&
         StreamIdInRange(static_cast<std::uint8_t>(entry.subStreamId), 0x20, 0x3F);
}

bool IsPcmFile(const std::filesystem::path& file) {
  return SameNameIgnoringCase(file.extension().string(), ".pcm");
}

// `number` (2 on) + ".wav" after the .pcm file's name, or the next number
// that no file has.
std::filesystem::path NumberedWavFile(const std::filesystem::path& pcmFile, std::size_t number) {
  std::error_code ignored;
  for (;; ++number) {
    std::filesystem::path wav = pcmFile;
    wav.replace_extension();
    wav += "_" + std::to_string(number) + ".wav";
    if (!std::filesystem::exists(wav, ignored)) {
      return wav;
    }
  }
}

}  // namespace

TIFOData::TIFOData(DemuxContext& context, std::size_t entryIndex, VobDomain domain)
    : context_(context),
      entry_(context.ifo.entries.at(entryIndex)),
      entryIndex_(entryIndex),
      domain_(entry_.IsVmg() ? VobDomain::Menus : domain),
      mode_(PassMode(context.options, domain_)),
      frameRate_(DefaultFrameRate()),
      menuPgcs_(MenuPgcList(entry_)),
      titlePgcs_(TitlePgcList(entry_)),
      preDemux_(TVobInfoArray::Build(domain_ == VobDomain::Menus ? menuPgcs_ : titlePgcs_)),
      names_(entry_, domain_, mode_,
             [this](int vobId) {
               return scanner_ ? static_cast<int>(
                                     scanner_->CellCountOf(static_cast<std::uint32_t>(vobId)))
                               : 0;
             }),
      titleSetStreams_(domain_ == VobDomain::Titles ? BuildTitleSetStreamList(entry_)
                                                    : SubpictureStreamList{}),
      subpictureNames_(names_, context.projectFolder, titleSetStreams_, context.mainModeFlag,
                       context.subfolders),
      owner_{context.failures, context.closeHooks},
      streams_(owner_),
      parser_(*this, context.log),
      lpcmCarry_(context.log) {
  writeSupFiles_ = domain_ == VobDomain::Menus || !context.options.titleMakeSup;
  std::error_code ignored;
  if (!std::filesystem::exists(entry_.fileName, ignored) && context.options.showErrorMessages &&
      context.messages.error) {
    context.messages.error("File " + entry_.fileName.string() + "does not exist.");
  }
}

TIFOData::~TIFOData() {
  Free();
}

void TIFOData::Free() {
  lpcmCarry_.LeaveOutAll();
  // A .pcm file is only left unconverted when a VOB file follows that goes
  // on with it; after the last file of the set none does.
  const std::filesystem::path next =
      currentVobFile_.empty() ? std::filesystem::path{} : NextVobName(currentVobFile_);
  streams_.DropPcm(next);
  streams_.CloseAll();
  if (next.empty()) {
    streams_.ConvertDroppedPcm();
  }
  context_.subpictureIndex.CloseFiles();
}

void TIFOData::DemuxMenus() {
  const std::filesystem::path menuVob = MenuVobFile(entry_.fileName);
  if (menuVob.empty()) {
    return;
  }
  CreateDomainFolders(context_.projectFolder, names_.Layout(), TitleSearchOf(context_.ifo),
                      context_.log);
  RunPass({menuVob});
}

void TIFOData::DemuxTitles() {
  if (entry_.IsVmg()) {
    return;
  }
  CreateDomainFolders(context_.projectFolder, names_.Layout(), TitleSearchOf(context_.ifo),
                      context_.log);
  const std::vector<std::filesystem::path> files = TitleVobFiles(entry_.fileName);
  if (!files.empty()) {
    RunPass(files);
  }
}

bool TIFOData::Aborted() const {
  return context_.aborted && context_.aborted();
}

void TIFOData::ResetPass() {
  segVobId_ = 0;
  segCellId_ = 0;
  mergeCells_ = prevMergeCells_ = forceNewSegment_ = false;
  angle_ = prevAngle_ = 0;
  interleave_ = prevInterleave_ = 0;
  currentPgc_ = previousPgc_ = nullptr;
  baseName_.clear();
  vobIdStartMs_ = 0.0;
  vobIdElapsed_ = cellDurationTc_ = cellElapsed_ = TTimeCode{};
  cellStartPtm_ = prevCellStartPtm_ = 0;
  ClearAudioPts();
  ResetUnitCounters();
  currentVideo_.reset();
  earlierVideos_.clear();
  segmentSerial_ = 0;
  streamFileSegments_.clear();
  reportedMetAgain_.clear();
  pcmFiles_.clear();
  registeredAudio_.clear();
  video_ = SequenceHeaderFields{};
  sceneList_.clear();
  anglesList_.clear();
  interleavedVobIds_.clear();
  insertedVobIds_.clear();
  vobuCounts_.clear();
  highlightKeys_.clear();
  shownSegment_ = {0, 0};
  extensionCodeShown_ = false;
}

void TIFOData::RunPass(const std::vector<std::filesystem::path>& files) {
  ResetPass();
  if (entry_.IsVmg() && !AnyMenuCell(menuPgcs_)) {
    return;
  }
  firstVobFile_ = files.front();
  currentVobFile_ = firstVobFile_;
  auto scanner = std::make_shared<TVobScaut>(firstVobFile_);
  VobScanOptions options = context_.options.scan;
  options.aborted = context_.aborted;
  options.onReadError = context_.onReadError;
  // The quick scan counts at the share of its cost.
  if (context_.bytesRead) {
    const bool full = options.fullScan;
    options.bytesRead = [this, full](std::uint64_t bytes) {
      context_.bytesRead(full ? bytes : bytes / kQuickScanCostDivisor);
    };
  }
  scanner->Scan(options, context_.log, context_.progress);
  scanner_ = scanner;
  context_.scanners.File(static_cast<int>(entryIndex_), domain_, scanner);

  parser_.StartPass();
  state_ = &parser_.State();
  for (std::size_t i = 0; i < files.size() && !Aborted(); ++i) {
    currentVobFile_ = files[i];
    const bool ended = DemuxFile(files[i]);
    const bool last = i + 1 == files.size();
    if (last) {
      if (ended) {
        FlushLastSegment();
      }
    } else {
      streams_.DropPcm(files[i + 1]);
      streams_.CloseAll();
    }
  }
}

bool TIFOData::DemuxFile(const std::filesystem::path& file) {
  const std::string name = UpperCase(file.filename().string());
  VobInputFile input(file, context_.onReadError);
  context_.progress.SetStatus(StatusField::Activity, "Open VOB file: " + name);
  context_.progress.SetStatus(StatusField::FileSize, ScanFileSizeText(input.Size()));
  for (const std::string& line :
       {"Open VOB file: " + name, "Preparing Demuxing of VOB File: " + name,
        std::string("Creating Demuxer info"), std::string("Demuxing...")}) {
    context_.log.LogMessage(LogCategory::Info, line);
  }
  const std::uint64_t packs = (input.Size() + kPackSize - 1) / kPackSize;
  std::uint64_t position = 0;
  bool aborted = false;
  for (std::size_t read = parser_.ReadPack(input); read != 0; read = parser_.ReadPack(input)) {
    ShowPackProgress(++position, packs);
    if (context_.bytesRead) {
      context_.bytesRead(read);
    }
    context_.progress.Pump();
    if (Aborted()) {
      aborted = true;
      break;
    }
  }
  state_->PreviousNav = state_->CurrentNav;
  navigationJustRead_ = true;
  TimesStep(*state_);
  if (currentVideo_) {
    currentVideo_->Write(frameRate_, context_.failures);
  }
  return !aborted;
}

void TIFOData::ShowPackProgress(std::uint64_t position, std::uint64_t maximum) {
  context_.progress.SetPosition(static_cast<std::int64_t>(position),
                                static_cast<std::int64_t>(maximum));
  const std::pair<std::uint16_t, std::uint8_t> segment{segVobId_, segCellId_};
  if (segment == shownSegment_) {
    return;
  }
  shownSegment_ = segment;
  if (angle_ == 0) {
    context_.progress.SetStatus(StatusField::VobId, "VOB ID: " + std::to_string(segVobId_));
    context_.progress.SetStatus(StatusField::CellId, "CELL ID: " + std::to_string(segCellId_));
  }
  if (segVobId_ != 0) {
    context_.log.LogMessage(LogCategory::Info, "Demuxing: VOB ID: " + std::to_string(segVobId_) +
                                                   " - CELL ID: " + std::to_string(segCellId_));
  }
}

void TIFOData::FlushLastSegment() {
  prevMergeCells_ = mergeCells_;
  ResetUnitCounters();
  FinishSegment(segVobId_, segCellId_);
  ReportMissingVobIds();
}

void TIFOData::ReportMissingVobIds() {
  for (const std::uint16_t vobId : state_->SeenVobIDs) {
    if (!insertedVobIds_.contains(vobId)) {
      context_.log.LogMessage(LogCategory::Warning,
                              "VobID " + std::to_string(vobId) + " was not found in Track Editor!",
                              colours::kRed);
    }
  }
}

const TPGCEntry* TIFOData::PgcOf(std::uint32_t vobId, std::uint32_t cellId) const {
  return FindPgcOf(domain_ == VobDomain::Menus ? menuPgcs_ : titlePgcs_, vobId, cellId, domain_);
}

TTimeCode TIFOData::CellPlaybackTime(std::uint32_t vobId, std::uint32_t cellId) const {
  const TPGCEntry* pgc = PgcOf(vobId, cellId);
  if (pgc == nullptr) {
    return {};
  }
  const std::size_t index = CellIndexOf(*pgc->pgc, vobId, cellId);
  return index < pgc->pgc->cellPlayback.size() ? pgc->pgc->cellPlayback[index].playbackTime
                                               : TTimeCode{};
}

void TIFOData::DamagedSectors(const std::filesystem::path& file, std::uint64_t first,
                              std::uint64_t last) {
  if (context_.damage == nullptr) {
    return;
  }
  // The damage lies in the cell of the last navigation pack read.
  std::optional<DamagedSegment> segment;
  if (state_ != nullptr && state_->NavVobID != 0) {
    segment =
        DamagedSegment{static_cast<int>(entryIndex_), domain_, state_->NavVobID, state_->NavCellID};
  }
  context_.damage->UnparsableSectors(file, first, last, segment);
}

void TIFOData::ExtensionStartCode(PackParseState& state) {
  // A damaged file may hold such a code in pack after pack: the message box
  // comes once per pass, the log names every pack.
  constexpr std::string_view kExtensionMessage = "MPEG Extension start code";
  if (!extensionCodeShown_) {
    extensionCodeShown_ = true;
    if (context_.messages.warning) {
      context_.messages.warning(kExtensionMessage);
    }
  }
  context_.log.LogMessage(
      LogCategory::Warning,
      std::string(kExtensionMessage) + ", Pack Number: " + std::to_string(state.PackNumber),
      colours::kRed);
}

// ---------------------------------------------------------------- writers

void TIFOData::StreamSeen(std::uint8_t streamId, std::uint8_t subStreamId) {
  const StreamClass streamClass = ClassifyStream(streamId, subStreamId);
  if (streamClass == StreamClass::Skipped || streamClass == StreamClass::Navigation) {
    return;
  }
  if (!streams_.HasStream(streamId, subStreamId, angle_)) {
    streams_.AddStream(streamId, subStreamId, angle_);
  }
}

std::size_t TIFOData::Payload(const PacketContext& packet, std::span<const std::uint8_t> payload,
                              PackParseState& /*state*/) {
  if (packet.HasPts) {
    PtsBookkeeping(packet);
  }
  switch (packet.Class) {
    case StreamClass::Video:
      return WriteVideo(packet, payload);
    case StreamClass::Subpicture:
      return WriteSubpicture(packet, payload);
    case StreamClass::Ac3:
    case StreamClass::Dts:
    case StreamClass::Lpcm:
    case StreamClass::MpegAudio:
      return WriteAudio(packet, payload);
    default:
      return 0;
  }
}

void TIFOData::PtsBookkeeping(const PacketContext& packet) {
  const double ptsMs = state_->PacketPtsMs;
  const double navStartMs = PtmToMs(state_->CurrentNav.VobuStartPtm());
  switch (packet.Class) {
    case StreamClass::Video:
      if (!videoPtsMet_) {
        videoPtsMet_ = true;
        vobIdStartMs_ = ptsMs;
        videoStartMs_ = interleavedVobIds_.contains(state_->NavVobID)
                            ? scanner_->CellStartMs(state_->NavVobID, 1)
                            : navStartMs;
      }
      break;
    case StreamClass::Subpicture:
      if (ptsMs != 0.0) {
        subpicBaseMs_ = ptsMs - videoStartMs_;
      }
      break;
    case StreamClass::Ac3:
    case StreamClass::Dts:
    case StreamClass::Lpcm:
    case StreamClass::MpegAudio: {
      if (ptsMs == 0.0) {
        break;
      }
      const AudioKind kind = packet.Class == StreamClass::Ac3    ? kAc3
                             : packet.Class == StreamClass::Dts  ? kDts
                             : packet.Class == StreamClass::Lpcm ? kLpcm
                                                                 : kMpegAudio;
      const bool fromNavigation = context_.options.audioTimeNavigation && !videoPtsMet_;
      audioStartMs_[kind] = ptsMs - (fromNavigation ? navStartMs : videoStartMs_);
      break;
    }
    default:
      break;
  }
}

TVobStream& TIFOData::EntryOf(std::uint8_t streamId, std::uint8_t subStream, bool byVob) {
  TVobStream* entry = byVob ? streams_.FindForVob(state_->NavVobID, streamId, subStream)
                            : streams_.FindExact(streamId, subStream, angle_);
  return entry != nullptr ? *entry : streams_.AddStream(streamId, subStream, angle_);
}

TIFOData::StreamFileOpening TIFOData::CreateStream(TVobStream& entry, const std::string& suffix,
                                                   const std::filesystem::path& file) {
  if (entry.stream) {
    entry.stream->Close();
    entry.stream.reset();
  }
  entry.newFile = false;
  entry.fileName = file.empty() ? StreamFilePath(context_.projectFolder, baseName_, suffix) : file;
  streams_.ConvertDroppedPcm(entry, entry.fileName);
  const bool metAgain = NoteStreamFile(entry.fileName);
  std::error_code ignored;
  const bool subpicture = IsSubpictureEntry(entry);
  if (subpicture) {
    std::filesystem::create_directories(entry.fileName.parent_path(), ignored);
  }
  if (metAgain && !IsPcmFile(entry.fileName)) {
    ReportMetAgain(entry.fileName, entry.fileName, true);
  }
  if (subpicture && domain_ == VobDomain::Titles && context_.options.memoryManager == 2) {
    // A complex disc keeps no subpicture file open: every payload is
    // appended on its own.
    return metAgain                                           ? StreamFileOpening::MetAgain
           : std::filesystem::exists(entry.fileName, ignored) ? StreamFileOpening::Appended
                                                              : StreamFileOpening::Created;
  }
  entry.stream =
      TVobFileStream::CreateAppend(entry.fileName, owner_, context_.options.memoryManager);
  entry.stream->SetConvertSupOnClose(writeSupFiles_);
  entry.stream->SetConvertPcmOnClose(true);
  if (metAgain) {
    return StreamFileOpening::MetAgain;
  }
  return !entry.stream->Existed() && !entry.stream->Failed() ? StreamFileOpening::Created
                                                             : StreamFileOpening::Appended;
}

bool TIFOData::NoteStreamFile(const std::filesystem::path& file) {
  const auto [written, first] = streamFileSegments_.try_emplace(file, segmentSerial_);
  const bool metAgain = !first && written->second != segmentSerial_;
  written->second = segmentSerial_;
  return metAgain;
}

void TIFOData::ReportMetAgain(const std::filesystem::path& original,
                              const std::filesystem::path& file, bool continued) {
  if (!reportedMetAgain_.insert(file).second) {
    return;
  }
  std::string what = original.filename().string();
  if (continued && original == file) {
    what += " continued.";
  } else {
    what += (continued ? " continued in " : " left alone: written to ") + file.filename().string() +
            ".";
  }
  context_.log.LogMessage(LogCategory::Warning,
                          "Segment VOB ID: " + std::to_string(segVobId_) +
                              " - CELL ID: " + std::to_string(segCellId_) + " met again: " + what,
                          colours::kRed);
  if (context_.segmentMetAgain) {
    context_.segmentMetAgain(segVobId_, segCellId_, file, continued);
  }
}

void TIFOData::AimPcmFile(TVobStream& entry, const LpcmFormat& format, bool metAgain) {
  PcmFileRecord& record = pcmFiles_[entry.fileName];
  if (record.wavs.empty()) {
    record.wavs.emplace_back(format, WithExtension(entry.fileName, ".wav"));
  } else if (metAgain) {
    // A .pcm file that was kept holds the earlier stretches already
    // converted; a deleted one starts afresh.
    const std::uint64_t converted = entry.stream->BytesWritten();
    const bool sameFormat = record.wavs.back().first == format;
    if (!sameFormat) {
      record.wavs.emplace_back(format, NumberedWavFile(entry.fileName, record.wavs.size() + 1));
    }
    record.target = WavTarget{record.wavs.back().second, sameFormat, converted};
    ReportMetAgain(entry.fileName, record.wavs.back().second, sameFormat);
  }
  entry.stream->SetWavTarget(record.target);
}

void TIFOData::WriteToEntry(TVobStream& entry, std::span<const std::uint8_t> bytes) {
  if (entry.stream) {
    entry.stream->Write(bytes);
  } else if (!entry.fileName.empty() && IsSubpictureEntry(entry)) {
    AppendToFile(entry.fileName, bytes, context_.failures);
  }
}

void TIFOData::WriteLpcm(TVobStream& entry, const LpcmFormat& format,
                         std::span<const std::uint8_t> bytes) {
  lpcmCarry_.Write(entry.Key(), format, segmentSerial_, entry.fileName, bytes,
                   [&](std::span<const std::uint8_t> whole) { WriteToEntry(entry, whole); });
}

void TIFOData::StoreSource(TVobStream& entry, std::uint32_t vobId, std::uint32_t cellId) {
  entry.vobId = vobId;
  entry.cellId = cellId;
  entry.angle = angle_;
}

std::size_t TIFOData::WriteVideo(const PacketContext& packet,
                                 std::span<const std::uint8_t> payload) {
  TVobStream& entry = EntryOf(packet.StreamId, 0, true);
  if (packet.HasPts) {
    if (const std::optional<SequenceHeaderFields> header = ReadSequenceHeader(payload)) {
      video_ = *header;
    }
  }
  bool created = false;
  if (entry.newFile) {
    const StreamFileOpening opening = CreateStream(entry, ".m2v");
    created = opening == StreamFileOpening::Created;
    if (opening == StreamFileOpening::MetAgain) {
      ResumeVideoRecord(entry.fileName);
    }
  }
  WriteToEntry(entry, payload);
  StoreSource(entry, state_->NavVobID, state_->NavCellID);
  if (created) {
    RegisterVideoFile(entry.fileName);
  }
  return payload.size();
}

std::size_t TIFOData::WriteSubpicture(const PacketContext& packet,
                                      std::span<const std::uint8_t> payload) {
  const std::uint8_t subStream = packet.SubStreamId;
  const std::size_t counter = subStream - kFirstSubpicture;
  TVobStream& entry = EntryOf(kPrivateStream1Id, subStream, true);
  if (writeSupFiles_) {
    if (packet.HasPts) {
      const std::filesystem::path file = SubpictureUnitFile(subStream, unitCounters_[counter]);
      CreateStream(entry, "", file);
      if (entry.stream) {
        entry.stream->SetPictureSize(VideoSize());
      }
      context_.trackList.RegisterSubpictureUnit(
          {file, subStream, state_->NavVobID, state_->NavCellID, unitCounters_[counter],
           static_cast<int>(entryIndex_), domain_, VideoSize(),
           MsToTimeCode(frameRate_, std::max(0.0, subpicBaseMs_)), state_->PacketPts32,
           state_->NavPackCount});
      ++unitCounters_[counter];
    } else if (!entry.stream && entry.fileName.empty()) {
      // The stream's first packet carries no PTS: there is no unit to
      // continue.
      return 0;
    }
  } else {
    if (entry.newFile) {
      CreateStream(entry, *StreamSuffix(kPrivateStream1Id, subStream));
    }
    if (packet.HasPts) {
      AppendSubpictureIndex(entry, subStream);
      ++unitCounters_[counter];
    }
  }
  WriteToEntry(entry, payload);
  StoreSource(entry, state_->NavVobID, state_->NavCellID);
  return payload.size();
}

std::size_t TIFOData::WriteAudio(const PacketContext& packet,
                                 std::span<const std::uint8_t> payload) {
  const std::size_t headerSize = PrivateHeaderSize(packet.Class);
  if (payload.size() < headerSize) {
    return 0;
  }
  const std::uint8_t subStream = packet.StreamId == kPrivateStream1Id ? packet.SubStreamId : 0;
  const AudioKind kind = packet.Class == StreamClass::Ac3    ? kAc3
                         : packet.Class == StreamClass::Dts  ? kDts
                         : packet.Class == StreamClass::Lpcm ? kLpcm
                                                             : kMpegAudio;
  std::optional<LpcmPrivateHeader> lpcm;
  if (kind == kLpcm) {
    lpcm = ReadLpcmPrivateHeader(payload.first(headerSize));
  }
  const std::span<const std::uint8_t> body = payload.subspan(headerSize);

  // VobID mode: the packet goes to the stream of the current angle.
  TVobStream& entry = EntryOf(packet.StreamId, subStream, false);
  const bool opened = entry.newFile;
  const bool metAgain = opened && CreateStream(entry, *StreamSuffix(packet.StreamId, subStream)) ==
                                      StreamFileOpening::MetAgain;
  if (lpcm && entry.stream) {
    entry.stream->SetLpcmFormat(lpcm->format);
    if (opened) {
      AimPcmFile(entry, lpcm->format, metAgain);
    }
  }
  if (lpcm) {
    WriteLpcm(entry, lpcm->format, body);
  } else {
    WriteToEntry(entry, body);
  }
  // DTS files keep the segment's numbers, the others those of the
  // navigation pack.
  if (kind == kDts) {
    StoreSource(entry, segVobId_, segCellId_);
  } else {
    StoreSource(entry, state_->NavVobID, state_->NavCellID);
  }
  if (opened && !registeredAudio_.contains(entry.fileName)) {
    registeredAudio_.insert(entry.fileName);
    RegisterAudioFile(entry, packet, kind, body, lpcm);
  }
  return payload.size();
}

void TIFOData::RegisterVideoFile(const std::filesystem::path& file) {
  if (currentVideo_) {
    currentVideo_->Write(frameRate_, context_.failures);
    earlierVideos_.insert_or_assign(currentVideo_->VideoFile(), std::move(*currentVideo_));
  }
  currentVideo_.emplace(file);

  VideoFileRecord record;
  record.file = file;
  record.domain = domain_;
  record.titleSetNumber = names_.Layout().TitleSetNumber();
  record.videoAttributes = entry_.IsVmg()                ? entry_.vmgiMat.MenuVideoAttributeWord()
                           : domain_ == VobDomain::Menus ? entry_.vtsiMat.MenuVideoAttributeWord()
                                                         : entry_.vtsiMat.TitleVideoAttributeWord();
  record.bitRate = video_.bitRate;
  record.aspectRatioCode = video_.aspectRatioCode;
  record.width = video_.width;
  record.height = video_.height;
  record.vobId = segVobId_;
  record.playbackTime = VideoPlaybackTime();
  record.cellId = mergeCells_ ? -1 : segCellId_;
  record.startTime = MsToTimeCode(frameRate_, vobIdStartMs_);
  record.angle = angle_;
  if (angle_ > 0) {
    record.navVobId = state_->NavVobID;
    record.navCellId = state_->NavCellID;
  }
  record.kind = StillKind();
  context_.items.AddVideoItem(record);
}

void TIFOData::ResumeVideoRecord(const std::filesystem::path& file) {
  if (currentVideo_ && currentVideo_->VideoFile() == file) {
    return;
  }
  const auto earlier = earlierVideos_.find(file);
  if (earlier == earlierVideos_.end()) {
    return;
  }
  if (currentVideo_) {
    currentVideo_->Write(frameRate_, context_.failures);
    earlierVideos_.insert_or_assign(currentVideo_->VideoFile(), std::move(*currentVideo_));
  }
  currentVideo_ = std::move(earlier->second);
  earlierVideos_.erase(earlier);
}

std::filesystem::path TIFOData::SubpictureUnitFile(std::uint8_t subStream, int& counter) {
  const auto name = [&] {
    return subpictureNames_.MakeSubpictureFileName(state_->NavVobID, state_->NavCellID, subStream,
                                                   counter, true);
  };
  const std::filesystem::path first = name();
  std::filesystem::path file = first;
  while (streamFileSegments_.contains(file)) {
    ++counter;
    file = name();
  }
  if (file != first) {
    ReportMetAgain(first, file, false);
  }
  return file;
}

TTimeCode TIFOData::VideoPlaybackTime() const {
  if (!mergeCells_) {
    return CellPlaybackTime(segVobId_, segCellId_);
  }
  // Every distinct cell of the VobID once, whichever program chains play it.
  std::set<std::uint8_t> counted;
  TTimeCode total;
  for (const TPGCEntry& pgc : domain_ == VobDomain::Menus ? menuPgcs_ : titlePgcs_) {
    const std::size_t cells = std::min(pgc.pgc->cellPosition.size(), pgc.pgc->cellPlayback.size());
    for (std::size_t i = 0; i < cells; ++i) {
      const CellPosition& cell = pgc.pgc->cellPosition[i];
      if (cell.vobId == segVobId_ && counted.insert(cell.cellId).second) {
        total = AddTimeCodes(total, pgc.pgc->cellPlayback[i].playbackTime, frameRate_);
      }
    }
  }
  return total;
}

int TIFOData::StillKind() const {
  if (currentPgc_ == nullptr) {
    return 1;
  }
  const PgcInfo& pgc = *currentPgc_->pgc;
  const std::size_t index = CellIndexOf(pgc, segVobId_, segCellId_);
  const bool infiniteStill =
      index < pgc.cellPlayback.size() && pgc.cellPlayback[index].StillTime() == 255;
  return infiniteStill ? 2 : 1;
}

AudioAttributes TIFOData::AudioAttributesOf(int streamNumber) const {
  // The attribute records are numbered by the program chain's audio
  // streams, which name the physical stream they play.
  int record = streamNumber;
  if (currentPgc_ != nullptr) {
    for (int position = 1; position <= kPgcAudioStreams; ++position) {
      if (AudioStreamNumber(currentPgc_->pgc->AudioControl(position)) == streamNumber) {
        record = position - 1;
        break;
      }
    }
  }
  std::array<std::uint8_t, 8> bytes{};
  if (entry_.IsVmg()) {
    bytes = entry_.vmgiMat.MenuAudioAttributes(record);
  } else if (domain_ == VobDomain::Menus) {
    bytes = entry_.vtsiMat.MenuAudioAttributes(record);
  } else {
    bytes = entry_.vtsiMat.TitleAudioAttributes(record);
  }
  return DecodeAudioAttributes(bytes);
}

void TIFOData::RegisterAudioFile(const TVobStream& entry, const PacketContext& packet,
                                 AudioKind kind, std::span<const std::uint8_t> payload,
                                 const std::optional<LpcmPrivateHeader>& lpcm) {
  if (domain_ == VobDomain::Titles && kind == kAc3 && !StartsWithAC3SyncWord(payload)) {
    context_.log.LogMessage(LogCategory::Warning,
                            entry.fileName.string() + " AC3-file is not correct!", colours::kRed);
  }
  static constexpr int kFirstStream[kAudioKinds] = {0x80, 0x88, 0xA0, 0xC0};
  const int number =
      (kind == kMpegAudio ? packet.StreamId : packet.SubStreamId) - kFirstStream[kind];

  AudioFileRecord record;
  record.file = entry.fileName;
  record.domain = domain_;
  record.titleSetNumber = names_.Layout().TitleSetNumber();
  record.videoAttributes = entry_.IsVmg()                ? entry_.vmgiMat.MenuVideoAttributeWord()
                           : domain_ == VobDomain::Menus ? entry_.vtsiMat.MenuVideoAttributeWord()
                                                         : entry_.vtsiMat.TitleVideoAttributeWord();
  record.streamId = packet.StreamId;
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
  const double startMs = audioStartMs_[kind];
  record.startTime =
      MsToTimeCode(frameRate_, domain_ == VobDomain::Menus ? std::max(0.0, startMs) : startMs);
  context_.items.AddAudioItem(record);
}

std::optional<int> TIFOData::SubpictureAttributeIndex(std::uint8_t subStream) const {
  // The attribute records are numbered by the program chain's subpicture
  // streams; any display mode of one may show the sub-stream.
  if (currentPgc_ == nullptr) {
    return std::nullopt;
  }
  static constexpr SubpictureView kViews[] = {SubpictureView::FourByThree, SubpictureView::Wide,
                                              SubpictureView::Letterbox, SubpictureView::PanScan};
  for (int stream = 1; stream <= kPgcSubpictureStreams; ++stream) {
    const SubpictureControlBytes control = currentPgc_->pgc->SubpictureControl(stream);
    for (const SubpictureView view : kViews) {
      if (SubpictureStreamNumber(control, stream, 0, view) == subStream - kFirstSubpicture) {
        return stream - 1;
      }
    }
  }
  return std::nullopt;
}

void TIFOData::AppendSubpictureIndex(TVobStream& entry, std::uint8_t subStream) {
  SubpictureIndexFiles& index = context_.subpictureIndex;
  const std::filesystem::path folder = entry.fileName.parent_path();
  SubpictureIndexRecord record;
  record.streamId = subStream;
  record.folderHandle = index.Intern(folder.string());
  if (entry.stream) {
    record.supOffset = static_cast<std::uint32_t>(entry.stream->BytesWritten());
  } else {
    std::error_code missing;
    const std::uintmax_t size = std::filesystem::file_size(entry.fileName, missing);
    record.supOffset = missing ? 0 : static_cast<std::uint32_t>(size);
  }
  std::string description = "Not Specified";
  for (const SubpictureStreamEntry& stream : titleSetStreams_) {
    if (stream.subStream == subStream) {
      description = stream.label;
      break;
    }
  }
  if (const std::optional<int> ifoStream = SubpictureAttributeIndex(subStream)) {
    const std::array<std::uint8_t, 6> attributes =
        entry_.vtsiMat.TitleSubpictureAttributes(*ifoStream);
    record.languageCode = {attributes[2], attributes[3]};
  }
  record.domain = domain_;
  record.vobId = state_->NavVobID;
  record.cellId = state_->NavCellID;
  record.position = state_->PacketPts32;
  record.navPackCount = static_cast<std::uint32_t>(state_->NavPackCount);
  record.descriptionHandle = index.Intern(description);
  record.startTime = MsToTimeCode(frameRate_, std::max(0.0, subpicBaseMs_));
  record.titleSet = static_cast<std::uint32_t>(entry_.titleSetNumber);
  record.titleSetFromName = static_cast<std::uint32_t>(names_.Layout().TitleSetNumber());
  record.nameHandle = index.Intern(folder.parent_path().filename().string() + "s");
  index.AppendIndexRecord(StreamFilePath(context_.projectFolder, baseName_, kSubpictureIndexSuffix),
                          record, context_.failures);
}

}  // namespace tarvella

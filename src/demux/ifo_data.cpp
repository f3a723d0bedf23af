// SPDX-License-Identifier: GPL-2.0-or-later
#include "demux/ifo_data.h"

#include <algorithm>
#include <memory>
#include <string>
#include <system_error>

#include "demux/audio_kind.h"
#include "media/clock_90khz.h"
#include "media/frame_rate.h"
#include "platform/file_names.h"
#include "platform/source_files.h"
#include "project/output_layout.h"
#include "report/colours.h"
#include "vob/vob_input_file.h"
#include "vob/vob_set.h"

namespace tarvella {

namespace {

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
      preDemux_(TVobInfoArray::Build(DomainPgcs())),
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
      writeSupFiles_(domain_ == VobDomain::Menus || !context.options.titleMakeSup),
      segmenter_({.domain = domain_,
                  .mode = mode_,
                  .mainMode = domain_ == VobDomain::Titles && context.mainModeFlag,
                  .cutsAudio = mode_ == DemuxMode::Pts ||
                               (domain_ == VobDomain::Titles && context.mainModeFlag),
                  .frameRate = frameRate_,
                  .keptAngle = context.options.keptAngle,
                  .pgcs = DomainPgcs(),
                  .names = names_,
                  .entryIndex = static_cast<int>(entryIndex_),
                  .log = context.log,
                  .trackList = context.trackList,
                  .palettes = context.palettes,
                  .newStreamFiles = [this] { streamFiles_.NewSegment(); }}),
      streamFiles_(context, domain_, writeSupFiles_, segmenter_),
      videoTimes_(frameRate_, context.failures),
      items_({.entry = entry_,
              .domain = domain_,
              .names = names_,
              .pgcs = DomainPgcs(),
              .frameRate = frameRate_,
              .items = context.items,
              .log = context.log,
              .segment = segmenter_,
              .mainMode = domain_ == VobDomain::Titles && context.mainModeFlag,
              .checkAc3Start = context.options.titleMode != DemuxMode::Main}),
      subpictureIndex_({.index = context.subpictureIndex,
                        .entry = entry_,
                        .domain = domain_,
                        .names = names_,
                        .titleSetStreams = titleSetStreams_,
                        .unitFolders = subpictureNames_,
                        .projectFolder = context.projectFolder,
                        .frameRate = frameRate_,
                        .failures = context.failures,
                        .segment = segmenter_}),
      parser_(*this, context.log) {
  if (SourceEntryKindOf(entry_.fileName) == SourceEntryKind::None &&
      context.options.showErrorMessages &&
      context.messages.error) {
    context.messages.error("File " + entry_.fileName.string() + "does not exist.");
  }
}

TIFOData::~TIFOData() {
  Free();
}

void TIFOData::Free() {
  // A .pcm file is only left unconverted when a VOB file follows that goes
  // on with it.
  streamFiles_.CloseAll(currentVobFile_.empty() ? std::filesystem::path{}
                                                : NextVobName(currentVobFile_));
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
  segmenter_.StartPass();
  videoTimes_.StartPass();
  streamFiles_.StartPass();
  items_.StartPass();
  video_ = SequenceHeaderFields{};
  highlightKeys_.clear();
  cuts_.StartPass();
  lastDsiVobId_ = previousDsiVobId_ = 0;
  shownSegment_ = {0, 0};
  extensionCodeShown_ = false;
}

void TIFOData::RunPass(const std::vector<std::filesystem::path>& files) {
  ResetPass();
  if (entry_.IsVmg() && !AnyMenuCell(menuPgcs_)) {
    return;
  }
  const std::filesystem::path& firstVobFile = files.front();
  currentVobFile_ = firstVobFile;
  auto scanner = std::make_shared<TVobScaut>(firstVobFile);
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
  segmenter_.UseCells(scanner_->Map());

  parser_.StartPass();
  state_ = &parser_.State();
  for (std::size_t i = 0; i < files.size() && !Aborted(); ++i) {
    currentVobFile_ = files[i];
    const bool ended = DemuxFile(files[i]);
    const bool last = i + 1 == files.size();
    if (last) {
      if (ended) {
        segmenter_.FinishPass();
        ReportMissingVobIds();
      }
    } else {
      streamFiles_.EndVobFile(files[i + 1]);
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
  videoTimes_.WriteCurrent();
  return !aborted;
}

void TIFOData::ShowPackProgress(std::uint64_t position, std::uint64_t maximum) {
  context_.progress.SetPosition(static_cast<std::int64_t>(position),
                                static_cast<std::int64_t>(maximum));
  const std::uint16_t segVobId = segmenter_.VobID();
  const std::uint8_t segCellId = segmenter_.CellID();
  const std::pair<std::uint16_t, std::uint8_t> segment{segVobId, segCellId};
  if (segment == shownSegment_) {
    return;
  }
  shownSegment_ = segment;
  if (segmenter_.Angle() == 0) {
    context_.progress.SetStatus(StatusField::VobId, "VOB ID: " + std::to_string(segVobId));
    context_.progress.SetStatus(StatusField::CellId, "CELL ID: " + std::to_string(segCellId));
  }
  if (segVobId != 0) {
    context_.log.LogMessage(LogCategory::Info, "Demuxing: VOB ID: " + std::to_string(segVobId) +
                                                   " - CELL ID: " + std::to_string(segCellId));
  }
}

void TIFOData::ReportMissingVobIds() {
  for (const std::uint16_t vobId : state_->SeenVobIDs) {
    if (!segmenter_.InsertedVobIDs().contains(vobId)) {
      context_.log.LogMessage(LogCategory::Warning,
                              "VobID " + std::to_string(vobId) + " was not found in Track Editor!",
                              colours::kRed);
    }
  }
}

const TPGCEntry* TIFOData::PgcOf(std::uint32_t vobId, std::uint32_t cellId) const {
  return FindPgcOf(DomainPgcs(), vobId, cellId, domain_);
}

TTimeCode TIFOData::CellPlaybackTime(std::uint32_t vobId, std::uint32_t cellId) const {
  return CellPlaybackTimeOf(DomainPgcs(), domain_, vobId, cellId);
}

// The damage lies in the cell of the last navigation pack read.
std::optional<DamagedSegment> TIFOData::CurrentSegment() const {
  if (state_ == nullptr || state_->NavVobID == 0) {
    return std::nullopt;
  }
  return DamagedSegment{static_cast<int>(entryIndex_), domain_, state_->NavVobID,
                        state_->NavCellID};
}

void TIFOData::DamagedSectors(const std::filesystem::path& file, std::uint64_t first,
                              std::uint64_t last) {
  if (context_.damage != nullptr) {
    context_.damage->UnparsableSectors(file, first, last, CurrentSegment());
  }
}

void TIFOData::UnreadSectors(const std::filesystem::path& file, std::uint64_t first,
                             std::uint64_t last) {
  if (context_.damage != nullptr) {
    context_.damage->UnreadSectors(file, first, last, CurrentSegment());
  }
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
  if (streamClass == StreamClass::Skipped || streamClass == StreamClass::Navigation ||
      segmenter_.AngleLeftOut()) {
    return;
  }
  TVobStreams& streams = streamFiles_.Streams();
  if (!streams.HasStream(streamId, subStreamId, segmenter_.Angle())) {
    streams.AddStream(streamId, subStreamId, segmenter_.Angle());
  }
}

std::size_t TIFOData::Payload(const PacketContext& packet, std::span<const std::uint8_t> payload,
                              PackParseState& /*state*/) {
  if (segmenter_.AngleLeftOut()) {
    return 0;
  }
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
  SegmentClock& clock = segmenter_.Clock();
  const double ptsMs = state_->PacketPtsMs;
  const double navStartMs = PtmToMs(state_->CurrentNav.VobuStartPtm());
  switch (packet.Class) {
    case StreamClass::Video:
      if (!clock.VideoPtsMet()) {
        clock.MeetVideoPts(ptsMs, segmenter_.Interleaved(state_->NavVobID)
                                      ? scanner_->CellStartMs(state_->NavVobID, 1)
                                      : navStartMs);
      }
      break;
    case StreamClass::Subpicture:
      clock.MeetSubpicturePts(ptsMs);
      break;
    case StreamClass::Ac3:
    case StreamClass::Dts:
    case StreamClass::Lpcm:
    case StreamClass::MpegAudio:
      clock.MeetAudioPts(AudioKindOf(packet.Class), ptsMs, navStartMs,
                         context_.options.audioTimeNavigation);
      break;
    default:
      break;
  }
}

TVobStream& TIFOData::EntryOf(std::uint8_t streamId, std::uint8_t subStream, bool byVob) {
  TVobStreams& streams = streamFiles_.Streams();
  const int angle = segmenter_.Angle();
  TVobStream* entry = byVob ? streams.FindForVob(state_->NavVobID, streamId, subStream)
                            : streams.FindExact(streamId, subStream, angle);
  if (byVob && angle > 0 && entry != nullptr && entry->vobId != state_->NavVobID) {
    // No entry has written this VobID yet. The last entry of the stream may
    // belong to another angle of an earlier block, whose file this angle's
    // data must not join: the entry registered for this angle takes it.
    if (TVobStream* own = streams.FindExact(streamId, subStream, angle)) {
      entry = own;
    }
  }
  return entry != nullptr ? *entry : streams.AddStream(streamId, subStream, angle);
}

void TIFOData::StoreSource(TVobStream& entry, std::uint32_t vobId, std::uint32_t cellId) {
  entry.vobId = vobId;
  entry.cellId = cellId;
  entry.angle = segmenter_.Angle();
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
    const PassStreamFiles::Opening opening = streamFiles_.Open(entry, ".m2v");
    created = opening == PassStreamFiles::Opening::Created;
    if (opening == PassStreamFiles::Opening::MetAgain) {
      videoTimes_.Resume(entry.fileName);
    }
  }
  streamFiles_.Write(entry, payload);
  StoreSource(entry, state_->NavVobID, state_->NavCellID);
  if (created) {
    videoTimes_.Start(entry.fileName);
    items_.AddVideo(entry.fileName, video_, state_->NavVobID, state_->NavCellID);
  }
  return payload.size();
}

std::size_t TIFOData::WriteSubpicture(const PacketContext& packet,
                                      std::span<const std::uint8_t> payload) {
  const std::uint8_t subStream = packet.SubStreamId;
  int& unitNumber = segmenter_.UnitNumber(subStream);
  TVobStream& entry = EntryOf(kPrivateStream1Id, subStream, true);
  if (writeSupFiles_) {
    if (packet.HasPts) {
      const std::filesystem::path file = SubpictureUnitFile(subStream, unitNumber);
      streamFiles_.OpenUnit(entry, file, VideoSize());
      context_.trackList.RegisterSubpictureUnit(
          {file, subStream, state_->NavVobID, state_->NavCellID, unitNumber,
           static_cast<int>(entryIndex_), domain_, VideoSize(),
           MsToTimeCode(frameRate_, std::max(0.0, segmenter_.Clock().SubpictureBaseMs())),
           state_->PacketPts32, state_->NavPackCount,
           StreamDescription(titleSetStreams_, subStream), names_.Layout().TitleSetNumber()});
      ++unitNumber;
    } else if (!entry.stream && entry.fileName.empty() && !streamFiles_.ResumeUnit(entry)) {
      // The stream's first packet carries no PTS: there is no unit to
      // continue.
      return 0;
    }
  } else {
    if (entry.newFile) {
      streamFiles_.Open(entry, *StreamSuffix(kPrivateStream1Id, subStream));
    }
    if (packet.HasPts) {
      subpictureIndex_.Append(entry, subStream, *state_);
      ++unitNumber;
    }
  }
  streamFiles_.Write(entry, payload);
  StoreSource(entry, state_->NavVobID, state_->NavCellID);
  return payload.size();
}

std::filesystem::path TIFOData::SubpictureUnitFile(std::uint8_t subStream, int& counter) {
  const auto name = [&] {
    return subpictureNames_.MakeSubpictureFileName(state_->NavVobID, state_->NavCellID, subStream,
                                                   counter, true);
  };
  const std::filesystem::path first = name();
  std::filesystem::path file = first;
  while (streamFiles_.WrittenByThisPass(file)) {
    ++counter;
    file = name();
  }
  if (file != first) {
    streamFiles_.ReportMetAgain(first, file, false);
  }
  return file;
}

}  // namespace tarvella

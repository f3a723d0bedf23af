// SPDX-License-Identifier: GPL-2.0-or-later
#include "engine/domain_demux.h"

#include "media/frame_rate.h"

#include <memory>

#include "audio/wave_lib.h"
#include "demux/close_conversions.h"
#include "demux/ifo_data.h"
#include "engine/engine.h"
#include "engine/host_ports.h"
#include "engine/layer_options.h"
#include "engine/read_error_dialog.h"
#include "engine/run_data.h"
#include "engine/single_unit_conversion.h"
#include "media/frame_rate.h"
#include "report/colours.h"
#include "tracks/track_insertion.h"
#include "vob/vob_exception.h"
#include "vob/vob_set_coverage.h"

namespace tarvella {

namespace {

// The track list as a pass sees it: the pass's scanner map and names are
// known only once the pass has scanned its VOB set, so the context of
// every call is taken from the pass at that moment.
class PassTrackSink final : public TrackListSink {
 public:
  PassTrackSink(TrackList& tracks, OutputFailures& failures, std::filesystem::path projectFolder)
      : tracks_(tracks), failures_(failures), projectFolder_(std::move(projectFolder)) {}

  void Follow(const TIFOData* pass) { pass_ = pass; }

  bool InsertToTrackFolder(const FinishedSegment& segment) override {
    return Sink().InsertToTrackFolder(segment);
  }
  void AppendHighlight(const HighlightSource& source) override { Sink().AppendHighlight(source); }
  void RegisterSubpictureUnit(const SubpictureUnitFile& unit) override {
    Sink().RegisterSubpictureUnit(unit);
  }

 private:
  TrackFolderSink Sink() const {
    TrackPassContext context;
    context.projectFolder = projectFolder_;
    context.frameRate = DefaultFrameRate();
    if (pass_ != nullptr) {
      context.domain = pass_->Domain();
      context.titleSet = pass_->Entry().titleSetNumber;
      context.mainMode = pass_->MainModeFlag();
      context.mode = pass_->Mode();
      context.cells = pass_->ScannedCells();
      context.names = &pass_->Names();
      context.subpictureNames = &pass_->SubpictureNames();
      const TIFOData* pass = pass_;
      context.pgcOf = [pass](int vobId, int cellId) -> const PgcInfo* {
        const TPGCEntry* entry =
            pass->PgcOf(static_cast<std::uint32_t>(vobId), static_cast<std::uint32_t>(cellId));
        return entry == nullptr ? nullptr : entry->pgc;
      };
      if (pass_->Domain() == VobDomain::Titles) {
        context.titleAudio = TitleAudioAttributesOf(pass_->Entry());
      }
    }
    return TrackFolderSink(tracks_, std::move(context), &failures_);
  }

  TrackList& tracks_;
  OutputFailures& failures_;
  std::filesystem::path projectFolder_;
  const TIFOData* pass_ = nullptr;
};

// A stream file that a segment met again after another segment is kept
// whole (continued, or left alone for a new file): still, the source's
// navigation data were damaged there, and the summary says so.
void RecordSegmentMetAgain(SourceDamage& damage, const TIFOData* pass, std::uint16_t vobId,
                           std::uint8_t cellId, const std::filesystem::path& file, bool continued) {
  const DamagedSegment segment{pass != nullptr ? static_cast<int>(pass->EntryIndex()) : 0,
                               pass != nullptr ? pass->Domain() : VobDomain::Titles, vobId, cellId};
  damage.SegmentMetAgain(file, segment,
                         continued ? "the file was continued." : "its data went to this new file.");
}

}  // namespace

bool DemuxDomain(Engine& engine, RunData& run, int entryIndex, VobDomain domain) {
  const std::filesystem::path projectFolder = engine.ProjectFolder();
  PassTrackSink trackSink(run.tracks, engine.Failures(), projectFolder);
  // A closed .pcm file becomes a .wav file, a closed single-unit .sup file a
  // bitmap.
  TIFOData* current = nullptr;
  CloseConversionSteps conversions{
      .log = engine.Log(),
      .messages = HostDemuxMessages(engine.host()),
      .deletePcm = engine.Settings().DeletePCM,
      .showStatus =
          [&engine](std::string_view text) {
            engine.host().SetStatus(StatusPanelOf(StatusField::Activity), text);
          },
      .currentVideoSize =
          [&current] { return current != nullptr ? current->VideoSize() : PictureSize{}; },
      .supToBitmaps = MakeSingleUnitConversion(engine, run),
      .pcmToWav =
          [](const std::filesystem::path& pcmFile, const LpcmFormat& format,
             const WavTarget& target) {
            return ConvertPCMToWAV(pcmFile, target, format.bitsPerSample, format.channels,
                                   format.sampleRate);
          },
      .failures = &engine.Failures()};
  // The run's total bar follows every pack the pass reads.
  const auto packsRead = [&engine](std::uint64_t bytes) { engine.Progress().Advance(bytes); };
  HostProgress progress(engine.host());
  DemuxContext context{
      .ifo = engine.Ifo(),
      .options = DemuxOptionsOf(engine.Settings()),
      .log = engine.Log(),
      .progress = progress,
      .messages = HostDemuxMessages(engine.host()),
      .projectFolder = projectFolder,
      .aborted = [&engine] { return engine.Aborted(); },
      .scanners = run.scanners,
      .trackList = trackSink,
      .items = run.items,
      .palettes = run.palettes,
      .subfolders = run.subfolders,
      .subpictureIndex = run.subpictureIndex,
      .failures = engine.Failures(),
      .closeHooks = MakeCloseConversions(conversions),
      .mainModeFlag = domain == VobDomain::Titles && engine.Vts().MainMode(entryIndex + 1),
      .segmentMetAgain =
          [&engine, &current](std::uint16_t vobId, std::uint8_t cellId,
                              const std::filesystem::path& file, bool continued) {
            RecordSegmentMetAgain(engine.Damage(), current, vobId, cellId, file, continued);
          },
      .damage = &engine.Damage(),
      .bytesRead = packsRead,
      .onReadError = MakeReadErrorDialog(engine.Log(), engine.host())};
  const auto pass =
      std::make_unique<TIFOData>(context, static_cast<std::size_t>(entryIndex), domain);
  current = pass.get();
  trackSink.Follow(pass.get());
  try {
    if (domain == VobDomain::Menus) {
      pass->DemuxMenus();
    } else {
      pass->DemuxTitles();
    }
  } catch (const EVOBException& error) {
    engine.Log().LogMessage(LogCategory::Warning, error.what(), colours::kRed);
    engine.Damage().UnreadableFile(pass->CurrentVobFile(), error.what());
  }
  pass->Free();
  // What the IFO describes and the files do not hold is lost from the
  // project: the damage summary names it. A cancelled pass did not look at
  // everything.
  if (engine.Aborted()) {
    return true;
  }
  RecordShortfall(FindVobSetShortfall(pass->Entry(), pass->Domain(), pass->ScannedCells()),
                  entryIndex, pass->Domain(), engine.Damage());
  return true;
}

}  // namespace tarvella

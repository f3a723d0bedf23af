// SPDX-License-Identifier: GPL-2.0-or-later
#include "engine/track_highlights.h"

#include <algorithm>
#include <string>

#include "demux/pgc_lists.h"
#include "engine/engine.h"
#include "engine/run_data.h"
#include "report/colours.h"
#include "tracks/highlight_binding.h"
#include "tracks/scene_palette_rule.h"

namespace tarvella {

namespace {

// The entry of the track's title set: the VMG and a title set opened on its
// own both have the number 0, but a loaded disc holds only one of them.
const IfoEntry* EntryOf(const IfoSet& ifo, const Track& track) {
  const auto found = std::find_if(ifo.entries.begin(), ifo.entries.end(), [&](const IfoEntry& e) {
    return e.Loaded() && e.titleSetNumber == track.titleSet &&
           !(e.IsVmg() && track.domain == VobDomain::Titles);
  });
  return found == ifo.entries.end() ? nullptr : &*found;
}

// The menu program chain that plays one of the track's cells.
const PgcInfo* MenuPgcOf(const TPGCList& pgcs, const Track& track) {
  for (const TrackScene& scene : track.scenes) {
    if (const TPGCEntry* pgc =
            FindPgcOf(pgcs, static_cast<std::uint32_t>(scene.vobId),
                      static_cast<std::uint32_t>(scene.cellId), VobDomain::Menus)) {
      return pgc->pgc;
    }
  }
  return nullptr;
}

SubpictureStreamList MenuStreamsOf(const IfoEntry& entry, const SubpictureDomain& domain,
                                   const Track& track) {
  const PgcInfo* pgc = MenuPgcOf(MenuPgcList(entry), track);
  return pgc != nullptr ? BuildStreamList(domain, pgc->subpictureStreamControl)
                        : SubpictureStreamList{};
}

void WarnOfDamagedHighlights(LogSink& log, const Track& track, const HighlightLoad& load) {
  if (load.found && !load.complete) {
    log.LogMessage(LogCategory::Warning,
                   "The highlight file of " + track.videoFile.filename().string() +
                       " is damaged: " + std::to_string(load.loaded) + " of its " +
                       std::to_string(load.declared) + " highlights were loaded.",
                   colours::kRed);
  }
  if (load.removeError) {
    log.LogMessage(LogCategory::Warning,
                   "Cannot delete " + HighlightFileOf(track.videoFile).string() + ": " +
                       load.removeError.message(),
                   colours::kRed);
  }
}

// The display facts of the tracks of a run, which come in title set order:
// the stream list of a title set is built once for all its title tracks.
class TrackDisplayInfos {
 public:
  explicit TrackDisplayInfos(const IfoSet& ifo) : ifo_(ifo) {}

  TrackDisplayInfo Of(const Track& track) {
    const IfoEntry* entry = EntryOf(ifo_, track);
    if (entry == nullptr) {
      return {};
    }
    const SubpictureDomain domain = SubpictureDomainOf(*entry, track.domain);
    if (track.domain == VobDomain::Menus) {
      return {.category = domain.category, .streams = MenuStreamsOf(*entry, domain, track)};
    }
    if (entry != titleSet_) {
      titleSet_ = entry;
      titleSetStreams_ = BuildTitleSetStreamList(*entry);
    }
    return {.category = domain.category, .streams = titleSetStreams_};
  }

 private:
  const IfoSet& ifo_;
  const IfoEntry* titleSet_ = nullptr;
  SubpictureStreamList titleSetStreams_;
};

}  // namespace

TrackDisplayInfo DisplayInfoOf(const IfoSet& ifo, const Track& track) {
  return TrackDisplayInfos(ifo).Of(track);
}

void PrepareTrackHighlights(Engine& engine, RunData& run) {
  const bool paletteOne = engine.Settings().PaletteOne;
  TrackDisplayInfos displayInfos(engine.Ifo());
  for (std::size_t i = 0; i < run.tracks.Count(); ++i) {
    Track& track = run.tracks.At(i);
    WarnOfDamagedHighlights(engine.Log(), track, LoadHighlights(track, track.videoFile));
    BindHighlights(track);
    SetDisplayTexts(track, displayInfos.Of(track));
    ApplyScenePaletteRule(track, paletteOne);
  }
}

}  // namespace tarvella

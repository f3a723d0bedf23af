// SPDX-License-Identifier: GPL-2.0-or-later
#include "engine/subpicture_conversion_step.h"

#include "engine/engine.h"
#include "engine/host_ports.h"
#include "engine/layer_options.h"
#include "engine/run_data.h"
#include "engine/subpicture_conversion.h"
#include "media/frame_rate.h"

namespace tarvella {

namespace {

// The video size of a title set's titles; none for a set the run does not
// know.
PictureSize TitleVideoSize(const IfoSet& ifo, int titleSet) {
  // The first title set entry with that number gives the size, from its titles' video attributes.
  for (const IfoEntry& entry : ifo.entries) {
    if (entry.kind == IfoKind::Vts && entry.titleSetNumber == titleSet) {
      return PictureSizeOf(
          DecodeVideoAttributes(entry.StreamAttributes(VobDomain::Titles).VideoAttributeWord()));
    }
  }
  return {};
}

}  // namespace

void ConvertSubpictures(Engine& engine, RunData& run) {
  // The index files are closed before the conversion reads them back.
  run.subpictureIndex.CloseFiles();
  const SettingsRecord& settings = engine.Settings();
  // Frame rate is the default, never drop-frame.
  const SubpictureConversionOptions options{.bitmap = UnitBitmapOptionsOf(settings),
                                            .supMode = settings.SUPMode,
                                            .deleteSup = settings.DeleteSUP,
                                            .mainByTitle = settings.MainByTitle,
                                            .frameRate = DefaultFrameRate(),
                                            .dropFrame = false};
  HostProgress progress(engine.host());
  RunProgress& total = engine.Progress();
  // The stage's share of the total bar is spread evenly over the units.
  const std::uint64_t stageCost = total.StageLeft();
  std::uint64_t advanced = 0;
  SubpictureConversionPorts ports{
      .log = engine.Log(),
      .progress = progress,
      .unitDone =
          [&](std::int64_t done, std::int64_t units) {
            // With a share of 1000 over 8 units, unit 3 sets the target to 375; the bar moves by
            // the gap to the last target, so it gets exactly 1000 when every unit is counted.
            const std::uint64_t target = units <= 0 ? 0
                                                    : stageCost * static_cast<std::uint64_t>(done) /
                                                          static_cast<std::uint64_t>(units);
            total.Advance(target - advanced);
            advanced = target;
          },
      .cancelled = [&engine] { return engine.Aborted(); },
      .failures = engine.Failures(),
      .unitDamaged =
          [&engine](const std::filesystem::path& bitmap, const std::string& damage) {
            engine.Damage().DamagedSubpictureUnit(bitmap, damage);
          }};
  SubpictureConversion conversion(
      run.tracks, run.subpictureIndex, engine.ProjectFolder(), options, std::move(ports),
      [&engine](int titleSet) { return TitleVideoSize(engine.Ifo(), titleSet); });
  // The outcome is not used; a failure is already logged or reported.
  conversion.ConvertAll(run.subpictureIndex.Files());
}

}  // namespace tarvella

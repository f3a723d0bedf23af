#include "engine/data_preparation_step.h"

#include "engine/engine.h"
#include "engine/host_ports.h"
#include "engine/layer_options.h"
#include "engine/run_data.h"
#include "script/audio_item_preparation.h"
#include "script/video_item_preparation.h"

namespace tarvella {

void PrepareScriptData(Engine& engine, RunData& run) {
  if (run.items.Prepared()) {
    return;
  }
  engine.Log().LogMessage(LogCategory::Info, "Starting data format extraction ...");
  const DataPreparationOptions options = DataPreparationOptionsOf(engine.Settings());
  HostProgress progress(engine.host());
  const auto cancelled = [&engine] { return engine.Aborted(); };
  DataPreparationPorts ports{.log = engine.Log(),
                             .progress = progress,
                             .cancelled = cancelled,
                             .video = HostVideoCallbacks(engine.host(), cancelled)};
  if (PrepareVideoItems(run.items, run.tracks, options, ports)) {
    PrepareAudioItems(run.items, options, ports);
  }
  progress.SetStatus(StatusField::Activity, "");
  progress.SetPosition(0, 0);
  engine.Log().LogMessage(LogCategory::Info, "Finishing data format extraction.");
  run.items.MarkPrepared();
}

}  // namespace tarvella

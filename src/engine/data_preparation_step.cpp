// SPDX-License-Identifier: GPL-2.0-or-later
#include "engine/data_preparation_step.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <system_error>

#include "engine/engine.h"
#include "engine/host_ports.h"
#include "engine/layer_options.h"
#include "engine/run_data.h"
#include "script/audio_item_preparation.h"
#include "script/video_item_preparation.h"

namespace tarvella {

namespace {

// A file that is missing or cannot be measured counts as 0 bytes, so it adds nothing to the total
// nor to the bar.
std::uint64_t FileSize(const std::filesystem::path& file) {
  std::error_code error;
  const std::uintmax_t size = std::filesystem::file_size(file, error);
  return error ? 0 : static_cast<std::uint64_t>(size);
}

// Bytes of the files the preparation reads: the measure of its share of the
// run's total bar.
std::uint64_t ItemBytes(const DataItemStore& items) {
  std::uint64_t bytes = 0;
  for (const TVideoItem& item : items.VideoItems()) {
    bytes += FileSize(item.file);
  }
  for (const TAudioItem& item : items.AudioItems()) {
    bytes += FileSize(item.file);
  }
  return bytes;
}

}  // namespace

void PrepareScriptData(Engine& engine, RunData& run) {
  // Once the items are marked prepared, later calls in the same run return at once.
  if (run.items.Prepared()) {
    return;
  }
  engine.Log().LogMessage(LogCategory::Info, "Starting data format extraction ...");
  const DataPreparationOptions options = DataPreparationOptionsOf(engine.Settings());
  HostProgress progress(engine.host());
  const auto cancelled = [&engine] { return engine.Aborted(); };
  // The stage's share of the total bar is spread over the files by their
  // sizes; the script itself is written in what is left.
  RunProgress& total = engine.Progress();
  // With 1000 units left in the stage, the preparation gets 900 of them.
  const std::uint64_t stageCost = total.StageLeft() * kPreparationShareOfScriptStep / 100;
  const std::uint64_t itemBytes = ItemBytes(run.items);
  std::uint64_t bytesDone = 0;
  std::uint64_t advanced = 0;
  // The bar goes to the share of bytes done so far, capped at the total; with stageCost 900 and
  // 300 item bytes, a finished 100-byte file gives target 300. When the items measure 0 bytes the
  // first finished file takes the whole cost and later ones add nothing.
  const auto fileDone = [&](const std::filesystem::path& file) {
    bytesDone += FileSize(file);
    const std::uint64_t target =
        itemBytes == 0 ? stageCost : stageCost * std::min(bytesDone, itemBytes) / itemBytes;
    // Only the gain over what was already given is advanced, so the bar never moves back.
    total.Advance(target - std::min(target, advanced));
    advanced = std::max(advanced, target);
  };
  DataPreparationPorts ports{.log = engine.Log(),
                             .progress = progress,
                             .cancelled = cancelled,
                             .video = HostVideoCallbacks(engine.host(), cancelled),
                             .fileDone = fileDone};
  // Audio items are measured only when the video preparation returned true.
  if (PrepareVideoItems(run.items, run.tracks, options, ports)) {
    PrepareAudioItems(run.items, options, ports);
  }
  progress.SetStatus(StatusField::Activity, "");
  progress.SetPosition(0, 0);
  engine.Log().LogMessage(LogCategory::Info, "Finishing data format extraction.");
  // The items are marked prepared whatever the preparation returned.
  run.items.MarkPrepared();
}

}  // namespace tarvella

// SPDX-License-Identifier: GPL-2.0-or-later
#include "engine/single_unit_conversion.h"

#include "engine/engine.h"
#include "engine/layer_options.h"
#include "engine/run_data.h"
#include "platform/file_names.h"
#include "subpic/unit_bitmap.h"
#include "tracks/subpicture_unit_result.h"

namespace tarvella {

std::function<bool(const std::filesystem::path& supFile, PictureSize size)>
MakeSingleUnitConversion(Engine& engine, RunData& run) {
  // The options are read when the pass starts, as the rest of its settings.
  return [&engine, &run, options = UnitBitmapOptionsOf(engine.Settings())](
             const std::filesystem::path& supFile, PictureSize size) {
    const std::filesystem::path bitmap = WithExtension(supFile, ".bmp");
    const UnitBitmapResult decoded =
        DecodeUnitToBitmap(supFile, bitmap, size, false, options, engine.Log());
    if (!decoded.Converted()) {
      // An empty unit has nothing to lose and no bitmap to miss.
      if (decoded.status != UnitBitmapStatus::Empty) {
        engine.Failures().Report(bitmap, OutputFailures::Kind::Write, {});
      }
      return false;
    }
    if (!decoded.damage.empty()) {
      engine.Damage().DamagedSubpictureUnit(bitmap, decoded.damage);
    }
    RecordSubpictureResult(run.tracks, supFile, decoded);
    return true;
  };
}

}  // namespace tarvella

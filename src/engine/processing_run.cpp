// SPDX-License-Identifier: GPL-2.0-or-later
#include "engine/processing_run.h"

#include "engine/data_preparation_step.h"
#include "engine/domain_demux.h"
#include "engine/engine.h"
#include "engine/processing_driver.h"
#include "engine/run_data.h"
#include "engine/script_step.h"
#include "engine/subpicture_conversion_step.h"
#include "engine/track_subpictures_step.h"
#include "media/frame_rate.h"
#include "platform/run_program.h"
#include "report/colours.h"

namespace tarvella {

bool RunProcessing(Engine& engine) {
  RunData run(engine.Log(), DataItemContext{.frameRate = DefaultFrameRate(), .dropFrame = false});
  ProcessingSteps steps;
  steps.demux = [&engine, &run](int entryIndex, VobDomain domain) {
    return DemuxDomain(engine, run, entryIndex, domain);
  };
  steps.convertSubpictures = [&engine, &run] { ConvertSubpictures(engine, run); };
  steps.subpictureCostPerVobByte = kSubpictureCostPerVobByte;
  steps.prepareTracks = [&engine, &run] { PrepareTrackSubpictures(engine, run); };
  steps.generateScript = [&engine, &run] { return WriteRunScript(engine, run); };
  steps.scriptCostPerVobByte = kScriptCostPerVobByte;
  steps.startProgram = StartProgram;
  steps.programFolder = RunningProgramFolder();
  return ProcessingDriver(engine, std::move(steps)).Start() == RunOutcome::Completed;
}

}  // namespace tarvella

// SPDX-License-Identifier: GPL-2.0-or-later
#include "engine/script_step.h"

#include "engine/data_preparation_step.h"
#include "engine/engine.h"
#include "engine/host_ports.h"
#include "engine/run_data.h"
#include "engine/script_generation.h"
#include "media/frame_rate.h"
#include "script/data_folder_writer.h"

namespace tarvella {

namespace {

// The numbers of the IFO files loaded: 0 the video manager, n VTS_nn.
std::vector<int> LoadedTitleSets(const IfoSet& ifo) {
  std::vector<int> titleSets;
  for (const IfoEntry& entry : ifo.entries) {
    if (entry.kind == IfoKind::Vmg) {
      titleSets.push_back(0);
    } else if (entry.kind == IfoKind::Vts) {
      titleSets.push_back(entry.titleSetNumber);
    }
  }
  return titleSets;
}

// Where the data folder's items move the current bar: on from where the
// version block left it.
constexpr std::int64_t kDataFolderProgressFrom = 1400;
constexpr std::int64_t kScriptProgressMaximum = 10000;

}  // namespace

bool WriteRunScript(Engine& engine, RunData& run) {
  const SettingsRecord& settings = engine.Settings();
  HostProgress progress(engine.host());
  ScriptSteps steps;
  steps.prepareData = [&engine, &run] { PrepareScriptData(engine, run); };
  steps.writeDataFolder = [&](TFileStrings& writer, int depth) {
    DataFolderInput input{.items = run.items,
                          .subpictures = run.tracks.SubpictureItems(),
                          .blanks = run.blanks,
                          .titleSets = LoadedTitleSets(engine.Ifo()),
                          .style = {.scenaristVersion = settings.ScenaristVersion,
                                    .frameRate = DefaultFrameRate(),
                                    .projectFolder = engine.ProjectFolder(),
                                    .windowsProjectFolder = settings.ScenaristProjectFolder},
                          // Main mode is refused before a run starts.
                          .mainModeTitleSets = {},
                          .mainByTitle = settings.MainByTitle,
                          .blankColour = settings.BlankBmpStubColor,
                          .log = engine.Log(),
                          .progress = &progress,
                          .progressFrom = kDataFolderProgressFrom,
                          .progressMaximum = kScriptProgressMaximum};
    for (const std::filesystem::path& file :
         WriteDataFolderContents(writer, depth, input).unwrittenFiles) {
      engine.Failures().Report(file, OutputFailures::Kind::Write, {});
    }
  };
  return !GenerateScript(engine, steps).empty();
}

}  // namespace tarvella

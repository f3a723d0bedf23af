// SPDX-License-Identifier: GPL-2.0-or-later
#include "engine/script_generation.h"

#include <cstdint>

#include "engine/engine.h"
#include "engine/layer_options.h"
#include "report/colours.h"
#include "script/appended_files.h"
#include "script/file_strings.h"
#include "script/script_file_name.h"

namespace tarvella {
namespace {

namespace fs = std::filesystem;

// The current bar's scale while the script is written, and where its parts
// take it.
constexpr std::int64_t kScriptProgressMaximum = 10000;
constexpr std::int64_t kBeforeVersionBlock = 700;
constexpr std::int64_t kAfterVersionBlock = 1400;
constexpr std::int64_t kAfterDataFolder = 3800;

constexpr int kStatusPanels = 4;

void ClearStatusPanels(Host& host) {
  for (int panel = 0; panel < kStatusPanels; ++panel) {
    host.SetStatus(panel, {});
  }
}

void ShowScriptProgress(Host& host, std::int64_t position) {
  host.SetProgress(ProgressBar::Current, position, kScriptProgressMaximum);
}

void WriteScript(Engine& engine, const ScriptSteps& steps, const ScriptOptions& options,
                 const fs::path& file) {
  Host& host = engine.host();
  TFileStrings writer(engine.Log());
  writer.Create(file);
  ShowScriptProgress(host, kBeforeVersionBlock);
  WriteVersionBlock(writer, options.scenaristVersion);
  ShowScriptProgress(host, kAfterVersionBlock);
  if (options.data) {
    engine.Log().LogMessage(LogCategory::Info, "Generate Data Editor script...", colours::kGreen);
    WriteDataFolderSection(writer, steps.writeDataFolder);
    ShowScriptProgress(host, kAfterDataFolder);
  }
  writer.Close();
}

OutputFailures::Kind FailureKind(ScriptFileError::Kind kind) {
  return kind == ScriptFileError::Kind::Create ? OutputFailures::Kind::Create
                                               : OutputFailures::Kind::Write;
}

}  // namespace

fs::path GenerateScript(Engine& engine, const ScriptSteps& steps) {
  Host& host = engine.host();
  ClearStatusPanels(host);
  if (steps.prepareData) {
    steps.prepareData();
  }
  engine.Log().LogMessage(LogCategory::Info, "Starting Scenarist script file generation ...",
                          colours::kGreen);
  const ScriptOptions options = ScriptOptionsOf(engine.Settings());
  const fs::path file = ScriptFilePath(engine.ProjectFolder(), options.nameAsFolder);
  try {
    WriteScript(engine, steps, options, file);
    host.SetProgress(ProgressBar::Current, 0, 0);
    AppendUserScriptFiles(file, steps.userFilesFolder, engine.Log());
  } catch (const ScriptFileError& error) {
    host.SetProgress(ProgressBar::Current, 0, 0);
    engine.Failures().Report(error.file(), FailureKind(error.kind()), error.error());
    return {};
  }
  return file;
}

}  // namespace tarvella

// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/cli/convert_command.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <memory>
#include <system_error>

#include "app/cli/command_session.h"
#include "app/cli/convert_checks.h"
#include "app/cli/exit_status.h"
#include "app/cli/interrupt_signal.h"
#include "app/cli/json_log_host.h"
#include "app/cli/run_result.h"
#include "app/cli/run_summary.h"
#include "app/cli/terminal_host.h"
#include "app/cli/written_files.h"
#include "engine/encrypted_disc.h"
#include "engine/engine.h"
#include "engine/processing_run.h"
#include "platform/drive_roots.h"
#include "platform/memory_settings_store.h"
#include "platform/native_path.h"
#include "platform/user_settings_store.h"
#include "settings/setting_overrides.h"
#include "settings/settings_persistence.h"
#include "settings/settings_warnings.h"

namespace tarvella {

namespace {

// The folder as the file system resolves it, without a trailing separator.
std::filesystem::path ResolvedFolder(const std::filesystem::path& folder) {
  std::error_code error;
  std::filesystem::path resolved = std::filesystem::weakly_canonical(folder, error);
  if (error) {
    resolved = std::filesystem::absolute(folder, error).lexically_normal();
  }
  if (resolved.has_relative_path() && resolved.filename().empty()) {
    resolved = resolved.parent_path();
  }
  return resolved;
}

bool IsSameOrInside(const std::filesystem::path& folder, const std::filesystem::path& outer) {
  const std::filesystem::path inner = ResolvedFolder(folder);
  const std::filesystem::path container = ResolvedFolder(outer);
  auto innerPart = inner.begin();
  for (const std::filesystem::path& part : container) {
    if (innerPart == inner.end() || *innerPart != part) {
      return false;
    }
    ++innerPart;
  }
  return true;
}

// The settings the engine starts from: the user's stored options with the
// overrides on top. They live in a store of their own, in memory, because
// opening a disc saves and reloads the settings, and no save may reach the
// user's store.
SettingsLoadResult SeedSessionSettings(SettingsStore& session,
                                       std::span<const SettingOverride> overrides,
                                       SettingsRecord& seeded) {
  const std::unique_ptr<SettingsStore> user = MakeUserSettingsStore();
  SettingsLoadResult loaded =
      LoadSettingsWithOverrides(*user, seeded, /*batchMode=*/false, overrides);
  SaveSettings(session, seeded, /*batchMode=*/false, nullptr);
  return loaded;
}

// The exit status of a run that ended: Ctrl+C has a status of its own, as
// in every program a shell interrupts.
int RunStatus(bool completed, const Engine& engine) {
  if (engine.Aborted() && InterruptSignal::Requested()) {
    return kExitInterrupted;
  }
  return completed && !engine.Aborted() ? kExitSuccess : kExitFailure;
}

}  // namespace

int RunConvert(const ConvertOptions& options, std::ostream& out, std::ostream& err) {
  return RunConvert(options, out, err, RunProcessing);
}

int RunConvert(const ConvertOptions& options, std::ostream& out, std::ostream& err,
               const ProcessingFunction& run) {
  const auto start = std::chrono::steady_clock::now();
  std::vector<SettingOverride> overrides;
  try {
    overrides = ParseSettingOverrides(options.settings);
  } catch (const SettingOverrideError& error) {
    return PrintCommandError({.status = kExitUsage, .message = error.what()}, err);
  }

  MemorySettingsStore settings;
  SettingsRecord seededRecord;
  const SettingsLoadResult seeded = SeedSessionSettings(settings, overrides, seededRecord);

  std::ofstream jsonFile;
  std::ostream* jsonStream = nullptr;
  if (options.jsonLog && options.jsonLog->string() == kStandardOutputName) {
    jsonStream = &out;
  } else if (options.jsonLog) {
    jsonFile.open(*options.jsonLog, std::ios::out | std::ios::trunc | std::ios::binary);
    if (!jsonFile) {
      return PrintCommandError({.message = "cannot write the JSON log " +
                                           options.jsonLog->string() + ": " + std::strerror(errno)},
                               err);
    }
    jsonStream = &jsonFile;
  }

  TerminalHost terminal(err, {.colour = options.colour,
                              .assume_yes = options.yes,
                              .verbosity = options.verbosity,
                              .progress = true,
                              .terminal = options.terminal});
  std::optional<JsonLogHost> jsonLog;
  Host& host = jsonStream != nullptr ? static_cast<Host&>(jsonLog.emplace(terminal, *jsonStream))
                                     : static_cast<Host&>(terminal);
  SystemDriveRoots roots;
  Engine engine(host, settings, roots, {.overrides = overrides});
  if (const auto warning = SettingsLoadWarning(seeded)) {
    engine.Log().LogMessage(LogCategory::Warning, *warning, colours::kRed);
  }
  engine.LoadSettings();

  if (const auto error = OpenSourceDisc(engine, terminal, options.source)) {
    return PrintCommandError(*error, err);
  }
  // DEST, not the automatic choice, is where the project goes.
  std::error_code error;
  const std::filesystem::path destination = std::filesystem::absolute(options.destination, error);
  engine.Settings().LastOpenProjectPath =
      WithTrailingSeparator((error ? options.destination : destination).string());

  // The run empties the project folder it is given: inside the source that
  // would delete and write the disc's own files.
  const std::filesystem::path sourceFolder = engine.IfoFile().parent_path();
  if (IsSameOrInside(engine.ProjectFolder(), sourceFolder)) {
    return PrintCommandError({.status = kExitUsage,
                              .message = "the project folder " + engine.ProjectFolder().string() +
                                         " lies in the source folder " + sourceFolder.string() +
                                         ", which is only ever read"},
                             err);
  }
  // Nothing is written for a disc that cannot be read.
  if (const auto encrypted = EncryptedDiscLine(engine.Ifo(), engine.Settings().LastOpenPath)) {
    return PrintCommandError({.message = *encrypted}, err);
  }
  if (const auto unusable = PrepareDestination(options.destination)) {
    return PrintCommandError(*unusable, err);
  }
  if (const auto inTheWay = ProjectFolderInTheWay(engine.ProjectFolder(), options.yes)) {
    return PrintCommandError(*inTheWay, err);
  }

  terminal.WatchInterrupt(InterruptSignal::Requested, [&engine] { engine.Abort(); });
  InterruptSignal::Install();
  // Files the folder held before are not the run's, unless it writes them
  // again.
  const FolderFiles before = ListFolderFiles(engine.ProjectFolder());
  const bool completed = run(engine);
  terminal.EndProgress();

  const int status = RunStatus(completed, engine);
  if (status == kExitInterrupted) {
    PrintCommandError({.status = status,
                       .message = "interrupted: the project in " + engine.ProjectFolder().string() +
                                  " is incomplete"},
                      err);
  }
  const RunSummary summary = SummariseRun(
      engine, status, completed, FilesWritten(before, ListFolderFiles(engine.ProjectFolder())),
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                            start));
  // When the JSON log goes to standard output, that carries nothing else.
  std::ostream& summaryOut = jsonStream == &out ? err : out;
  summaryOut << RunSummaryText(summary);
  summaryOut.flush();
  if (jsonLog) {
    jsonLog->WriteRecord(RunResultJson(summary, engine));
    if (jsonLog->Failed()) {
      return PrintCommandError({.message = "the JSON log " + options.jsonLog->string() +
                                           " could not be written completely"},
                               err);
    }
  }
  return status;
}

}  // namespace tarvella

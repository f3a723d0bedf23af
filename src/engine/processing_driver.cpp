// SPDX-License-Identifier: GPL-2.0-or-later
#include "engine/processing_driver.h"

#include <fmt/format.h>

#include <system_error>

#include "engine/damage_summary.h"
#include "engine/encrypted_disc.h"
#include "engine/engine.h"
#include "platform/source_files.h"
#include "project/project_cleanup.h"
#include "report/colours.h"
#include "script/script_file_name.h"
#include "vob/vob_scanner.h"
#include "vob/vob_set.h"

namespace tarvella {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kCrLf = "\r\n";
constexpr std::string_view kAbortedByUser = "Current operation was aborted by the user.";
constexpr std::string_view kAllCompleted = "All operations were completed successfully!";

#ifdef _WIN32
constexpr std::string_view kExecutableSuffix = ".exe";
#else
constexpr std::string_view kExecutableSuffix = "";
#endif

bool Exists(const fs::path& path) {
  std::error_code error;
  return fs::exists(path, error);
}

// The script's name without ".scp", as the loader takes it: the same name
// script generation gives the file.
std::string ScriptStem(const fs::path& projectFolder, bool nameAsFolder) {
  return fs::path(ScriptFileName(projectFolder, nameAsFolder)).stem().string();
}

}  // namespace

ProcessingDriver::ProcessingDriver(Engine& engine, ProcessingSteps steps)
    : engine_(engine), steps_(std::move(steps)) {}

bool ProcessingDriver::Selected(std::size_t entryIndex) const {
  // A title set that is not loaded takes no part in a run.
  const std::vector<IfoEntry>& entries = engine_.Ifo().entries;
  if (entryIndex < entries.size() && !entries[entryIndex].Loaded()) {
    return false;
  }
  return selected_.empty() || (entryIndex < selected_.size() && selected_[entryIndex]);
}

RunOutcome ProcessingDriver::Start() {
  engine_.ClearAbort();
  Host& host = engine_.host();
  const SettingsRecord& settings = engine_.Settings();
  if (settings.LastOpenPath.empty() ||
      SourceEntryKindOf(settings.LastOpenPath) != SourceEntryKind::Folder) {
    host.ShowMessage("Specify source path!", "Warning !", MessageIcon::Warning);
    return RunOutcome::Failed;
  }
  if (const auto encrypted = EncryptedDiscLine(engine_.Ifo(), settings.LastOpenPath)) {
    engine_.Log().LogMessage(LogCategory::Warning, *encrypted, colours::kRed);
    host.ShowMessage(*encrypted, "Warning !", MessageIcon::Warning);
    return RunOutcome::Failed;
  }
  const fs::path destination(settings.LastOpenProjectPath);
  std::error_code error;
  if (!destination.empty() && !fs::exists(destination, error)) {
    fs::create_directory(destination, error);
  }
  if (destination.empty() || !fs::is_directory(destination, error)) {
    host.ShowMessage("Specify destination path!", "Warning !", MessageIcon::Warning);
    return RunOutcome::Failed;
  }
  return Run();
}

bool ProcessingDriver::AskToGoOn(const std::string& text, const std::string& caption) {
  if (engine_.host().Ask(text, caption, AskButtons::OkCancel, MessageIcon::Warning) ==
      AskAnswer::Ok) {
    return true;
  }
  // Refused: nothing more happens, not even the saving of the log.
  busy_ = false;
  engine_.Abort();
  return false;
}

bool ProcessingDriver::PrepareProjectFolder(const fs::path& folder) {
  std::error_code error;
  if (fs::exists(folder, error) && IsFolderEmpty(folder)) {
    fs::remove(folder, error);
  }
  if (fs::exists(folder, error) && !IsFolderEmpty(folder)) {
    if (!AskToGoOn(
            fmt::format("Folder {} is not empty !{}Do you really want to delete this folder ?",
                        folder.string(), kCrLf),
            "Warning!")) {
      return false;
    }
    engine_.Log().LogMessage(LogCategory::Warning, "Delete previous project folder.");
    DeleteProjectTree(folder);
    for (int retry = 0; retry < 10 && !IsFolderEmpty(folder); ++retry) {
      DeleteProjectTree(folder);
    }
  }
  if (fs::exists(folder, error) && !IsFolderEmpty(folder)) {
    if (!AskToGoOn(fmt::format("Can not delete folder {}!{}Continue processing in this folder ?",
                               folder.string(), kCrLf),
                   "Warning !")) {
      return false;
    }
  }
  if (!fs::exists(folder, error)) {
    fs::create_directories(folder, error);
  }
  return fs::is_directory(folder, error);
}

std::vector<std::size_t> ProcessingDriver::DemuxEntries(VobDomain domain) const {
  const auto& entries = engine_.Ifo().entries;
  std::vector<std::size_t> chosen;
  for (std::size_t e = 0; e < entries.size(); ++e) {
    // Only title sets have titles; a title set opened on its own is entry 0.
    if (Selected(e) && (domain == VobDomain::Menus || entries[e].kind == IfoKind::Vts)) {
      chosen.push_back(e);
    }
  }
  return chosen;
}

std::uint64_t ProcessingDriver::DemuxBytes(std::size_t entryIndex, VobDomain domain) const {
  std::uint64_t bytes = 0;
  for (const fs::path& file : DomainVobFiles(engine_.Ifo().entries[entryIndex].fileName, domain)) {
    bytes += SourceFileSize(file).value_or(0);
  }
  return bytes;
}

std::uint64_t ProcessingDriver::PassCost(std::uint64_t bytes) const {
  // The scan before the demultiplexing reads every pack too, or in its
  // quick form a share of the time.
  return bytes + (engine_.Settings().FullScan ? bytes : bytes / kQuickScanCostDivisor);
}

void ProcessingDriver::PlanProgress() {
  const SettingsRecord& settings = engine_.Settings();
  vobBytes_ = 0;
  for (const auto& [switchedOn, domain] : {std::pair{settings.ExtractMenus, VobDomain::Menus},
                                           std::pair{settings.ExtractTitles, VobDomain::Titles}}) {
    if (switchedOn && steps_.demux) {
      for (const std::size_t e : DemuxEntries(domain)) {
        vobBytes_ += DemuxBytes(e, domain);
      }
    }
  }
  const auto share = [this](bool runs, double costPerVobByte) {
    return runs ? static_cast<std::uint64_t>(static_cast<double>(vobBytes_) * costPerVobByte) : 0;
  };
  const bool subpictures =
      settings.ExtractTitles && settings.TitleMakeSup && steps_.convertSubpictures;
  const bool script = settings.AutoGenerate && steps_.generateScript;
  engine_.Progress().Start(PassCost(vobBytes_) +
                           share(subpictures, steps_.subpictureCostPerVobByte) +
                           share(script, steps_.scriptCostPerVobByte));
}

void ProcessingDriver::RunLaterStep(const std::function<void()>& step, double costPerVobByte) {
  RunProgress& progress = engine_.Progress();
  progress.BeginStage(static_cast<std::uint64_t>(static_cast<double>(vobBytes_) * costPerVobByte));
  step();
  progress.EndStage();
}

void ProcessingDriver::DemuxLoop(VobDomain domain) {
  const auto& entries = engine_.Ifo().entries;
  RunProgress& progress = engine_.Progress();
  for (const std::size_t e : DemuxEntries(domain)) {
    engine_.host().SetStatus(0, e == 0 && entries[e].kind == IfoKind::Vmg
                                    ? std::string("VMG")
                                    : fmt::format("VTS {}", entries[e].titleSetNumber));
    if (engine_.Aborted()) {
      return;
    }
    progress.BeginStage(PassCost(DemuxBytes(e, domain)));
    steps_.demux(static_cast<int>(e), domain);
    progress.EndStage();
  }
}

void ProcessingDriver::Cleanup(const fs::path& folder) {
  // Without a conversion (no conversion step, SUPMode 0) the .sup files are
  // all there is of the subpictures, and a unit whose bitmap could not be
  // written has nothing else either: they stay.
  const SettingsRecord& settings = engine_.Settings();
  const bool everyUnitConverted =
      steps_.convertSubpictures && settings.SUPMode != 0 && !engine_.Failures().Any();
  if (settings.DeleteSUP && everyUnitConverted) {
    DeleteSupDat(folder);
  }
  DeleteTemporaryFiles(folder);
}

void ProcessingDriver::LaunchScenarist(const fs::path& folder) {
  LogModel& log = engine_.Log();
  const fs::path loader =
      steps_.programFolder / (std::string("KestruneLoader") + std::string(kExecutableSuffix));
  if (!Exists(loader) || !steps_.startProgram) {
    log.LogMessage(LogCategory::Warning, "Scenarist loader not found.", colours::kRed);
    return;
  }
  const SettingsRecord& settings = engine_.Settings();
  log.LogMessage(LogCategory::Info, "Loading Sonic Scenarist...", colours::kBlue);
  steps_.startProgram({loader.string(), settings.Scenarist, folder.string(),
                       ScriptStem(folder, settings.ScriptNameAsFolder)});
}

RunOutcome ProcessingDriver::Run() {
  busy_ = true;
  LogModel& log = engine_.Log();
  Host& host = engine_.host();
  SettingsRecord& settings = engine_.Settings();
  engine_.Failures().Clear();
  engine_.Damage().Clear();
  PlanProgress();

  const fs::path folder = engine_.ProjectFolder();
  if (!PrepareProjectFolder(folder)) {
    if (engine_.Aborted()) {
      return RunOutcome::Aborted;
    }
    log.LogMessage(LogCategory::Warning, "Can not create folder " + folder.string() + "!",
                   colours::kRed);
    busy_ = false;
    return RunOutcome::Failed;
  }

  log.LogMessage(LogCategory::Info, "Starting ...");
  log.LogMessage(LogCategory::Info, "Source path: " + settings.LastOpenPath, colours::kDarkBlue);
  log.LogMessage(LogCategory::Info, "Destination path: " + settings.LastOpenProjectPath,
                 colours::kDarkBlue);
  log.LogMessage(LogCategory::Info, "Starting VOB files processing ...");

  if (!steps_.demux) {
    log.LogMessage(LogCategory::Warning, "Demultiplexing is not available yet.", colours::kRed);
  }
  if (settings.ExtractMenus && steps_.demux) {
    DemuxLoop(VobDomain::Menus);
  }
  if (settings.ExtractTitles && steps_.demux) {
    DemuxLoop(VobDomain::Titles);
    if (engine_.Aborted()) {
      log.LogMessage(LogCategory::Warning, kAbortedByUser, colours::kRed);
    } else {
      log.LogMessage(LogCategory::Info, "Finish Demuxing.", colours::kGreen);
    }
    host.SetStatus(0, "");
    if (settings.TitleMakeSup && !engine_.Aborted() && steps_.convertSubpictures) {
      log.LogMessage(LogCategory::Info, "Starting Subpictures convertion ...");
      RunLaterStep(steps_.convertSubpictures, steps_.subpictureCostPerVobByte);
      log.LogMessage(LogCategory::Info,
                     engine_.Aborted() ? kAbortedByUser : "Finishing Subpictures convertion.");
    }
  }
  if (!engine_.Aborted()) {
    log.LogMessage(LogCategory::Info, "Finishing VOB files processing.");
  }
  if (settings.AutoGenerate && !engine_.Aborted()) {
    if (steps_.prepareTracks) {
      steps_.prepareTracks();
    }
    if (steps_.generateScript) {
      bool generated = false;
      RunLaterStep([&] { generated = steps_.generateScript(); }, steps_.scriptCostPerVobByte);
      if (generated) {
        log.LogMessage(LogCategory::Info, "Script file was generated in project folder.",
                       colours::kGreen);
      }
    } else {
      log.LogMessage(LogCategory::Warning, "Script generation is not available yet.",
                     colours::kRed);
    }
  }
  // A cancelled run leaves the bar where the work stopped.
  if (!engine_.Aborted()) {
    engine_.Progress().Finish();
  }
  return Close(folder);
}

RunOutcome ProcessingDriver::Close(const fs::path& folder) {
  LogModel& log = engine_.Log();
  Host& host = engine_.host();
  const SettingsRecord& settings = engine_.Settings();
  const bool aborted = engine_.Aborted();
  // Files that could not be written make the project incomplete: that is
  // never reported as success.
  const bool failed = engine_.Failures().Any() || !steps_.demux;
  const std::vector<DamageItem> damage = DamageSummary(engine_.Ifo(), engine_.Damage());
  LogDamageSummary(log, damage);
  if (!aborted || engine_.BatchMode()) {
    Cleanup(folder);
    if (failed) {
      constexpr std::string_view kIncomplete =
          "Not every file could be written: the project is incomplete.";
      if (!engine_.BatchMode()) {
        host.ShowMessage(kIncomplete, "Warning!", MessageIcon::Warning);
      }
      log.LogMessage(LogCategory::Warning, kIncomplete, colours::kRed);
    } else {
      if (!settings.RunScenarist && !engine_.BatchMode()) {
        host.ShowMessage(kAllCompleted, "Finishing ...", MessageIcon::Information);
      }
      log.LogMessage(LogCategory::Info, kAllCompleted, colours::kGreen);
    }
    if (!damage.empty()) {
      log.LogMessage(LogCategory::Warning, kDamagedSourceNote, colours::kRed);
    }
  } else {
    host.ShowMessage("Process is aborted! Demuxing or script generation is failure!", "Warning!",
                     MessageIcon::Warning);
  }
  if (settings.RunScenarist && !aborted) {
    if (!fs::is_regular_file(settings.Scenarist)) {
      host.ShowMessage("Scenarist file does not exist!", "Warning!", MessageIcon::Warning);
      busy_ = false;
      return RunOutcome::Failed;
    }
    LaunchScenarist(folder);
  }
  busy_ = false;
  if (settings.AutoSaveLog == 1) {
    try {
      log.SaveLog(ProjectLogFile(folder));
    } catch (const LogFileError& error) {
      log.LogMessage(LogCategory::Warning, error.what(), colours::kRed);
    }
  }
  if (aborted) {
    return RunOutcome::Aborted;
  }
  return failed ? RunOutcome::Failed : RunOutcome::Completed;
}

}  // namespace tarvella

// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "ifo/vob_domain.h"

namespace tarvella {

class Engine;

// The steps of a run that other parts of the system carry out. An empty
// step is not available yet: the run says so in the log and never reports
// it as done.
struct ProcessingSteps {
  // Demultiplexes one domain of one IFO entry into the project folder.
  // False when no demultiplexer could be made for it (the entry is then
  // skipped without a message). Polls Engine::Aborted().
  std::function<bool(int entryIndex, VobDomain domain)> demux;
  std::function<void()> convertSubpictures;
  // What the tracks need before a script is written; runs with the script
  // step.
  std::function<void()> prepareTracks;
  // Writes the script; false when it could not be written (the file is
  // then one of the run's output failures).
  std::function<bool()> generateScript;
  // What the subpicture conversion and the script generation cost for each
  // byte of VOB the run demultiplexes: their share of the run's total bar.
  // They report their work through Engine::Progress() in the same units.
  double subpictureCostPerVobByte = 0.0;
  double scriptCostPerVobByte = 0.0;
  // Starts a program with an argument list without waiting for it.
  std::function<bool(const std::vector<std::string>& arguments)> startProgram;
  // The folder of the running program, where the Scenarist loader lies.
  std::filesystem::path programFolder;
};

// How a run ended.
enum class RunOutcome {
  // Every step ran and every file was written; the source may have been
  // damaged (the damage summary says where).
  Completed,
  // Cancel, or a refusal at one of the prompts.
  Aborted,
  // The run went to its end, but something could not be done: the source
  // or destination is missing, the project folder could not be made, or
  // output files could not be written.
  Failed,
};

// The run from Start to its end: folder preparation, menus and titles of
// every selected IFO entry, clean-up, closing messages, the Scenarist
// launch and the log. Reports only through the engine's Host and log.
class ProcessingDriver {
 public:
  ProcessingDriver(Engine& engine, ProcessingSteps steps);

  // The IFO entries taking part (the VTS list's ticked rows, entry 0 the
  // VMG); every entry when empty.
  void SelectEntries(std::vector<bool> selected) { selected_ = std::move(selected); }

  // Start: checks the source and destination, then runs.
  RunOutcome Start();

 private:
  RunOutcome Run();
  bool PrepareProjectFolder(const std::filesystem::path& folder);
  bool AskToGoOn(const std::string& text, const std::string& caption);
  void DemuxLoop(VobDomain domain);
  void Cleanup(const std::filesystem::path& folder);
  RunOutcome Close(const std::filesystem::path& folder);
  void LaunchScenarist(const std::filesystem::path& folder);
  bool Selected(std::size_t entryIndex) const;
  // The IFO entries whose `domain` the run demultiplexes, in order.
  std::vector<std::size_t> DemuxEntries(VobDomain domain) const;
  // Bytes of VOB that demultiplexing the domain of the entry reads.
  std::uint64_t DemuxBytes(std::size_t entryIndex, VobDomain domain) const;
  // What one demultiplexing pass costs: its bytes, read a second time when
  // the scanner reads every sector before.
  std::uint64_t PassCost(std::uint64_t bytes) const;
  // Plans the run's total bar over the steps the settings switch on.
  void PlanProgress();
  // Runs a later step as a stage of the total bar.
  void RunLaterStep(const std::function<void()>& step, double costPerVobByte);

  Engine& engine_;
  ProcessingSteps steps_;
  std::vector<bool> selected_;
  // Bytes of VOB the run demultiplexes, as planned.
  std::uint64_t vobBytes_ = 0;
  bool busy_ = false;
};

}  // namespace tarvella

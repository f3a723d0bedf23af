// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/cli/run_summary.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>

#include "app/cli/progress_display.h"
#include "engine/damage_summary.h"
#include "engine/engine.h"

namespace tarvella {

RunSummary SummariseRun(Engine& engine, int exitStatus, bool completed, const WrittenFiles& written,
                        std::chrono::milliseconds elapsed) {
  const std::vector<LogLine> lines = engine.Log().Lines();
  RunSummary summary;
  summary.exitStatus = exitStatus;
  summary.outcome = engine.Aborted() ? "cancelled" : completed ? "completed" : "failed";
  summary.projectFolder = engine.ProjectFolder();
  summary.written = written;
  summary.elapsed = elapsed;
  summary.warnings =
      static_cast<int>(std::count_if(lines.begin(), lines.end(), [](const LogLine& line) {
        return line.category == LogCategory::Warning;
      }));
  summary.sourceDamaged = !DamageSummary(engine.Ifo(), engine.Damage()).empty();
  return summary;
}

std::string SizeText(std::uintmax_t bytes) {
  constexpr std::array<std::string_view, 4> kUnits = {"KiB", "MiB", "GiB", "TiB"};
  if (bytes < 1024) {
    return fmt::format("{} bytes", bytes);
  }
  double size = static_cast<double>(bytes) / 1024.0;
  std::size_t unit = 0;
  while (size >= 1024.0 && unit + 1 < kUnits.size()) {
    size /= 1024.0;
    ++unit;
  }
  return fmt::format("{:.1f} {}", size, kUnits[unit]);
}

std::string RunSummaryText(const RunSummary& summary) {
  const WrittenFiles& files = summary.written;
  std::string text =
      fmt::format("Result:   {} (exit status {})\n", summary.outcome, summary.exitStatus);
  text += fmt::format("Project:  {}\n", summary.projectFolder.string());
  text +=
      fmt::format("Files:    {} written, {}: {} video, {} audio, {} WAV, {} subpicture, {} other\n",
                  files.Count(), SizeText(files.bytes), files.Of(OutputKind::Video),
                  files.Of(OutputKind::Audio), files.Of(OutputKind::Wav),
                  files.Of(OutputKind::Subpicture), files.Of(OutputKind::Other));
  text += fmt::format("Elapsed:  {}\n", DurationText(summary.elapsed));
  text += fmt::format("Warnings: {}\n", summary.warnings);
  text +=
      fmt::format("Source:   {}\n",
                  summary.sourceDamaged ? "damaged: see the damage summary in the log" : "intact");
  return text;
}

}  // namespace tarvella

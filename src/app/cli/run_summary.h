// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "app/cli/written_files.h"

namespace tarvella {

class Engine;

// The facts a convert ends with, on stdout and in the result record.
struct RunSummary {
  int exitStatus = 0;
  // "completed", "failed" or "cancelled".
  std::string_view outcome;
  std::filesystem::path projectFolder;
  WrittenFiles written;
  std::chrono::milliseconds elapsed{0};
  // The log lines of category Warning.
  int warnings = 0;
  bool sourceDamaged = false;
};

// The summary of the engine's run, which `completed` (or not) and ends the
// command with `exitStatus`, having written `written` in `elapsed`.
RunSummary SummariseRun(Engine& engine, int exitStatus, bool completed, const WrittenFiles& written,
                        std::chrono::milliseconds elapsed);

// "800 bytes", "12.0 KiB", "3.0 GiB".
std::string SizeText(std::uintmax_t bytes);

// The summary as a few aligned lines, each ended by '\n':
//   Result:   completed (exit status 0)
//   Project:  /home/me/out/
//   Files:    13 written, 12.3 MiB: 2 video, 3 audio, 3 WAV, 1 subpicture, 4 other
//   Elapsed:  0:02
//   Warnings: 2
//   Source:   intact
std::string RunSummaryText(const RunSummary& summary);

}  // namespace tarvella

// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <filesystem>
#include <optional>

#include "app/cli/probe_report.h"

namespace tarvella {

// Each reads one kind of elementary stream file; nothing when the file does
// not hold that kind of stream. Durations are time codes at `fps`. A file
// that cannot be read raises EParserFileException.
std::optional<ProbeReport> ProbeAc3File(const std::filesystem::path& file, double fps);
std::optional<ProbeReport> ProbeDtsFile(const std::filesystem::path& file, double fps);
std::optional<ProbeReport> ProbeMpaFile(const std::filesystem::path& file, double fps);
std::optional<ProbeReport> ProbeWavFile(const std::filesystem::path& file, double fps);
// A video file's durations are counted at its own rate; `fps` is not used.
// Leaves nothing beside the file (no analysis cache).
std::optional<ProbeReport> ProbeM2vFile(const std::filesystem::path& file, double fps);

}  // namespace tarvella

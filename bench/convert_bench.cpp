// SPDX-License-Identifier: GPL-2.0-or-later
// Converting the generated title with `tarvella convert`'s run (script
// generation off) against the two limits that matter: `cp` of the same VOB
// files into a folder on the same disk (a demultiplexer writes about as many
// bytes as it reads) and one ffmpeg stream copy of the same streams.

#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench_registry.h"
#include "engine/engine.h"
#include "engine/processing_run.h"
#include "platform/drive_roots.h"
#include "platform/memory_settings_store.h"
#include "platform/run_program.h"
#include "step_clock.h"

namespace {

namespace fs = std::filesystem;
using tarvella::bench::LargeTitle;

// An empty folder beside the generated title, on the same disk.
fs::path FreshOutput(const LargeTitle& title, const char* name) {
  const fs::path folder = title.folder.parent_path() / name;
  fs::remove_all(folder);
  fs::create_directories(folder);
  return folder;
}

void Copy(const LargeTitle& title) {
  std::vector<std::string> arguments{"cp"};
  for (const fs::path& file : title.vobFiles) {
    arguments.push_back(file.string());
  }
  arguments.push_back(FreshOutput(title, "cp-out").string());
  if (!tarvella::RunProgramQuietly(arguments)) {
    throw std::runtime_error("cp failed");
  }
}

// Video, AC-3 and MPEG audio of the PAL test disc's title, each into a file.
void FfmpegCopy(const LargeTitle& title) {
  const fs::path out = FreshOutput(title, "ffmpeg-out");
  std::string concat;
  for (const fs::path& file : title.vobFiles) {
    concat.append(concat.empty() ? "concat:" : "|");
    concat.append(file.string());
  }
  const std::vector<std::string> arguments{
      "ffmpeg", "-v",    "error", "-nostdin", "-y", "-i",         concat,
      "-map",   "0:v:0", "-c",    "copy",     "-f", "mpeg2video", (out / "video.m2v").string(),
      "-map",   "0:a:0", "-c",    "copy",     "-f", "ac3",        (out / "audio.ac3").string(),
      "-map",   "0:a:1", "-c",    "copy",     "-f", "mp2",        (out / "audio.mpa").string()};
  if (!tarvella::RunProgramQuietly(arguments)) {
    throw std::runtime_error("ffmpeg failed");
  }
}

// The whole run of `tarvella convert`, its settings as `adjust` leaves them.
void RunConvert(const LargeTitle& title, const char* outputName,
                const std::function<void(tarvella::SettingsRecord&)>& adjust) {
  const fs::path out = FreshOutput(title, outputName);
  tarvella::bench::StepClockHost host;
  tarvella::MemorySettingsStore store;
  tarvella::SystemDriveRoots roots;
  tarvella::Engine engine(host, store, roots, {});
  engine.LoadSettings();
  if (!engine.OpenDisc(title.ifoFile)) {
    throw std::runtime_error("the generated title does not open");
  }
  tarvella::SettingsRecord& settings = engine.Settings();
  settings.SetFolder = 0;
  settings.LastOpenProjectPath = out.string();
  adjust(settings);
  if (!tarvella::RunProcessing(engine)) {
    throw std::runtime_error("the conversion did not complete");
  }
  tarvella::bench::RecordStepTimes(host.Steps());
}

void Convert(const LargeTitle& title) {
  RunConvert(title, "convert-out", [](tarvella::SettingsRecord& settings) {
    settings.AutoGenerate = false;
    settings.TitleMode = 1;
  });
}

// The same run in PTS mode, where every audio packet passes the audio
// cut's bookkeeping.
void ConvertPts(const LargeTitle& title) {
  RunConvert(title, "convert-pts-out", [](tarvella::SettingsRecord& settings) {
    settings.AutoGenerate = false;
    settings.TitleMode = 4;
    settings.TitlePTSMode = 1;
  });
}

// Demultiplexing, WAV, subpictures, the video and audio analysis and the
// script: what a user's convert does.
void ConvertWithScript(const LargeTitle& title) {
  RunConvert(title, "convert-script-out", [](tarvella::SettingsRecord&) {});
}

const bool kCopyRegistered = tarvella::bench::RegisterBenchCase("cp to the same disk", Copy);
const bool kFfmpegRegistered = tarvella::bench::RegisterBenchCase("ffmpeg stream copy", FfmpegCopy);
const bool kConvertRegistered = tarvella::bench::RegisterComparedBenchCase(
    "convert (no script)", Convert, {{"cp to the same disk", 1.3}, {"ffmpeg stream copy", 1.0}});
const bool kConvertPtsRegistered = tarvella::bench::RegisterComparedBenchCase(
    "convert PTS mode (no script)", ConvertPts, {{"convert (no script)", 1.2}});
const bool kConvertWithScriptRegistered = tarvella::bench::RegisterComparedBenchCase(
    "convert (default run, with script)", ConvertWithScript, {{"cp to the same disk", 2.0}});

}  // namespace

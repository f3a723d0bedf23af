// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/run_program.h"

namespace tarvella::testing {

// ffprobe's first stream of a file; frames are counted when asked, since
// an elementary video stream has no index to give their number.
inline nlohmann::json FfprobeFirstStream(const std::filesystem::path& file, bool countFrames) {
  const std::filesystem::path out = file.string() + ".ffprobe.json";
  std::vector<std::string> command = {"ffprobe", "-v", "error"};
  if (countFrames) {
    command.push_back("-count_frames");
  }
  command.insert(command.end(), {"-show_streams", "-show_format", "-of", "json", "-o", out.string(),
                                 file.string()});
  EXPECT_TRUE(RunProgramQuietly(command)) << "ffprobe could not read " << file;
  std::ifstream in(out);
  nlohmann::json parsed = nlohmann::json::parse(in, nullptr, false);
  std::filesystem::remove(out);
  if (parsed.is_discarded() || !parsed.contains("streams") || parsed["streams"].empty()) {
    ADD_FAILURE() << "ffprobe found no stream in " << file;
    return nlohmann::json::object();
  }
  nlohmann::json stream = parsed["streams"][0];
  if (!stream.contains("duration") && parsed.contains("format")) {
    stream["duration"] = parsed["format"].value("duration", "0");
  }
  return stream;
}

// A number ffprobe gives as text or as a number; 0 when it is missing.
inline double FfprobeNumber(const nlohmann::json& stream, const char* key) {
  if (!stream.contains(key)) {
    return 0.0;
  }
  const nlohmann::json& value = stream[key];
  return value.is_string() ? std::stod(value.get<std::string>()) : value.get<double>();
}

// "25/1", "30000/1001" as a number.
inline double FfprobeRate(const std::string& ratio) {
  const auto slash = ratio.find('/');
  const double denominator = std::stod(ratio.substr(slash + 1));
  return denominator == 0 ? 0.0 : std::stod(ratio.substr(0, slash)) / denominator;
}

}  // namespace tarvella::testing

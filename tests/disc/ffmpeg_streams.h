// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "platform/run_program.h"

namespace tarvella::testing {

// What ffmpeg, an independent demultiplexer, makes of the test discs.

// ffmpeg's input argument for a VOB set: the file itself, or the files
// joined with its concat protocol.
inline std::string FfmpegInput(const std::vector<std::filesystem::path>& vobs) {
  if (vobs.size() == 1) {
    return vobs.front().string();
  }
  std::string input = "concat:";
  for (std::size_t i = 0; i < vobs.size(); ++i) {
    input += (i == 0 ? "" : "|") + vobs[i].string();
  }
  return input;
}

// Copies one stream of the VOB set out raw into `folder`; `map` is an
// ffmpeg stream specifier ("0:i:0x1e0"), `codec` "copy" or an encoder that
// rewrites the samples (16-bit LPCM decoded to "pcm_s16be" keeps its bytes,
// while ffmpeg's copy keeps part of the private header of every packet).
// Returns the file written.
inline std::filesystem::path FfmpegCopyStream(const std::vector<std::filesystem::path>& vobs,
                                              const std::string& map, const std::string& format,
                                              const std::filesystem::path& folder,
                                              const std::string& codec = "copy") {
  const std::filesystem::path out =
      folder / ("ffmpeg_" + std::to_string(std::hash<std::string>{}(map + format)) + "." + format);
  EXPECT_TRUE(RunProgramQuietly({"ffmpeg", "-v", "error", "-nostdin", "-y", "-i", FfmpegInput(vobs),
                                 "-map", map, "-c", codec, "-f", format, out.string()}))
      << "ffmpeg could not copy " << map << " of " << FfmpegInput(vobs);
  return out;
}

// The size of one stream as ffmpeg copies it out raw.
inline std::uintmax_t FfmpegStreamSize(const std::filesystem::path& vob, const std::string& map,
                                       const std::string& format,
                                       const std::filesystem::path& folder) {
  std::error_code error;
  const std::uintmax_t size =
      std::filesystem::file_size(FfmpegCopyStream({vob}, map, format, folder), error);
  return error ? 0 : size;
}

inline std::vector<std::uint8_t> ReadWholeFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The title set IFO files of a test disc, VTS_01_0.IFO on.
inline std::vector<std::filesystem::path> TitleSetIfos(const std::filesystem::path& disc) {
  std::vector<std::filesystem::path> ifos;
  for (int set = 1; set < 100; ++set) {
    const std::filesystem::path ifo =
        disc / (std::string("VTS_") + (set < 10 ? "0" : "") + std::to_string(set) + "_0.IFO");
    if (!std::filesystem::exists(ifo)) {
      break;
    }
    ifos.push_back(ifo);
  }
  return ifos;
}

}  // namespace tarvella::testing

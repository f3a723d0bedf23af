// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// spuunmux (from dvdauthor's package) as an independent decoder of
// subpicture units: the units of a program stream, spuunmux's pictures and
// its script, and how a decoding of ours is held against them.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <regex>
#include <string>
#include <vector>

namespace tarvella::testing {

using OracleBytes = std::vector<std::uint8_t>;

inline bool Shell(const std::string& command) {
  return std::system(("(" + command + ") >/dev/null 2>&1").c_str()) == 0;
}

inline bool HaveSpuTools() {
  return Shell("command -v spumux") && Shell("command -v spuunmux") && Shell("command -v ffmpeg");
}

inline OracleBytes ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return OracleBytes(std::istreambuf_iterator<char>(in), {});
}

// Each pixel of a PNG as one RGBA number.
inline std::vector<std::uint32_t> ReadColours(const std::filesystem::path& png) {
  const std::filesystem::path raw = std::filesystem::path(png).replace_extension(".rgba");
  EXPECT_TRUE(Shell("ffmpeg -y -loglevel error -i " + png.string() + " -f rawvideo -pix_fmt rgba " +
                    raw.string()));
  const OracleBytes rgba = ReadAll(raw);
  std::vector<std::uint32_t> colours;
  for (std::size_t i = 0; i + 3 < rgba.size(); i += 4) {
    colours.push_back(std::uint32_t{rgba[i]} << 24 | std::uint32_t{rgba[i + 1]} << 16 |
                      std::uint32_t{rgba[i + 2]} << 8 | rgba[i + 3]);
  }
  return colours;
}

// Width and height from a PNG's header chunk.
inline bool PngSize(const std::filesystem::path& png, int& width, int& height) {
  const OracleBytes bytes = ReadAll(png);
  if (bytes.size() < 24) {
    return false;
  }
  const auto field = [&bytes](std::size_t at) {
    return static_cast<int>(bytes[at] << 24 | bytes[at + 1] << 16 | bytes[at + 2] << 8 |
                            bytes[at + 3]);
  };
  width = field(16);
  height = field(20);
  return width > 0 && height > 0;
}

// The payloads of private stream 1 sub-stream `subStream`, joined, cut into
// units by their size fields.
inline std::vector<OracleBytes> ExtractUnits(const OracleBytes& ps, std::uint8_t subStream = 0x20) {
  OracleBytes stream;
  std::size_t at = 0;
  while (at + 6 <= ps.size()) {
    if (ps[at] != 0 || ps[at + 1] != 0 || ps[at + 2] != 1) {
      ++at;
      continue;
    }
    const std::uint8_t id = ps[at + 3];
    if (id == 0xBA) {
      at += 14 + (at + 13 < ps.size() ? (ps[at + 13] & 7) : 0);
      continue;
    }
    if (id == 0xB9) {
      at += 4;
      continue;
    }
    const std::size_t length = static_cast<std::size_t>(ps[at + 4] << 8 | ps[at + 5]);
    const std::size_t end = std::min(ps.size(), at + 6 + length);
    if (id == 0xBD && at + 9 < end) {
      const std::size_t payload = at + 9 + ps[at + 8];
      if (payload < end && ps[payload] == subStream) {
        stream.insert(stream.end(), ps.begin() + static_cast<long>(payload) + 1,
                      ps.begin() + static_cast<long>(end));
      }
    }
    at = end;
  }
  std::vector<OracleBytes> units;
  for (std::size_t start = 0; start + 2 <= stream.size();) {
    const std::size_t size = static_cast<std::size_t>(stream[start] << 8 | stream[start + 1]);
    if (size == 0) {
      break;
    }
    units.emplace_back(stream.begin() + static_cast<long>(start),
                       stream.begin() + static_cast<long>(std::min(stream.size(), start + size)));
    start += size;
  }
  return units;
}

// One unit as spuunmux's script lists it.
struct SpuunmuxEntry {
  std::filesystem::path image;  // empty when spuunmux saw nothing to show
  double seconds = 0;           // end minus start
  int x = 0;
  int y = 0;
  double start = 0;  // seconds from the start of the VOB file
};

inline double Seconds(const std::string& time) {
  int h = 0, m = 0;
  double s = 0;
  std::sscanf(time.c_str(), "%d:%d:%lf", &h, &m, &s);
  return h * 3600.0 + m * 60.0 + s;
}

inline std::vector<SpuunmuxEntry> ReadSpuunmuxScript(const std::filesystem::path& xml) {
  const OracleBytes bytes = ReadAll(xml);
  const std::string text(bytes.begin(), bytes.end());
  // A menu unit shown until the next has no end; offsets of 0 are left out.
  const std::regex spu(
      R"re(image="([^"]+)" start="([^"]+)"(?: end="([^"]+)")?(?: xoffset="(\d+)" yoffset="(\d+)")?)re");
  std::vector<SpuunmuxEntry> entries;
  for (auto it = std::sregex_iterator(text.begin(), text.end(), spu); it != std::sregex_iterator();
       ++it) {
    const std::smatch& m = *it;
    entries.push_back({m[1].str(), m[3].matched ? Seconds(m[3].str()) - Seconds(m[2].str()) : 0,
                       m[4].matched ? std::stoi(m[4].str()) : 0,
                       m[5].matched ? std::stoi(m[5].str()) : 0, Seconds(m[2].str())});
  }
  return entries;
}

// How our pixel values at spuunmux's place line up with spuunmux's
// colours. spuunmux paints with a palette of its own choosing, so only which
// pixels share a colour can be compared: each of our values must have one
// colour (`valueMismatches`), and where every value is shown apart each
// colour one value (`colourMismatches`).
struct ColourAgreement {
  int valueMismatches = 0;
  int colourMismatches = 0;
  std::size_t values = 0;
  std::size_t colours = 0;
};

inline ColourAgreement CompareWithSpuunmux(const std::function<int(int x, int y)>& valueAt,
                                           const SpuunmuxEntry& theirs, int width, int height,
                                           const std::vector<std::uint32_t>& colours) {
  std::map<int, std::uint32_t> colourOfValue;
  std::map<std::uint32_t, int> valueOfColour;
  ColourAgreement agreement;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const int value = valueAt(theirs.x + x, theirs.y + y);
      const std::uint32_t colour = colours[static_cast<std::size_t>(y * width + x)];
      if (colourOfValue.emplace(value, colour).first->second != colour) {
        ++agreement.valueMismatches;
      }
      if (valueOfColour.emplace(colour, value).first->second != value) {
        ++agreement.colourMismatches;
      }
    }
  }
  agreement.values = colourOfValue.size();
  agreement.colours = valueOfColour.size();
  return agreement;
}

}  // namespace tarvella::testing

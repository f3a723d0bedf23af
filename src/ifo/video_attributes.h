// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstdint>
#include <string>

namespace tarvella {

// The video attributes of a domain (menus of the VMG or of a title set, or
// the titles), decoded from their two bytes.
struct VideoAttributes {
  int coding = 0;    // 0 MPEG-1, 1 MPEG-2
  int standard = 0;  // 0 NTSC (525/60), anything else PAL (625/50)
  int aspect = 0;    // 0 4:3, 1 not specified, 2 reserved, 3 16:9
  bool panScanDisallowed = false;
  bool letterboxDisallowed = false;
  bool line21Field1 = false;
  bool line21Field2 = false;
  bool bit13 = false;  // kept as found; no meaning is given to them
  bool bit12 = false;
  int resolution = 0;  // 0 full width, 1 704, 2 352, 3 352 at half height
  bool letterboxed = false;
  bool film = false;

  bool IsPal() const { return standard != 0; }
};

// The two attribute bytes as one little-endian word: the first byte holds
// coding, standard, aspect and the display permissions.
constexpr std::uint16_t VideoAttributeWord(std::uint8_t first, std::uint8_t second) {
  return static_cast<std::uint16_t>(first | (second << 8));
}

VideoAttributes DecodeVideoAttributes(std::uint16_t word);

struct PictureSize {
  int width = 0;
  int height = 0;

  friend bool operator==(const PictureSize&, const PictureSize&) = default;
};

PictureSize PictureSizeOf(const VideoAttributes& video);

// How a domain may be shown, which decides the subpicture streams it uses:
// 1 pan-scan disallowed only (wide screen with letterbox), 2 both disallowed,
// 3 letterbox disallowed only, 4 both allowed.
int DisplayType(const VideoAttributes& video);

// "720x576 (PAL)" and its kind.
std::string ResolutionText(const VideoAttributes& video);
// "4:3", "Not Specified", "Reserved" or "16:9".
std::string AspectText(int aspect);

// One line of the stream lists, e.g. "MPEG-2   720x576 (PAL)   16:9  (pan-scan)".
std::string VideoLine(const VideoAttributes& video);

}  // namespace tarvella

// SPDX-License-Identifier: GPL-2.0-or-later
#include "ifo/video_attributes.h"

#include <array>
#include <string_view>

#include "ifo/table_lookup.h"

namespace tarvella {

namespace {

// Takes `width` bits starting at `lowBit`: Field(0x00C4, 6, 2) is 3.
constexpr int Field(std::uint16_t word, int lowBit, int width) {
  return (word >> lowBit) & ((1 << width) - 1);
}

constexpr bool Bit(std::uint16_t word, int bit) {
  return Field(word, bit, 1) != 0;
}

// Indexed by the resolution field (0-3) through TableEntryOr, so an index outside gives an
// all-zero PictureSize.
constexpr std::array<PictureSize, 4> kPalSizes{{{720, 576}, {704, 576}, {352, 576}, {352, 288}}};
constexpr std::array<PictureSize, 4> kNtscSizes{{{720, 480}, {704, 480}, {352, 480}, {352, 240}}};

constexpr std::array<std::string_view, 4> kPalResolutions{"720x576 (PAL)", "704x576 (PAL)",
                                                          "352x576 (PAL)", "352x288 (PAL)"};
constexpr std::array<std::string_view, 4> kNtscResolutions{"720x480 (NTSC)", "704x480 (NTSC)",
                                                           "352x480 (NTSC)", "352x240 (NTSC)"};

// Indexed by the aspect field as listed for VideoAttributes::aspect.
constexpr std::array<std::string_view, 4> kAspects{"4:3", "Not Specified", "Reserved", "16:9"};

// Coding values other than 0 and 1 leave the line as a bare "MPEG-".
std::string_view CodingDigit(int coding) {
  switch (coding) {
    case 0:
      return "1";
    case 1:
      return "2";
    default:
      return "";
  }
}

// Pan-scan is named whenever it is allowed, whatever the letterbox bit says. "(letterboxed)"
// appears only when pan-scan is disallowed and letterbox is not.
std::string_view DisplayPermissionText(const VideoAttributes& video) {
  if (!video.panScanDisallowed) {
    return "(pan-scan)";
  }
  return video.letterboxDisallowed ? "(not specified)" : "(letterboxed)";
}

}  // namespace

// The low byte holds coding (bits 6-7), standard (4-5), aspect (2-3) and the two permission bits
// (1 and 0). The high byte holds the rest. Example: low byte 0x4D gives coding 1 (MPEG-2),
// standard 0 (NTSC), aspect 3 (16:9), pan-scan allowed and letterbox disallowed.
VideoAttributes DecodeVideoAttributes(std::uint16_t word) {
  VideoAttributes video;
  video.coding = Field(word, 6, 2);
  video.standard = Field(word, 4, 2);
  video.aspect = Field(word, 2, 2);
  video.panScanDisallowed = Bit(word, 1);
  video.letterboxDisallowed = Bit(word, 0);
  video.line21Field1 = Bit(word, 15);
  video.line21Field2 = Bit(word, 14);
  video.bit13 = Bit(word, 13);
  video.bit12 = Bit(word, 12);
  video.resolution = Field(word, 10, 2);
  video.letterboxed = Bit(word, 9);
  video.film = Bit(word, 8);
  return video;
}

PictureSize PictureSizeOf(const VideoAttributes& video) {
  const auto& sizes = video.IsPal() ? kPalSizes : kNtscSizes;
  return TableEntryOr(sizes, video.resolution, PictureSize{});
}

// With the 0x4D example, only letterbox is disallowed, so the type is 3.
int DisplayType(const VideoAttributes& video) {
  if (video.panScanDisallowed) {
    return video.letterboxDisallowed ? 2 : 1;
  }
  return video.letterboxDisallowed ? 3 : 4;
}

std::string ResolutionText(const VideoAttributes& video) {
  const auto& texts = video.IsPal() ? kPalResolutions : kNtscResolutions;
  // A resolution outside 0-3 gives an empty string.
  return std::string(TableEntryOr(texts, video.resolution, std::string_view()));
}

std::string AspectText(int aspect) {
  // An aspect outside 0-3 gives an empty string.
  return std::string(TableEntryOr(kAspects, aspect, std::string_view()));
}

std::string VideoLine(const VideoAttributes& video) {
  std::string line = "MPEG-";
  line += CodingDigit(video.coding);
  line += "   ";
  line += ResolutionText(video);
  line += "   ";
  line += AspectText(video.aspect);
  line += "  ";
  line += DisplayPermissionText(video);
  return line;
}

}  // namespace tarvella

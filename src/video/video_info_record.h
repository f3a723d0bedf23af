// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "media/timecode.h"

namespace tarvella {

// The result of a video analysis. Stored as the 443-byte header of the `.vnf` cache file, whose
// layout is fixed (little-endian, offsets in the comments); the script takes its attributes from
// it.
struct VideoInfoRecord {
  // Time code of the first GOP header: hours, minutes, seconds, pictures.        offset 101
  TTimeCode firstGopTimeCode;
  // The frame count (frameCount) as a time code at the rounded frame rate.       offset 105
  TTimeCode duration;
  // The highest value frames-counted + 0.1, rounded, reached during the walk.    offset 109
  std::uint32_t highestFrameCount = 0;
  // Frame rate rounded to an integer: 24, 25, 30, 50 or 60; 0 when unknown.      offset 113
  std::uint32_t frameRate = 0;
  // aspect_ratio_information of the first sequence header with a valid code
  // (2 = 4:3, 3 = 16:9).                                                        offset 117
  std::uint32_t aspectCode = 0;
  // 4:3 picture with a 540-wide display window (pan-scan material).              offset 121
  bool panScan43 = false;
  // Some picture header carries vbv_delay 0xFFFF.                                offset 122
  bool vbr = false;
  // 1, or 2 when a sequence extension was seen.                                  offset 123
  std::uint32_t mpegVersion = 0;
  // Line 21 closed captions seen in the user data after GOP headers.             offsets 127, 128
  bool line21Field1 = false;
  bool line21Field2 = false;
  // frame_rate_code of the first sequence header with a valid code (1..9).       offset 129
  std::uint32_t frameRateCode = 0;
  // Frames of the stream: counted pictures at 25 fps, else from the field count.  offset 133
  std::uint64_t frameCount = 0;
  // Picture size of the first sequence header with a non-zero size.              offsets 141, 145
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  // bit_rate_value x 400 of that header, at least 200,000.                       offset 149
  std::uint32_t firstBitRate = 0;
  // Frames counted (frame pictures 1, field pictures 0.5) + 0.1, rounded.        offset 153
  std::uint32_t framesCountedPlusTenth = 0;
  // Sequence end codes met.                                                      offset 157
  std::uint32_t sequenceEndCodes = 0;
  // Lowest, highest and average bit rate of the sequence headers in bit/s.       offsets 161-169
  std::uint32_t lowestBitRate = 0;
  std::uint32_t highestBitRate = 0;
  std::uint32_t averageBitRate = 0;
  // Soft pulldown (repeat_first_field / top_field_first outside 25 fps).          offset 173
  bool pulldown = false;
  // File size div 524,280: the progress scale.                                   offset 174
  std::uint32_t progressBuffers = 0;
  // Last-write time of the video file, 100 ns units since 1601-01-01 UTC; 0 until
  // the walk has finished.                                                       offset 179
  std::uint64_t fileTime = 0;
  // Fields of the stream (low 32 bits).                                          offset 187
  std::uint32_t fields = 0;
  // Frames counted, rounded.                                                     offset 191
  std::uint32_t framesCounted = 0;
  // Display size of the first sequence display extension; 0 without one.         offsets 195, 199
  std::uint32_t displayWidth = 0;
  std::uint32_t displayHeight = 0;

  friend bool operator==(const VideoInfoRecord&, const VideoInfoRecord&) = default;
};

inline constexpr std::size_t kVideoInfoRecordSize = 443;
// Where the last-write time lies in the serialised record.
inline constexpr std::size_t kVideoInfoFileTimeOffset = 179;

using VideoInfoBytes = std::array<std::uint8_t, kVideoInfoRecordSize>;

VideoInfoBytes SerializeVideoInfo(const VideoInfoRecord& record);
// Nothing when fewer than 443 bytes are given.
std::optional<VideoInfoRecord> ParseVideoInfo(std::span<const std::uint8_t> bytes);

}  // namespace tarvella

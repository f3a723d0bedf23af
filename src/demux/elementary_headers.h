// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "demux/vob_file_stream.h"
#include "vob/stream_class.h"

namespace tarvella {

// The bytes of a private stream 1 payload before the elementary stream:
// AC-3 and DTS carry the frame count and the first access unit pointer,
// LPCM those and three bytes of sample format.
std::size_t PrivateHeaderSize(StreamClass streamClass);

// The fields of an MPEG-2 sequence header the video registration takes.
struct SequenceHeaderFields {
  int width = 0;
  int height = 0;
  int aspectRatioCode = 0;   // the two low bits of aspect_ratio_information
  std::int64_t bitRate = 0;  // bits per second (bit_rate_value x 400)

  friend bool operator==(const SequenceHeaderFields&, const SequenceHeaderFields&) = default;
};

// The fields of a sequence header at the very start of `payload` (00 00 01
// B3); nothing when the payload does not start with a whole one.
std::optional<SequenceHeaderFields> ReadSequenceHeader(std::span<const std::uint8_t> payload);

// The LPCM private header (the six bytes after the sub-stream number).
struct LpcmPrivateHeader {
  LpcmFormat format;
  bool emphasis = false;
  bool mute = false;
  int dynamicRangeX = 0;
  int dynamicRangeY = 0;
};

// Nothing when fewer than six bytes are given.
std::optional<LpcmPrivateHeader> ReadLpcmPrivateHeader(std::span<const std::uint8_t> header);

}  // namespace tarvella

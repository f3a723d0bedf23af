// SPDX-License-Identifier: GPL-2.0-or-later
// What the demultiplexer reads of one audio packet when it cuts a stream
// at a segment's start. The first byte chooses the reader: the AC-3, DTS or
// MPEG audio frames of a payload (AC-3 and DTS with or without the first
// frame the private header names), the first access unit of a private
// header, the frame a cut falls on among frame starts taken from the input
// as doubles, or the LPCM bytes before a cut.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <span>
#include <vector>

#include "demux/audio_cut.h"
#include "demux/audio_packet_frames.h"

namespace tarvella {
namespace {

// Frames found must start inside the payload, in order, and no more can
// end inside it than start there.
void CheckFrames(const std::optional<PacketFrames>& frames, std::size_t payloadSize) {
  if (!frames) {
    return;
  }
  const auto& offsets = frames->offsets;
  if (!std::ranges::is_sorted(offsets) || std::ranges::adjacent_find(offsets) != offsets.end() ||
      (!offsets.empty() && offsets.back() >= payloadSize) ||
      frames->completeFrames > offsets.size()) {
    std::abort();
  }
}

// The first frame a private header would name: the first two bytes,
// big-endian, when the top bit is set.
std::optional<std::size_t> FirstFrameOf(std::span<const std::uint8_t> bytes) {
  if (bytes.size() < 2 || (bytes[0] & 0x80) == 0) {
    return std::nullopt;
  }
  return std::size_t{(bytes[0] & 0x7Fu) << 8 | bytes[1]};
}

// The finite doubles of the bytes, eight bytes each: times come from
// 33-bit time stamps and are never infinite or NaN.
std::vector<double> FiniteDoubles(std::span<const std::uint8_t> bytes) {
  std::vector<double> values;
  for (std::size_t at = 0; at + sizeof(double) <= bytes.size(); at += sizeof(double)) {
    double value = 0;
    std::memcpy(&value, bytes.data() + at, sizeof value);
    if (std::isfinite(value)) {
      values.push_back(value);
    }
  }
  return values;
}

void Cut(std::span<const std::uint8_t> bytes, std::uint8_t mode) {
  std::vector<double> values = FiniteDoubles(bytes);
  if (values.size() < 2) {
    return;
  }
  const double segStartMs = values.back();
  values.pop_back();
  const double packetEndMs = values.back();
  values.pop_back();
  std::ranges::sort(values);
  const auto align = static_cast<PtsAlign>(mode % 3);
  const std::optional<std::size_t> frame =
      CutFrame(values, packetEndMs, segStartMs, align, (mode & 0x04) != 0);
  if (frame && *frame >= std::max<std::size_t>(values.size(), 1)) {
    std::abort();
  }
}

void LpcmCut(std::span<const std::uint8_t> bytes) {
  const std::vector<double> times =
      FiniteDoubles(bytes.subspan(std::min<std::size_t>(bytes.size(), 4)));
  if (bytes.size() < 4 || times.size() < 2) {
    return;
  }
  static constexpr int kBits[] = {16, 20, 24, 28};
  static constexpr int kRates[] = {48000, 96000, 44100, 0};
  const int bits = kBits[bytes[0] & 0x03];
  const int channels = 1 + (bytes[0] >> 2 & 0x0F);
  const int rate = kRates[bytes[0] >> 6];
  const std::size_t payloadBytes = std::size_t{bytes[1]} << 8 | bytes[2];
  const auto offset = LpcmCutOffset(bits, channels, rate, times[0], times[1], payloadBytes);
  if (offset && *offset > payloadBytes) {
    std::abort();
  }
  PacketTicks(static_cast<std::int64_t>(payloadBytes), rate);
}

}  // namespace
}  // namespace tarvella

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tarvella;
  if (size == 0) {
    return 0;
  }
  const std::uint8_t selector = data[0];
  const std::span<const std::uint8_t> bytes(data + 1, size - 1);
  switch (selector % 6) {
    case 0:
    case 1: {
      // Bit 3: the first two bytes name the first frame, the payload follows.
      const bool named = (selector & 0x08) != 0 && bytes.size() >= 2;
      const auto payload = named ? bytes.subspan(2) : bytes;
      const auto first = named ? FirstFrameOf(bytes) : std::nullopt;
      CheckFrames(
          selector % 6 == 0 ? Ac3PacketFrames(payload, first) : DtsPacketFrames(payload, first),
          payload.size());
      break;
    }
    case 2:
      CheckFrames(MpaPacketFrames(bytes), bytes.size());
      break;
    case 3:
      FirstAccessUnit(bytes);
      break;
    case 4:
      Cut(bytes, selector >> 3);
      break;
    default:
      LpcmCut(bytes);
      break;
  }
  return 0;
}

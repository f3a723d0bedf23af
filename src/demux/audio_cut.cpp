// SPDX-License-Identifier: GPL-2.0-or-later
#include "demux/audio_cut.h"

#include <cmath>

#include "audio/lpcm_groups.h"

namespace tarvella {

namespace {

// How long before the segment Right still lets a frame open it.
constexpr double kRightToleranceTicksPal = 1755;
// Both tolerances are in 90 kHz ticks; dividing by kTicksPerMs gives 19.5 ms for 1755 and about
// 16.01 ms for 1441.
constexpr double kRightToleranceTicksOther = 1441;
constexpr double kTicksPerMs = 90.0;

// The frame nearest to the segment's start; the earlier on a tie.
std::size_t NearestFrame(std::span<const double> starts, double segStartMs) {
  std::size_t nearest = 0;
  for (std::size_t frame = 1; frame < starts.size(); ++frame) {
    // Strict less-than keeps the earlier frame on a tie.
    if (std::abs(segStartMs - starts[frame]) < std::abs(segStartMs - starts[nearest])) {
      nearest = frame;
    }
  }
  return nearest;
}

}  // namespace

std::optional<std::size_t> CutFrame(std::span<const double> frameStartsMs, double packetEndMs,
                                    double segStartMs, PtsAlign align, bool palRate) {
  if (frameStartsMs.empty()) {
    // No frame header to cut at: the packet opens the new segment whole.
    return 0;
  }
  // One past the last frame, startOf gives the packet's end, so the last frame can lose to the
  // next packet.
  const auto startOf = [&](std::size_t frame) {
    return frame < frameStartsMs.size() ? frameStartsMs[frame] : packetEndMs;
  };
  std::size_t cut = 0;
  if (align == PtsAlign::Center) {
    cut = NearestFrame(frameStartsMs, segStartMs);
    // Moves on when the next start lies closer, e.g. frames at 0 and 32 ms, end at 64, segment at
    // 60: frame 1 is 28 ms away, the end only 4, so cut becomes 2 and nothing is cut.
    if (std::abs(segStartMs - startOf(cut)) > std::abs(segStartMs - startOf(cut + 1))) {
      ++cut;
    }
  } else {
    // For Left and Right, a first frame that already starts after the segment puts the cut at
    // frame 0.
    if (frameStartsMs.front() > segStartMs) {
      return 0;
    }
    // Advances to the last frame that starts at or before the segment.
    while (cut + 1 < frameStartsMs.size() && frameStartsMs[cut + 1] <= segStartMs) {
      ++cut;
    }
    const double tolerance =
        (palRate ? kRightToleranceTicksPal : kRightToleranceTicksOther) / kTicksPerMs;
    // E.g. PAL rate, frame at 100 ms, segment at 125 ms: 25 ms exceeds 19.5 ms, so Right takes the
    // next frame.
    if (align == PtsAlign::Right && segStartMs - frameStartsMs[cut] > tolerance) {
      ++cut;
    }
  }
  // A cut past the last frame leaves every frame in the previous segment.
  if (cut >= frameStartsMs.size()) {
    return std::nullopt;
  }
  return cut;
}

std::optional<std::size_t> LpcmCutOffset(int bitsPerSample, int channels, int sampleRate,
                                         double packetPtsMs, double segStartMs,
                                         std::size_t payloadBytes) {
  const std::optional<LpcmGroupLayout> layout = LpcmLayoutOf(bitsPerSample, channels);
  if (!layout || sampleRate <= 0) {
    return std::nullopt;
  }
  // Bytes per sample period, e.g. 16 bits in stereo gives 4.
  const double bytesPerPeriod = bitsPerSample * channels / 8.0;
  const double samples = static_cast<double>(payloadBytes) / bytesPerPeriod;
  // The duration follows from the payload size, e.g. 4000 bytes of 16-bit stereo at 48000 Hz are
  // 1000 samples, about 20.83 ms.
  const double durationMs = samples * 1000.0 / sampleRate;
  // A segment at or before the packet's first sample cuts at byte 0.
  if (durationMs <= 0 || segStartMs <= packetPtsMs) {
    return 0;
  }
  // The samples before the segment, as a share of the packet's duration, rounded to a whole
  // sample.
  const double before = std::round((segStartMs - packetPtsMs) / durationMs * samples);
  const auto group = static_cast<double>(layout->WholeRunBytes());
  // Rounded to whole sample groups, then capped at the last whole group the payload holds.
  const double bytes = std::round(before * bytesPerPeriod / group) * group;
  return static_cast<std::size_t>(std::min(bytes, std::floor(payloadBytes / group) * group));
}

std::optional<std::int64_t> PacketTicks(std::int64_t samples, int sampleRate) {
  if (sampleRate <= 0) {
    return std::nullopt;
  }
  // E.g. 1536 samples at 48000 Hz give 2880 ticks.
  return std::llround(static_cast<double>(samples) / sampleRate * 90'000.0);
}

}  // namespace tarvella

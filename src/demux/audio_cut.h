// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace tarvella {

// Which audio frame of a packet that straddles a segment's start opens the
// new segment (the `MenuPTSMode` and `TitlePTSMode` values).
enum class PtsAlign {
  Left = 0,    // the last frame that starts at or before the segment
  Center = 1,  // the frame that starts nearest to the segment
  Right = 2,   // as Left, unless that frame starts too long before it
};

// The cut of a packet whose frames start at `frameStartsMs` (ascending; the
// packet ends at `packetEndMs`) for a segment whose video starts at
// `segStartMs`: the index of the first frame of the new segment, or none
// when every frame still belongs to the previous one (the stream is then
// deferred to its next packet). `palRate` is a default frame rate of 25,
// where Right tolerates 19.5 ms before the segment, else 16.01 ms. When
// every frame starts after the segment (the packet after a deferred one),
// the cut is at the first frame.
std::optional<std::size_t> CutFrame(std::span<const double> frameStartsMs, double packetEndMs,
                                    double segStartMs, PtsAlign align, bool palRate);

// The bytes of an LPCM packet of `payloadBytes` with its first sample at
// `packetPtsMs` that come before `segStartMs`, rounded to whole sample
// groups: a 20- or 24-bit group holds two sample periods and is never
// split. None for a layout a DVD cannot carry or a rate of 0.
std::optional<std::size_t> LpcmCutOffset(int bitsPerSample, int channels, int sampleRate,
                                         double packetPtsMs, double segStartMs,
                                         std::size_t payloadBytes);

// `samples` at `sampleRate` in 90 kHz ticks; none for a rate of 0, which a
// damaged header gives and which must not stop the packet's writing.
std::optional<std::int64_t> PacketTicks(std::int64_t samples, int sampleRate);

}  // namespace tarvella

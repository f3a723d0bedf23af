// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace tarvella {

// The frames that start in one audio packet's payload: where a cut at a
// segment's start can fall, and how long the packet plays.
struct PacketFrames {
  std::vector<std::size_t> offsets;  // byte offset of each frame header
  std::uint32_t samplesPerFrame = 0;
  std::uint32_t sampleRate = 0;
  // Frames that end within the payload: the packet's duration counts these.
  std::size_t completeFrames = 0;
};

// The first frame is where `firstFrame` says (the packet's header names
// it) when a frame header stands there; else the first sync word whose
// frame is followed by the next one where its size says, so that a sync
// word inside the data of the frame before is not taken for a frame.

// The AC-3 frames (sync word 0B 77) of a payload, each the size its sample
// rate and frame size codes give. None when a frame's header gives no size
// or no rate (the reserved `fscod` 3, a `frmsizecod` of 38 or above): such
// a packet cannot be cut by time.
std::optional<PacketFrames> Ac3PacketFrames(std::span<const std::uint8_t> payload,
                                            std::optional<std::size_t> firstFrame = std::nullopt);

// The DTS core frames (sync word 7F FE 80 01) of a payload, FSIZE + 1 bytes
// each. None when a frame's header gives no rate (SFREQ 0 or reserved).
std::optional<PacketFrames> DtsPacketFrames(std::span<const std::uint8_t> payload,
                                            std::optional<std::size_t> firstFrame = std::nullopt);

// Where the first frame of an AC-3 or DTS packet starts in its payload, by
// the private header's frame count and first access unit pointer; none
// when no frame starts in the packet.
std::optional<std::size_t> FirstAccessUnit(std::span<const std::uint8_t> privateHeader);

// The MPEG-1 Layer I and II frames (FF FC to FF FF with a header the
// frame parser accepts) of a payload, with the length and sample count
// each header gives. None when a header gives no length (free format) or
// no rate.
std::optional<PacketFrames> MpaPacketFrames(std::span<const std::uint8_t> payload);

}  // namespace tarvella

// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// The independent side of the tests of audio cut at a VobID's start: what
// ffprobe reads of a title's packets, which VobID's sectors hold each, when
// each VobID's video starts, and where each alignment must cut an audio
// stream there.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "disc_summary.h"

namespace tarvella::testing {

// One packet of a stream as ffprobe gives it: a parsed frame (AC-3, MPEG
// audio, a video picture) or an LPCM packet.
struct ProbedPacket {
  std::int64_t pts = 0;     // 90 kHz
  std::int64_t offset = 0;  // bytes of the stream before it, as ffmpeg copies the stream out
  std::int64_t size = 0;
  // The VobID whose sectors hold the packet's start: its own position, or for
  // a frame that starts inside a PES packet (ffprobe gives no position) the
  // position of the stream's last packet before it that has one.
  int vobId = 0;
};

// The packets of one stream of `input` in the order of the file; `stream` is
// an ffprobe stream specifier ("i:0x80", "v"). `cells` place the sectors of
// the title's VOB set in their VobIDs.
std::vector<ProbedPacket> ProbePackets(const std::string& input, const std::string& stream,
                                       const std::vector<CellSummary>& cells,
                                       const std::filesystem::path& folder);

// When the video of `vobId` starts: the smallest PTS among its pictures.
std::optional<std::int64_t> VideoStart(const std::vector<ProbedPacket>& pictures, int vobId);

enum class Alignment { Left, Center, Right };

// Beyond this distance (19.5 ms at 25 frames a second) the Right alignment
// leaves a frame that starts before the video to the previous VobID.
inline constexpr std::int64_t kRightAlignLimitPal = 1755;

// The index of the frame of `vobId` that opens its file when the stream is
// cut at `start` (90 kHz): Left the last frame that starts at or before it,
// Center the frame that starts nearest to it (the earlier on a tie), Right
// as Left unless that frame starts more than kRightAlignLimitPal before it.
// When every frame of the VobID starts after `start`, nothing is cut: its
// first frame. None when the VobID has no frame.
std::optional<std::size_t> CutFrame(const std::vector<ProbedPacket>& frames, int vobId,
                                    std::int64_t start, Alignment alignment);

// The index of the first frame that starts in the sectors of `vobId`.
std::optional<std::size_t> FirstFrame(const std::vector<ProbedPacket>& frames, int vobId);

// ffmpeg keeps three bytes of the private header of every LPCM packet.
inline constexpr std::int64_t kLpcmHeaderBytes = 3;

// The sample periods of an LPCM packet of `bytesPerPeriod` bytes each.
std::int64_t LpcmPeriods(const ProbedPacket& packet, int bytesPerPeriod);

// Where an LPCM stream is cut at `start` in `vobId`, in sample periods from
// the stream's start: the first packet of the VobID that plays up to `start`
// or beyond is cut at the sample nearest `start`, reckoned from its PTS and
// its length at `rate` samples a second.
std::optional<std::int64_t> LpcmCutPeriod(const std::vector<ProbedPacket>& packets, int vobId,
                                          std::int64_t start, int bytesPerPeriod, int rate);

// A few frames of `vobId` around `index`, with their PTS and offsets, and
// `start`: why a cut was expected where it was.
std::string DescribeFramesAround(const std::vector<ProbedPacket>& frames, int vobId,
                                 std::size_t index, std::int64_t start);

}  // namespace tarvella::testing

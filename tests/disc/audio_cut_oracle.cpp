// SPDX-License-Identifier: GPL-2.0-or-later
#include "audio_cut_oracle.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <utility>

#include "platform/run_program.h"

namespace tarvella::testing {
namespace {

// Reads one stream's packets through ffprobe into ProbedPacket records, each tagged with the VobID
// whose sectors hold it, then works out where a cut at a VobID's video start falls. ProbePackets
// runs first. VideoStart takes the start PTS from the picture stream, and CutFrame, FirstFrame and
// LpcmCutPeriod apply it to the audio packets of the same title. FramesOf relies on each VobID's
// packets lying together in the vector. kSector is the 2048-byte sector that turns a byte position
// into a sector number.
constexpr std::int64_t kSector = 2048;

// ffprobe writes some numbers as text.
std::int64_t JsonInteger(const nlohmann::json& value) {
  return value.is_string() ? std::stoll(value.get<std::string>()) : value.get<std::int64_t>();
}

// The first cell whose inclusive sector range holds `sector` wins; a sector outside every cell
// gives VobID 0.
int VobIdOfSector(const std::vector<CellSummary>& cells, std::int64_t sector) {
  for (const CellSummary& cell : cells) {
    if (sector >= cell.firstSector && sector <= cell.lastSector) {
      return cell.vobId;
    }
  }
  return 0;
}

// The indices [first, last) of the frames of `vobId`, which follow each
// other since the VobIDs lie one after the other in the VOB set.
std::pair<std::size_t, std::size_t> FramesOf(const std::vector<ProbedPacket>& frames, int vobId) {
  const auto first = std::find_if(frames.begin(), frames.end(),
                                  [&](const ProbedPacket& frame) { return frame.vobId == vobId; });
  // The search starts at `first`, so an absent VobID yields the empty range [size, size).
  const auto last = std::find_if(first, frames.end(),
                                 [&](const ProbedPacket& frame) { return frame.vobId != vobId; });
  return {static_cast<std::size_t>(first - frames.begin()),
          static_cast<std::size_t>(last - frames.begin())};
}

std::size_t AlignedFrame(const std::vector<ProbedPacket>& frames, std::size_t left, std::size_t end,
                         std::int64_t start, Alignment alignment) {
  // When `left` is the VobID's last frame there is no later frame to weigh, so every alignment
  // keeps it.
  if (alignment == Alignment::Left || left + 1 >= end) {
    return left;
  }
  const std::int64_t before = start - frames[left].pts;
  const std::int64_t after = frames[left + 1].pts - start;
  // Center moves on only when the next frame is strictly nearer, so a tie keeps the earlier one.
  // Right with start 10000 and frames at 8000 and 11000: before is 2000, which exceeds 1755, so
  // the cut moves to 11000.
  const bool moveOn =
      alignment == Alignment::Center ? before > after : before > kRightAlignLimitPal;
  return moveOn ? left + 1 : left;
}

}  // namespace

std::vector<ProbedPacket> ProbePackets(const std::string& input, const std::string& stream,
                                       const std::vector<CellSummary>& cells,
                                       const std::filesystem::path& folder) {
  const std::filesystem::path out = folder / "packets.json";
  EXPECT_TRUE(
      RunProgramQuietly({"ffprobe", "-v", "error", "-select_streams", stream, "-show_entries",
                         "packet=pts,pos,size", "-of", "json", "-o", out.string(), input}))
      << "ffprobe could not read the packets of " << stream << " in " << input;
  std::ifstream in(out);
  // Parsing without exceptions turns a missing or broken file into a discarded value, which is
  // checked next.
  const nlohmann::json parsed = nlohmann::json::parse(in, nullptr, false);
  std::vector<ProbedPacket> packets;
  if (parsed.is_discarded() || !parsed.contains("packets")) {
    ADD_FAILURE() << "ffprobe gave no packets of " << stream << " in " << input;
    return packets;
  }
  // Sizes add up in file order, so each packet's offset counts the stream's bytes before it.
  std::int64_t offset = 0;
  int vobId = 0;
  for (const nlohmann::json& packet : parsed["packets"]) {
    // A packet without a position keeps the VobID of the last packet that had one, or 0 before
    // any.
    if (packet.contains("pos")) {
      vobId = VobIdOfSector(cells, JsonInteger(packet["pos"]) / kSector);
    }
    const std::int64_t size = JsonInteger(packet["size"]);
    packets.push_back(
        {packet.contains("pts") ? JsonInteger(packet["pts"]) : 0, offset, size, vobId});
    offset += size;
  }
  return packets;
}

std::optional<std::int64_t> VideoStart(const std::vector<ProbedPacket>& pictures, int vobId) {
  std::optional<std::int64_t> start;
  for (const ProbedPacket& picture : pictures) {
    if (picture.vobId == vobId && (!start || picture.pts < *start)) {
      start = picture.pts;
    }
  }
  return start;
}

std::optional<std::size_t> CutFrame(const std::vector<ProbedPacket>& frames, int vobId,
                                    std::int64_t start, Alignment alignment) {
  const auto [first, end] = FramesOf(frames, vobId);
  if (first == end) {
    return std::nullopt;
  }
  std::optional<std::size_t> left;
  for (std::size_t i = first; i < end; ++i) {
    // This keeps the last frame in order whose PTS is at or before `start`, not the first match.
    if (frames[i].pts <= start) {
      left = i;
    }
  }
  if (!left) {
    return first;
  }
  return AlignedFrame(frames, *left, end, start, alignment);
}

std::optional<std::size_t> FirstFrame(const std::vector<ProbedPacket>& frames, int vobId) {
  const auto [first, end] = FramesOf(frames, vobId);
  return first == end ? std::nullopt : std::optional<std::size_t>(first);
}

std::int64_t LpcmPeriods(const ProbedPacket& packet, int bytesPerPeriod) {
  // A partial period is dropped: size 2011 at 4 bytes a period gives (2011 - 3) / 4 = 502.
  return (packet.size - kLpcmHeaderBytes) / bytesPerPeriod;
}

std::optional<std::int64_t> LpcmCutPeriod(const std::vector<ProbedPacket>& packets, int vobId,
                                          std::int64_t start, int bytesPerPeriod, int rate) {
  std::int64_t before = 0;
  for (const ProbedPacket& packet : packets) {
    const std::int64_t periods = LpcmPeriods(packet, bytesPerPeriod);
    // The length is in 90 kHz ticks: 502 periods at 48000 Hz last 502 * 90000 / 48000 = 941.25
    // ticks.
    const double duration = static_cast<double>(periods) * 90000.0 / rate;
    // `before` counts the periods of every earlier packet of any VobID, so the result is counted
    // from the stream's start.
    if (packet.vobId == vobId && static_cast<double>(packet.pts) + duration >= start) {
      const double share = static_cast<double>(start - packet.pts) / duration;
      const auto into =
          static_cast<std::int64_t>(std::lround(share * static_cast<double>(periods)));
      // A `start` before the packet's PTS gives a negative share, which the clamp turns into 0.
      return before + std::clamp<std::int64_t>(into, 0, periods);
    }
    before += periods;
  }
  return std::nullopt;
}

std::string DescribeFramesAround(const std::vector<ProbedPacket>& frames, int vobId,
                                 std::size_t index, std::int64_t start) {
  const auto [first, end] = FramesOf(frames, vobId);
  std::ostringstream text;
  text << "VobID " << vobId << " video starts at PTS " << start << "; its frames (PTS @ offset):";
  // The window runs from three frames before `index` to three after it, clipped to the VobID's
  // frames. For example, index 10 shows frames 7 to 13, with frame 10 in brackets.
  for (std::size_t i = std::max(first, index >= 3 ? index - 3 : 0); i < std::min(end, index + 4);
       ++i) {
    text << (i == index ? " [" : " ") << frames[i].pts << " @ " << frames[i].offset
         << (i == index ? "]" : "");
  }
  return text.str();
}

}  // namespace tarvella::testing

// SPDX-License-Identifier: GPL-2.0-or-later
#include "demux/still_durations.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <fstream>
#include <system_error>

#include "media/clock_90khz.h"
#include "media/timecode.h"
#include "project/stream_file_names.h"

namespace tarvella {

void StillDurations::Append(const ConvertedPci& nav, std::uint32_t cellId) {
  // Each entry's times are the navigation pack's VOBU start and end PTM, converted to
  // milliseconds.
  entries_.push_back({PtmToMs(nav.VobuStartPtm()), PtmToMs(nav.VobuEndPtm()), cellId});
}

void StillDurations::Widen(const ConvertedPci& nav) {
  // A VOBU without a video PTS that comes before any entry is dropped.
  if (entries_.empty()) {
    return;
  }
  Entry& last = entries_.back();
  // Taking min and max means the entry only ever grows, even when a pack's times lie inside it.
  last.startMs = std::min(last.startMs, PtmToMs(nav.VobuStartPtm()));
  last.endMs = std::max(last.endMs, PtmToMs(nav.VobuEndPtm()));
}

void StillDurations::Write(double frameRate, OutputFailures& failures) const {
  const std::filesystem::path file = StillDurationsFile(videoFile_);
  std::vector<char> bytes;
  bytes.reserve(entries_.size() * kEntryBytes);
  for (const Entry& entry : entries_) {
    // The duration is converted at the caller's frame rate. The CellID is stored low byte first,
    // so 0x102 is written as 02 01 00 00.
    const TTimeCode duration = MsToTimeCode(frameRate, entry.endMs - entry.startMs);
    const std::array<std::uint8_t, kEntryBytes> record = {
        duration.Hours,
        duration.Minutes,
        duration.Seconds,
        duration.Frames,
        static_cast<std::uint8_t>(entry.cellId),
        static_cast<std::uint8_t>(entry.cellId >> 8),
        static_cast<std::uint8_t>(entry.cellId >> 16),
        static_cast<std::uint8_t>(entry.cellId >> 24)};
    bytes.insert(bytes.end(), record.begin(), record.end());
  }
  // Every record is built first, then written in one go. trunc replaces the earlier file, so a
  // repeated Write rewrites the full list.
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  if (!out) {
    failures.Report(file, OutputFailures::Kind::Create,
                    std::error_code(errno, std::generic_category()));
    return;
  }
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Closing before the check means a failed final flush is reported as a Write failure.
  out.close();
  if (!out) {
    failures.Report(file, OutputFailures::Kind::Write,
                    std::error_code(errno, std::generic_category()));
  }
}

}  // namespace tarvella

// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

#include "project/output_failures.h"
#include "vob/nav_pack.h"

namespace tarvella {

// The durations of the VOBUs that carry video in one video file, kept while
// the file is written and saved beside it as name + ".times": per entry a
// TTimeCode of the duration at the default frame rate and the CellID as a
// 32-bit little-endian number.
class StillDurations {
 public:
  struct Entry {
    double startMs = 0.0;
    double endMs = 0.0;
    std::uint32_t cellId = 0;

    friend bool operator==(const Entry&, const Entry&) = default;
  };

  static constexpr std::size_t kEntryBytes = 8;

  StillDurations() = default;
  explicit StillDurations(std::filesystem::path videoFile) : videoFile_(std::move(videoFile)) {}

  // A VOBU whose video carried a PTS: its times from the navigation pack.
  void Append(const ConvertedPci& nav, std::uint32_t cellId);
  // A VOBU without a video PTS widens the last entry (nothing when there is
  // none).
  void Widen(const ConvertedPci& nav);

  // Writes every entry to the .times file, replacing it. The entries stay:
  // a video file that goes on in the next VOB file keeps its earlier VOBUs.
  void Write(double frameRate, OutputFailures& failures) const;

  const std::filesystem::path& VideoFile() const { return videoFile_; }
  const std::vector<Entry>& Entries() const { return entries_; }

 private:
  std::filesystem::path videoFile_;
  std::vector<Entry> entries_;
};

}  // namespace tarvella

// SPDX-License-Identifier: GPL-2.0-or-later
#include "demux/lpcm_group_carry.h"

#include <algorithm>
#include <optional>
#include <string>

#include "audio/lpcm_groups.h"

namespace tarvella {

namespace {

// Gives the byte length of one whole sample-group run for the format, or 0 when LpcmLayoutOf knows
// no layout. Write treats 0 as "pass the bytes through unchanged".
std::size_t WholeRunBytesOf(const LpcmFormat& format) {
  const std::optional<LpcmGroupLayout> layout = LpcmLayoutOf(format.bitsPerSample, format.channels);
  return layout ? layout->WholeRunBytes() : 0;
}

}  // namespace

// Each key keeps one Held record that lives across calls. Its bytes are always shorter than one
// run: a held group is first filled from the new bytes, then only a whole multiple of runs is
// written and the tail is kept. Example: run 20, 8 held, 50 new: 12 complete the group and are
// written with it, 38 remain, 20 are written and 18 are held.
void LpcmGroupCarry::Write(const TVobStreamKey& key, const LpcmFormat& format,
                           std::uint64_t segment, const std::filesystem::path& file,
                           std::span<const std::uint8_t> bytes, const Writer& write) {
  Held& held = held_[key];
  if (!held.bytes.empty()) {
    if (held.format != format) {
      // Held bytes of another format cannot begin a group of this one, so they are dropped and
      // logged.
      LeaveOut(held, " is followed by another LPCM format inside a sample group: ");
    } else if (segment > held.segment + 1 && file != held.file) {
      // The stream skipped a segment and does not go on in its own file:
      // what comes now starts afresh.
      LeaveOut(held, " ends inside an LPCM sample group: ");
    }
  }
  // The format, segment and file are recorded only after the checks above, so the next packet is
  // compared with this one.
  held.format = format;
  held.segment = segment;
  held.file = file;
  const std::size_t run = WholeRunBytesOf(format);
  if (run == 0) {
    write(bytes);
    return;
  }
  if (!held.bytes.empty()) {
    // This cannot underflow: held bytes survive only with an unchanged format, so they are fewer
    // than `run`.
    const std::size_t missing = std::min(run - held.bytes.size(), bytes.size());
    held.bytes.insert(held.bytes.end(), bytes.begin(),
                      bytes.begin() + static_cast<std::ptrdiff_t>(missing));
    bytes = bytes.subspan(missing);
    if (held.bytes.size() < run) {
      return;
    }
    write(held.bytes);
    held.bytes.clear();
  }
  const std::size_t whole = bytes.size() - bytes.size() % run;
  write(bytes.first(whole));
  held.bytes.assign(bytes.begin() + static_cast<std::ptrdiff_t>(whole), bytes.end());
}

void LpcmGroupCarry::LeaveOutAll() {
  for (auto& [key, held] : held_) {
    if (!held.bytes.empty()) {
      LeaveOut(held, " ends inside an LPCM sample group: ");
    }
  }
  // Clearing also forgets the keys, so the next pass starts with no held groups.
  held_.clear();
}

void LpcmGroupCarry::LeaveOut(Held& held, std::string_view why) {
  log_.LogMessage(LogCategory::Warning,
                  held.file.filename().string() + std::string(why) +
                      std::to_string(held.bytes.size()) + " bytes left out.",
                  colours::kRed);
  held.bytes.clear();
}

}  // namespace tarvella

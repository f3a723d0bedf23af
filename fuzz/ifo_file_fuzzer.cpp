// SPDX-License-Identifier: GPL-2.0-or-later
// A whole IFO file, VMG or title set by its identifier, read into an entry
// as the loader reads it, then looked at the way the program uses a loaded
// disc: its titles with their program chains, and its palette.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string_view>

#include "discarding_log.h"
#include "ifo/disc_titles.h"
#include "ifo/ifo_entry.h"
#include "ifo/ifo_entry_reader.h"
#include "ifo/subpicture_palette.h"

namespace tarvella {
namespace {

IfoKind KindOf(std::span<const std::uint8_t> file) {
  constexpr std::string_view kVmg = "DVDVIDEO-VMG";
  constexpr std::string_view kVts = "DVDVIDEO-VTS";
  if (file.size() < kVmg.size()) {
    return IfoKind::Unrecognised;
  }
  const std::string_view identifier(reinterpret_cast<const char*>(file.data()), kVmg.size());
  if (identifier == kVmg) {
    return IfoKind::Vmg;
  }
  return identifier == kVts ? IfoKind::Vts : IfoKind::Unrecognised;
}

// Every title's chapters must lie in the chapter table it came from; the
// program chains it names are looked up (a damaged disc may name ones its
// title set lacks).
void CheckTitles(const IfoSet& set) {
  for (const DiscTitle& title : DiscTitles(set)) {
    if (title.entry == nullptr) {
      continue;
    }
    const auto& entries = title.entry->vts.partsOfTitles.entries;
    const bool inTable = title.parts.empty() || (title.parts.data() >= entries.data() &&
                                                 title.parts.data() + title.parts.size() <=
                                                     entries.data() + entries.size());
    if (!inTable) {
      std::abort();
    }
    for (const int number : title.pgcNumbers) {
      TitlePgc(*title.entry, number);
    }
  }
}

}  // namespace
}  // namespace tarvella

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tarvella;
  const std::span<const std::uint8_t> file(data, size);
  IfoEntry entry;
  entry.kind = KindOf(file);
  if (entry.kind == IfoKind::Unrecognised) {
    return 0;
  }
  entry.ordinal = 1;
  entry.fileName = entry.IsVmg() ? "VIDEO_TS.IFO" : "VTS_01_0.IFO";
  DiscardingLog log;
  if (entry.IsVmg()) {
    ReadVmgEntry(entry, file, log);
  } else {
    ReadVtsEntry(entry, file, log);
  }
  IfoSet set;
  set.entries.push_back(entry);
  CheckTitles(set);
  CurrentPaletteOf(set);
  entry.MenuPgcCount();
  return 0;
}

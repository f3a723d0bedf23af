// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "ifo/ifo_entry.h"
#include "ifo/pgc_info.h"
#include "ifo/vob_domain.h"

namespace tarvella {

// One program chain of the domain a demultiplexer works on.
struct TPGCEntry {
  int pgcNumber = 0;  // from 1, within its menu language unit or the title table
  VobDomain kind = VobDomain::Titles;
  std::string language;  // two characters; "xx" for a menu unit without a code
  const PgcInfo* pgc = nullptr;
};

using TPGCList = std::vector<TPGCEntry>;

// The menu program chains of every menu language unit of the entry (VMG or
// title set), in order.
TPGCList MenuPgcList(const IfoEntry& entry);
// The title program chains of a title set; none for the VMG.
TPGCList TitlePgcList(const IfoEntry& entry);

// The index of the cell (vobId, cellId) in the program chain's cell tables;
// the cell count when the chain does not list it.
std::size_t CellIndexOf(const PgcInfo& pgc, std::uint32_t vobId, std::uint32_t cellId);

// The program chain that plays (vobId, cellId): the first that lists it;
// for titles, when none does, the last that lists the VobID at all. Null
// when none lists it.
const TPGCEntry* FindPgcOf(const TPGCList& pgcs, std::uint32_t vobId, std::uint32_t cellId,
                           VobDomain domain);

// The playback time of (vobId, cellId) in the program chain that plays it;
// zero when none does.
TTimeCode CellPlaybackTimeOf(const TPGCList& pgcs, VobDomain domain, std::uint32_t vobId,
                             std::uint32_t cellId);

// One cell of a VobID as the program chains play it.
struct TVobCell {
  std::uint8_t cellId = 0;
  bool seamless = false;  // seamless playback flag of the cell category
  // 0 outside an angle block; 1 for the first cell of a block, counting up.
  int anglePosition = 0;

  friend bool operator==(const TVobCell&, const TVobCell&) = default;
};

struct TVobInfo {
  std::uint16_t vobId = 0;
  std::vector<TVobCell> cells;  // distinct CellIDs in order of first appearance
  // Two or more cells, one of them with the seamless playback flag.
  bool seamless = false;
};

// The PreDemux table of a domain: every distinct VobID its program chains
// play, with its cells.
class TVobInfoArray {
 public:
  static TVobInfoArray Build(const TPGCList& pgcs);

  const TVobInfo* Find(std::uint32_t vobId) const;
  std::size_t CellCountOf(std::uint32_t vobId) const;
  bool SeamlessOf(std::uint32_t vobId) const;
  const std::vector<TVobInfo>& VobIds() const { return vobIds_; }

 private:
  std::vector<TVobInfo> vobIds_;
};

// The distinct palettes of the program chains a run met, with how often
// each was used; a segment refers to its palette by index.
class PgcPaletteList {
 public:
  using Palette = std::array<PaletteEntry, 16>;

  // The index of `palette`, added when new, else counted once more.
  int Use(const Palette& palette);

  std::size_t Count() const { return palettes_.size(); }
  const Palette& At(std::size_t index) const { return palettes_[index].palette; }
  int UsesOf(std::size_t index) const { return palettes_[index].uses; }

 private:
  struct Used {
    Palette palette;
    int uses = 0;
  };
  std::vector<Used> palettes_;
};

}  // namespace tarvella

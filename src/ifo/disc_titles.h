// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <span>
#include <vector>

#include "ifo/ifo_entry.h"

namespace tarvella {

// One title of the loaded disc, joined from the VMG's title search table and
// the chapter table of the title set that holds it.
struct DiscTitle {
  int number = 0;      // over the whole disc, from 1
  int titleSet = 0;    // 0 for a title set opened directly
  int titleInSet = 0;  // from 1
  int chapters = 0;    // as the title search table says, else as the chapter table holds
  int angles = 1;
  // The title set's entry, or nothing when the disc names a title set that
  // was not loaded.
  const IfoEntry* entry = nullptr;
  // The title's chapters in the title set's chapter table.
  std::span<const PartOfTitleEntry> parts;
  // The title PGCs its chapters play, in the order they first appear.
  std::vector<int> pgcNumbers;
};

// The titles of the disc in disc order. A title set opened directly has no
// title search table: its own chapter table lists the titles.
std::vector<DiscTitle> DiscTitles(const IfoSet& set);

// Title PGC `number` (from 1) of a title set, or nothing when the table has
// no such PGC.
const PgcSearchEntry* TitlePgc(const IfoEntry& titleSet, int number);

}  // namespace tarvella

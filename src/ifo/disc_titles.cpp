// SPDX-License-Identifier: GPL-2.0-or-later
#include "ifo/disc_titles.h"

#include <algorithm>

namespace tarvella {

namespace {

// Keeps each PGC number once, in the order it first appears. For example, parts playing PGCs 1, 1,
// 2, 1 give {1, 2}.
std::vector<int> PgcNumbersOf(std::span<const PartOfTitleEntry> parts) {
  std::vector<int> numbers;
  for (const PartOfTitleEntry& part : parts) {
    if (std::find(numbers.begin(), numbers.end(), part.pgcNumber) == numbers.end()) {
      numbers.push_back(part.pgcNumber);
    }
  }
  return numbers;
}

// Searches the entries in order for a title set with that number. Gives null when no such entry
// exists.
const IfoEntry* TitleSetEntry(const IfoSet& set, int titleSet) {
  for (const IfoEntry& entry : set.entries) {
    if (entry.kind == IfoKind::Vts && entry.titleSetNumber == titleSet) {
      return &entry;
    }
  }
  return nullptr;
}

// With a null entry, parts stays empty and chapters stays 0. The caller still gets a title with
// its number.
DiscTitle TitleOfSet(const IfoEntry* entry, int titleInSet) {
  DiscTitle title;
  title.titleInSet = titleInSet;
  title.entry = entry;
  if (entry != nullptr) {
    title.titleSet = entry->titleSetNumber;
    title.parts = entry->vts.partsOfTitles.ChaptersOfTitle(titleInSet);
    title.pgcNumbers = PgcNumbersOf(title.parts);
  }
  // Counts the chapters from the chapter table. DiscTitles overwrites this with the title search
  // table's count for VMG-based discs.
  title.chapters = static_cast<int>(title.parts.size());
  return title;
}

}  // namespace

std::vector<DiscTitle> DiscTitles(const IfoSet& set) {
  std::vector<DiscTitle> titles;
  if (set.Empty()) {
    return titles;
  }
  const IfoEntry& first = set.entries.front();
  // A title set opened directly has one title for each entry of firstEntryOfTitle, numbered from 1
  // both over the disc and within the set.
  if (first.kind == IfoKind::Vts) {
    const int count = static_cast<int>(first.vts.partsOfTitles.firstEntryOfTitle.size());
    for (int t = 1; t <= count; ++t) {
      titles.push_back(TitleOfSet(&first, t));
      titles.back().number = t;
    }
    return titles;
  }
  // Titles are numbered from 1 in the order of the title search table.
  int number = 0;
  for (const TitleSearchEntry& search : first.vmg.titleSearch.entries) {
    DiscTitle title =
        TitleOfSet(TitleSetEntry(set, search.titleSetNumber), search.titleNumberInSet);
    title.number = ++number;
    title.titleSet = search.titleSetNumber;
    // The search table's chapter count replaces the count taken from the chapter table, even when
    // the two differ.
    title.chapters = search.numberOfChapters;
    title.angles = search.numberOfAngles;
    titles.push_back(std::move(title));
  }
  return titles;
}

// Number 3 picks pgcs[2]. Gives null for 0, for a negative number and for a number past the table.
const PgcSearchEntry* TitlePgc(const IfoEntry& titleSet, int number) {
  const auto& pgcs = titleSet.vts.titlePgcs.entries;
  if (number < 1 || static_cast<std::size_t>(number) > pgcs.size()) {
    return nullptr;
  }
  return &pgcs[static_cast<std::size_t>(number - 1)];
}

}  // namespace tarvella

// SPDX-License-Identifier: GPL-2.0-or-later
#include <fmt/format.h>

#include <string>

#include "app/cli/disc_report.h"
#include "app/cli/disc_report_common.h"
#include "ifo/disc_titles.h"
#include "media/timecode_text.h"

namespace tarvella {

namespace {

using disc_report::CellFacts;
using disc_report::DomainStreams;

// Adds an "s" for every count but 1, so 0 gives "0 programs".
std::string Plural(int count, std::string_view noun) {
  return fmt::format("{} {}{}", count, noun, count == 1 ? "" : "s");
}

// Appends one line, indented by `depth` steps of two blanks.
class Lines {
 public:
  // fmt checks the format string against the arguments at compile time. A depth of 2 indents the
  // line by four blanks.
  template <typename... Args>
  void Add(int depth, fmt::format_string<Args...> format, Args&&... args) {
    text_.append(static_cast<std::size_t>(depth) * 2, ' ');
    text_ += fmt::format(format, std::forward<Args>(args)...);
    text_ += '\n';
  }
  // Take moves the text out, so call it once, after the last Add.
  std::string Take() { return std::move(text_); }

 private:
  std::string text_;
};

// Stream numbers start at 1 here, while the JSON report counts from 0.
void AddStreams(Lines& lines, std::string_view domain, const DomainStreams& streams) {
  lines.Add(1, "{} video: {}", domain, VideoLine(streams.video));
  for (std::size_t i = 0; i < streams.audio.size(); ++i) {
    lines.Add(1, "{} audio {}: {}", domain, i + 1, AudioLine(streams.audio[i]));
  }
  for (std::size_t i = 0; i < streams.subpictures.size(); ++i) {
    lines.Add(1, "{} subpicture {}: {}", domain, i + 1, SubpictureLine(streams.subpictures[i]));
  }
}

void AddCell(Lines& lines, int depth, const CellFacts& cell) {
  lines.Add(depth,
            "Cell {}: VobID {}, CellID {}, sectors {}-{}, {}, still time {}, block mode {}, "
            "block type {}",
            cell.number, cell.vobId, cell.cellId, cell.firstSector, cell.lastSector,
            cell.playbackTime, cell.stillTime, cell.blockMode, cell.blockType);
}

// The heading takes its counts from the PGC's stored fields, but the Program and Cell lines come
// from programMap and CellsOf. The two can disagree when the stored counts do not match those
// tables.
void AddPgc(Lines& lines, int depth, std::string_view label, const PgcInfo& pgc) {
  lines.Add(depth, "{}: {}, {}, {}", label, TimeCodeToText(pgc.playbackTime),
            Plural(pgc.numberOfPrograms, "program"), Plural(pgc.numberOfCells, "cell"));
  for (std::size_t i = 0; i < pgc.programMap.size(); ++i) {
    lines.Add(depth + 1, "Program {}: entry cell {}", i + 1, pgc.programMap[i]);
  }
  for (const CellFacts& cell : disc_report::CellsOf(pgc)) {
    AddCell(lines, depth + 1, cell);
  }
}

void AddMenus(Lines& lines, const MenuTable& menus) {
  for (std::size_t u = 0; u < menus.units.size(); ++u) {
    const MenuLanguageUnit& unit = menus.units[u];
    lines.Add(1, "Menu language unit {} ({}): {}", u + 1, disc_report::UnitLanguage(unit),
              Plural(static_cast<int>(unit.pgcs.size()), "PGC"));
    for (std::size_t p = 0; p < unit.pgcs.size(); ++p) {
      // The menu type is the low four bits of the first category byte, as in the JSON report.
      AddPgc(lines, 2,
             fmt::format("Menu PGC {} (menu type {})", p + 1, unit.pgcs[p].category[0] & 0x0F),
             unit.pgcs[p].pgc);
    }
  }
}

void AddTitleSearchTable(Lines& lines, const TitleSearchTable& table) {
  lines.Add(1, "Title search table: {}", Plural(static_cast<int>(table.entries.size()), "title"));
  for (std::size_t i = 0; i < table.entries.size(); ++i) {
    const TitleSearchEntry& title = table.entries[i];
    lines.Add(2, "Title {}: title set {}, title {} in set, {}, {}, start sector {}", i + 1,
              title.titleSetNumber, title.titleNumberInSet,
              Plural(title.numberOfChapters, "chapter"), Plural(title.numberOfAngles, "angle"),
              title.titleSetStartSector);
  }
}

void AddVmg(Lines& lines, const IfoEntry& entry) {
  // This is the VMG header's stated number of title sets, not the number of VTS entries found.
  lines.Add(1, "Title sets: {}", entry.vmgiMat.numberOfTitleSets);
  AddStreams(lines, "Menu", disc_report::MenuStreams(entry));
  AddTitleSearchTable(lines, entry.vmg.titleSearch);
  // The first-play PGC is optional and is printed only when present.
  if (entry.vmg.firstPlayPgc) {
    AddPgc(lines, 1, "First-play PGC", *entry.vmg.firstPlayPgc);
  }
  AddMenus(lines, entry.vmg.menus);
}

// Titles run from 1 up to the size of firstEntryOfTitle. Each chapter prints as PGC/program, so
// two chapters in PGC 1 give " 1/1 1/2".
void AddChapters(Lines& lines, const PartOfTitleTable& table) {
  const int titles = static_cast<int>(table.firstEntryOfTitle.size());
  for (int t = 1; t <= titles; ++t) {
    std::string chapters;
    for (const PartOfTitleEntry& part : table.ChaptersOfTitle(t)) {
      chapters += fmt::format(" {}/{}", part.pgcNumber, part.programNumber);
    }
    lines.Add(1, "Title {} chapters (PGC/program):{}", t, chapters);
  }
}

void AddVts(Lines& lines, const IfoEntry& entry) {
  AddStreams(lines, "Menu", disc_report::MenuStreams(entry));
  AddStreams(lines, "Title", disc_report::VtsTitleStreams(entry.vtsiMat));
  AddChapters(lines, entry.vts.partsOfTitles);
  const auto& pgcs = entry.vts.titlePgcs.entries;
  for (std::size_t p = 0; p < pgcs.size(); ++p) {
    // The top bit of the first category byte marks an entry PGC, and the low seven bits give the
    // title number: 0x81 reads as "title 1, entry".
    const bool entryPgc = (pgcs[p].category[0] & 0x80) != 0;
    AddPgc(lines, 1,
           fmt::format("Title PGC {} (title {}{})", p + 1, pgcs[p].category[0] & 0x7F,
                       entryPgc ? ", entry" : ""),
           pgcs[p].pgc);
  }
  AddMenus(lines, entry.vts.menus);
}

std::string_view StateNote(IfoEntryState state) {
  switch (state) {
    case IfoEntryState::Intact:
      // An intact entry adds nothing to its heading.
      break;
    case IfoEntryState::FromBackup:
      return " (read from the backup: the IFO is damaged)";
    case IfoEntryState::Damaged:
      return " (damaged: neither the IFO nor the backup holds a header; attributes unknown)";
    case IfoEntryState::Missing:
      return " (not loaded: neither the IFO nor the backup exists)";
  }
  return "";
}

std::string EntryHeading(const IfoEntry& entry, std::size_t index) {
  std::string kind = disc_report::KindName(entry.kind);
  // The set number is appended only for VTS entries with a positive title-set number.
  if (entry.kind == IfoKind::Vts && entry.titleSetNumber > 0) {
    kind += fmt::format(" {}", entry.titleSetNumber);
  }
  return fmt::format("Entry {}: {}, {}{}", index, kind, entry.fileName.string(),
                     StateNote(entry.state));
}

}  // namespace

std::string DiscReportText(const IfoSet& set, double frameRate) {
  Lines lines;
  // fmt prints the rate in its shortest form: 25 or 29.97.
  lines.Add(0, "Frame rate: {}", frameRate);
  for (std::size_t i = 0; i < set.entries.size(); ++i) {
    const IfoEntry& entry = set.entries[i];
    lines.Add(0, "{}", EntryHeading(entry, i));
    // A VMG entry is always expanded, and a VTS entry only when its header is known. Any other
    // entry shows only its heading.
    if (entry.kind == IfoKind::Vmg) {
      AddVmg(lines, entry);
    } else if (entry.kind == IfoKind::Vts && entry.HeaderKnown()) {
      AddVts(lines, entry);
    }
  }
  return lines.Take();
}

}  // namespace tarvella

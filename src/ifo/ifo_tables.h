// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "ifo/pgc_info.h"

namespace tarvella {

// The tables of an IFO file besides its header. A table whose start sector
// is 0 stays empty. Counts and end bytes are kept as the table's header
// states them; the entry lists hold what the file really contains.

// One entry of a cell address table (VMGM_C_ADT, VTSM_C_ADT, VTS_C_ADT).
struct CellAddress {
  std::uint16_t vobId = 0;
  std::uint8_t cellId = 0;
  std::uint8_t reserved = 0;
  std::uint32_t firstSector = 0;
  std::uint32_t lastSector = 0;
};

struct CellAddressTable {
  std::uint16_t numberOfVobs = 0;
  std::uint32_t endByte = 0;
  std::vector<CellAddress> entries;
};

// A VOBU address map: the start sector of every VOBU of a domain.
struct VobuAddressMap {
  std::uint32_t endByte = 0;
  std::vector<std::uint32_t> sectors;
};

// One title of the disc (TT_SRPT).
struct TitleSearchEntry {
  std::uint8_t titleType = 0;
  std::uint8_t numberOfAngles = 0;
  std::uint16_t numberOfChapters = 0;
  std::uint16_t parentalIdMask = 0;
  std::uint8_t titleSetNumber = 0;
  std::uint8_t titleNumberInSet = 0;
  std::uint32_t titleSetStartSector = 0;
};

struct TitleSearchTable {
  std::uint16_t numberOfTitles = 0;
  std::uint32_t endByte = 0;
  std::vector<TitleSearchEntry> entries;
};

// One chapter of a title of a title set (VTS_PTT_SRPT).
struct PartOfTitleEntry {
  std::uint16_t pgcNumber = 0;
  std::uint16_t programNumber = 0;
};

// The chapters of all titles of a title set in one list; the chapters of
// title t start at firstEntryOfTitle[t - 1].
struct PartOfTitleTable {
  std::uint16_t numberOfTitles = 0;
  std::uint32_t endByte = 0;
  std::uint32_t firstTitleOffset = 0;
  // One index per title the table holds, each at most entries.size().
  std::vector<std::size_t> firstEntryOfTitle;
  std::vector<PartOfTitleEntry> entries;

  // The chapters of title `titleInSet` (from 1): from its first entry up to
  // the next title's first entry or the end of the list. A title the table
  // does not hold has none.
  std::span<const PartOfTitleEntry> ChaptersOfTitle(int titleInSet) const {
    if (titleInSet < 1 || static_cast<std::size_t>(titleInSet) > firstEntryOfTitle.size()) {
      return {};
    }
    const auto index = static_cast<std::size_t>(titleInSet - 1);
    const std::size_t first = std::min(firstEntryOfTitle[index], entries.size());
    std::size_t end =
        index + 1 < firstEntryOfTitle.size() ? firstEntryOfTitle[index + 1] : entries.size();
    end = std::clamp(end, first, entries.size());
    return std::span<const PartOfTitleEntry>(entries).subspan(first, end - first);
  }
};

// A program chain with its search pointer's category word. In the title
// table the first byte holds the entry flag and title number and bytes 2-3
// the parental mask; in a menu unit the first byte holds the entry flag and
// menu type.
struct PgcSearchEntry {
  std::array<std::uint8_t, 4> category{};
  std::uint16_t parentalMask = 0;  // title table only; bytes 2-3 of the category
  PgcInfo pgc;
};

// The title program chains of a title set (VTS_PGCIT).
struct PgcTable {
  std::uint16_t numberOfPgcs = 0;
  std::uint32_t endByte = 0;
  std::vector<PgcSearchEntry> entries;
};

// The menus of one language (a unit of VMGM_PGCI_UT or VTSM_PGCI_UT).
struct MenuLanguageUnit {
  std::array<std::uint8_t, 2> languageCode{};
  std::uint8_t reserved = 0;
  std::uint8_t menuExistenceMask = 0;
  std::uint16_t numberOfPgcs = 0;
  std::uint32_t endByte = 0;
  std::vector<PgcSearchEntry> pgcs;
};

struct MenuTable {
  std::uint16_t numberOfUnits = 0;
  std::uint32_t endByte = 0;
  std::vector<MenuLanguageUnit> units;
};

// Time map of one title program chain: the sector of the VOBU at every
// multiple of the time unit.
struct TimeMap {
  std::uint8_t timeUnit = 0;  // seconds
  std::uint8_t reserved = 0;
  std::uint16_t numberOfEntries = 0;
  // Bit 31 marks a discontinuity; the other bits are the sector.
  std::vector<std::uint32_t> entries;
};

struct TimeMapTable {
  std::uint16_t numberOfMaps = 0;
  std::uint32_t endByte = 0;
  std::vector<TimeMap> maps;
};

// Only the header of the parental management table is read.
struct ParentalManagementHeader {
  std::uint16_t numberOfCountries = 0;
  std::uint16_t numberOfTitleSets = 0;
  std::uint32_t endByte = 0;
};

// One record of the title set attribute table (542 bytes): the title set's
// category and the stream attributes of its menus and titles, copied from
// its VTSI_MAT.
struct TitleSetAttributes {
  static constexpr std::size_t kSize = 542;
  std::array<std::uint8_t, kSize> record{};
  std::uint32_t endByte = 0;
  std::uint32_t vtsCategory = 0;
  std::uint16_t menuVideoAttributes = 0;   // record bytes 8-9 as a big-endian number
  std::uint16_t titleVideoAttributes = 0;  // record bytes 0x108-0x109
};

struct TitleSetAttributeTable {
  std::uint16_t numberOfTitleSets = 0;
  std::uint32_t endByte = 0;
  std::uint32_t firstOffset = 0;
  std::vector<TitleSetAttributes> titleSets;
};

struct TextLanguageUnit {
  std::array<std::uint8_t, 2> languageCode{};
  std::uint16_t characterSet = 0;  // bytes 2-3
  std::uint32_t offset = 0;
};

// The text data manager's header and language units; the texts themselves
// are not read.
struct TextDataManager {
  std::array<std::uint8_t, 12> companyId{};
  std::uint8_t numberOfLanguageUnits = 0;
  std::uint32_t endByte = 0;
  std::vector<TextLanguageUnit> units;
};

// Tables of VIDEO_TS.IFO.
struct VmgTables {
  std::optional<PgcInfo> firstPlayPgc;
  TitleSearchTable titleSearch;                                // TT_SRPT
  MenuTable menus;                                             // VMGM_PGCI_UT
  std::optional<ParentalManagementHeader> parentalManagement;  // VMG_PTL_MAIT
  std::optional<TitleSetAttributeTable> titleSetAttributes;    // VMG_VTS_ATRT
  std::optional<TextDataManager> textData;                     // VMG_TXTDT_MG
  CellAddressTable menuCellAddresses;                          // VMGM_C_ADT
  VobuAddressMap menuVobuAddresses;                            // VMGM_VOBU_ADMAP
};

// Tables of a title set's IFO.
struct VtsTables {
  PartOfTitleTable partsOfTitles;       // VTS_PTT_SRPT
  PgcTable titlePgcs;                   // VTS_PGCIT
  MenuTable menus;                      // VTSM_PGCI_UT
  TimeMapTable timeMaps;                // VTS_TMAPT
  CellAddressTable menuCellAddresses;   // VTSM_C_ADT
  VobuAddressMap menuVobuAddresses;     // VTSM_VOBU_ADMAP
  CellAddressTable titleCellAddresses;  // VTS_C_ADT
  VobuAddressMap titleVobuAddresses;    // VTS_VOBU_ADMAP
};

}  // namespace tarvella

// SPDX-License-Identifier: GPL-2.0-or-later
#include "ifo/ifo_table_readers.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "ifo/pgc_reader.h"
#include "media/byte_reader.h"

namespace tarvella {

namespace {

// These are byte sizes as read below, and each record size equals what its reader consumes. A
// title search entry is 1+1+2+2+1+1+4 = 12 bytes, and a cell address is 2+1+1+4+4 = 12.
constexpr std::uint64_t kTableHeaderSize = 8;
constexpr std::uint64_t kSearchPointerSize = 8;
constexpr std::uint64_t kTitleSearchEntrySize = 12;
constexpr std::uint64_t kPartOfTitleHeaderSize = 12;
constexpr std::uint64_t kPartOfTitleEntrySize = 4;
constexpr std::uint64_t kTimeMapOffsetSize = 4;
constexpr std::uint64_t kTimeMapHeaderSize = 4;
constexpr std::uint64_t kTimeMapEntrySize = 4;
constexpr std::uint64_t kCellAddressSize = 12;
constexpr std::uint64_t kVobuAddressMapHeaderSize = 4;
constexpr std::uint64_t kVobuAddressSize = 4;
constexpr std::uint64_t kAttributeTableHeaderSize = 12;
constexpr std::uint64_t kTextDataHeaderSize = 20;
constexpr std::uint64_t kTextLanguageUnitSize = 8;

// Reads up to `claimed` records of `recordSize` bytes from `start`: as many
// as the file holds and the model budget of the file allows.
template <typename T, typename ReadOne>
std::vector<T> ReadRecords(IfoReadContext& context, std::string_view table, std::uint64_t start,
                           std::uint64_t claimed, std::uint64_t recordSize, ReadOne readOne) {
  std::vector<T> records;
  // The count is first clipped to what the file holds. Then the model it would build is charged,
  // at sizeof(T) in memory per record rather than the bytes on file. A failed charge yields no
  // records at all, not a partial list.
  const std::size_t count = context.FittingCount(table, start, claimed, recordSize);
  // A count of zero returns before charging, so it spends no budget.
  if (count == 0 || !context.Charge(table, std::uint64_t{count} * sizeof(T))) {
    return records;
  }
  records.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    // A fresh reader per record starts each one at start + i * recordSize. A reader that consumes
    // fewer than recordSize bytes therefore cannot shift the records after it.
    ByteReader reader(context.File(), start + i * recordSize);
    records.push_back(readOne(reader));
  }
  return records;
}

// A count derived from an end byte, (endByte - headerEnd) / recordSize; an
// end byte that leaves no room gives none.
std::uint64_t CountFromEndByte(std::uint64_t endByte, std::uint64_t headerEnd,
                               std::uint64_t recordSize) {
  // This guards the unsigned subtraction: an end byte below the header end would otherwise wrap to
  // a huge count instead of none.
  if (endByte < headerEnd) {
    return 0;
  }
  // A partial trailing record is dropped. With endByte 31, headerEnd 7 and 12-byte records this
  // gives 2, the records at bytes 8 to 31.
  return (endByte - headerEnd) / recordSize;
}

// A sub-table offset that points back into the pointers in front of it
// would read the table's own header as data.
bool OffsetLeavesHeader(IfoReadContext& context, std::string_view table, std::uint64_t offset,
                        std::uint64_t headerEnd) {
  // This only reports; the caller must skip the sub-table itself when it returns false.
  if (offset < headerEnd) {
    context.ReportInvalidOffset(table);
    return false;
  }
  return true;
}

// The header most tables open with: a count, two reserved bytes and the end
// byte (the table's last byte, counted from its start).
struct TableHeader {
  std::uint64_t start = 0;
  std::uint16_t count = 0;
  std::uint32_t endByte = 0;
};

std::optional<TableHeader> ReadTableHeader(IfoReadContext& context, std::string_view table,
                                           std::uint32_t sector,
                                           std::uint64_t headerSize = kTableHeaderSize) {
  const auto start = context.TableStart(table, sector, headerSize);
  if (!start) {
    return std::nullopt;
  }
  // The layout is the count as U16 at byte 0, two skipped bytes, then the end byte as U32 at byte
  // 4, all inside the header TableStart checked. Callers that pass a 12-byte headerSize also get
  // room for the offset FirstOffsetAfterHeader reads.
  ByteReader reader(context.File(), *start);
  TableHeader header;
  header.start = *start;
  header.count = reader.U16();
  reader.Skip(2);
  header.endByte = reader.U32();
  return header;
}

// The first sub-table offset that follows the header in some tables.
std::uint32_t FirstOffsetAfterHeader(IfoReadContext& context, const TableHeader& header) {
  // This reads bytes 8 to 11 of the table. Only callers whose ReadTableHeader checked a 12-byte
  // header may rely on those bytes lying inside the file.
  return ByteReader(context.File(), header.start + kTableHeaderSize).U32();
}

// A search pointer is eight bytes on disc: four category bytes, then an offset that each caller
// takes relative to its own base.
struct SearchPointer {
  std::array<std::uint8_t, 4> category{};
  std::uint32_t offset = 0;
};

std::vector<SearchPointer> ReadSearchPointers(IfoReadContext& context, std::string_view table,
                                              std::uint64_t start, std::uint16_t count) {
  return ReadRecords<SearchPointer>(context, table, start, count, kSearchPointerSize,
                                    [](ByteReader& reader) {
                                      SearchPointer pointer;
                                      pointer.category = reader.Bytes<4>();
                                      pointer.offset = reader.U32();
                                      return pointer;
                                    });
}

// The program chains a list of search pointers leads to; their offsets
// count from `base`.
std::vector<PgcSearchEntry> ReadPgcList(IfoReadContext& context, std::string_view table,
                                        std::uint64_t base, std::uint16_t count) {
  // The pointers follow the 8-byte header at base.
  const auto pointers = ReadSearchPointers(context, table, base + kTableHeaderSize, count);
  // The bound counts only the pointers actually read, so a truncated pointer list also lowers the
  // smallest offset accepted.
  const std::uint64_t headerEnd = kTableHeaderSize + pointers.size() * kSearchPointerSize;
  std::vector<PgcSearchEntry> entries;
  entries.reserve(pointers.size());
  for (const SearchPointer& pointer : pointers) {
    PgcSearchEntry entry;
    entry.category = pointer.category;
    // Category bytes 2 and 3 become the high and low byte: 0x12 and 0x34 give 0x1234.
    entry.parentalMask =
        static_cast<std::uint16_t>((pointer.category[2] << 8) | pointer.category[3]);
    // An entry is pushed even when its offset is rejected, with its pgc left default. Entry k thus
    // keeps matching pointer k.
    if (OffsetLeavesHeader(context, table, pointer.offset, headerEnd)) {
      entry.pgc = ReadPgc(context, table, base + pointer.offset);
    }
    entries.push_back(std::move(entry));
  }
  return entries;
}

MenuLanguageUnit ReadMenuLanguageUnit(IfoReadContext& context, std::string_view table,
                                      std::uint64_t unitStart) {
  MenuLanguageUnit unit;
  // These are the same checks TableStart makes, but on a byte position inside the menu table
  // rather than on a sector.
  if (unitStart >= context.Size()) {
    context.ReportInvalidOffset(table);
    return unit;
  }
  if (kTableHeaderSize > context.Size() - unitStart) {
    context.ReportTruncated(table);
    return unit;
  }
  ByteReader reader(context.File(), unitStart);
  unit.numberOfPgcs = reader.U16();
  reader.Skip(2);
  unit.endByte = reader.U32();
  // Offsets inside a language unit count from the unit's own start, not from the menu table's
  // start.
  unit.pgcs = ReadPgcList(context, table, unitStart, unit.numberOfPgcs);
  return unit;
}

}  // namespace

TitleSearchTable ReadTitleSearchTable(IfoReadContext& context, std::uint32_t sector) {
  constexpr std::string_view kTable = "TT_SRPT";
  TitleSearchTable table;
  const auto header = ReadTableHeader(context, kTable, sector);
  if (!header) {
    return table;
  }
  const std::uint64_t start = header->start;
  table.numberOfTitles = header->count;
  table.endByte = header->endByte;
  // The records follow the 8-byte header directly. The header's count stays in numberOfTitles even
  // when fewer entries fit.
  table.entries =
      ReadRecords<TitleSearchEntry>(context, kTable, start + kTableHeaderSize, table.numberOfTitles,
                                    kTitleSearchEntrySize, [](ByteReader& entryReader) {
                                      TitleSearchEntry entry;
                                      entry.titleType = entryReader.U8();
                                      entry.numberOfAngles = entryReader.U8();
                                      entry.numberOfChapters = entryReader.U16();
                                      entry.parentalIdMask = entryReader.U16();
                                      entry.titleSetNumber = entryReader.U8();
                                      entry.titleNumberInSet = entryReader.U8();
                                      entry.titleSetStartSector = entryReader.U32();
                                      return entry;
                                    });
  return table;
}

PartOfTitleTable ReadPartOfTitleTable(IfoReadContext& context, std::uint32_t sector) {
  constexpr std::string_view kTable = "VTS_PTT_SRPT";
  PartOfTitleTable table;
  // The 12-byte header check covers the first title offset read at byte 8. That offset is also the
  // first of the title offsets read below.
  const auto header = ReadTableHeader(context, kTable, sector, kPartOfTitleHeaderSize);
  if (!header) {
    return table;
  }
  const std::uint64_t start = header->start;
  table.numberOfTitles = header->count;
  table.endByte = header->endByte;
  table.firstTitleOffset = FirstOffsetAfterHeader(context, *header);

  // The chapters of all titles lie in one list after the title offsets; the
  // list runs from the first title's offset to the end byte. Its length is
  // kept in 16 bits, as the table's own counts are.
  if (OffsetLeavesHeader(context, kTable, table.firstTitleOffset, kPartOfTitleHeaderSize)) {
    // With firstTitleOffset 16 and endByte 31, the list holds (32 - 16) / 4 = 4 chapters. The end
    // byte names the last byte, hence the + 1.
    const std::uint64_t count = CountFromEndByte(std::uint64_t{table.endByte} + 1,
                                                 table.firstTitleOffset, kPartOfTitleEntrySize) &
                                0xFFFF;
    // The list is read from the table start plus the first title's offset. When that offset is
    // rejected, the list stays empty.
    table.entries =
        ReadRecords<PartOfTitleEntry>(context, kTable, start + table.firstTitleOffset, count,
                                      kPartOfTitleEntrySize, [](ByteReader& entryReader) {
                                        PartOfTitleEntry entry;
                                        entry.pgcNumber = entryReader.U16();
                                        entry.programNumber = entryReader.U16();
                                        return entry;
                                      });
  }

  // Every title's offset becomes the index of its first chapter in the list.
  const auto offsets =
      ReadRecords<std::uint32_t>(context, kTable, start + kTableHeaderSize, table.numberOfTitles, 4,
                                 [](ByteReader& offsetReader) { return offsetReader.U32(); });
  // listStart is the byte right after the claimed title offsets. For 3 titles it is 8 + 12 = 20,
  // and an offset of 36 then maps to chapter index (36 - 20) / 4 = 4.
  const std::uint64_t listStart = kTableHeaderSize + std::uint64_t{table.numberOfTitles} * 4;
  table.firstEntryOfTitle.reserve(offsets.size());
  for (std::size_t t = 0; t < offsets.size(); ++t) {
    // The first title always starts at index 0, and its offset is not checked again here.
    if (t == 0) {
      table.firstEntryOfTitle.push_back(0);
      continue;
    }
    // An offset before listStart, or one pointing past the chapters read, is reported and maps to
    // entries.size(), an empty range at the end. An index exactly equal to entries.size() is still
    // accepted.
    if (offsets[t] < listStart || (offsets[t] - listStart) / 4 > table.entries.size()) {
      context.ReportInvalidOffset(kTable);
      table.firstEntryOfTitle.push_back(table.entries.size());
      continue;
    }
    table.firstEntryOfTitle.push_back(static_cast<std::size_t>((offsets[t] - listStart) / 4));
  }
  return table;
}

PgcTable ReadTitlePgcTable(IfoReadContext& context, std::uint32_t sector) {
  constexpr std::string_view kTable = "VTS_PGCIT";
  PgcTable table;
  const auto header = ReadTableHeader(context, kTable, sector);
  if (!header) {
    return table;
  }
  const std::uint64_t start = header->start;
  table.numberOfPgcs = header->count;
  table.endByte = header->endByte;
  // PGC offsets here count from the table's own start.
  table.entries = ReadPgcList(context, kTable, start, table.numberOfPgcs);
  return table;
}

MenuTable ReadMenuTable(IfoReadContext& context, std::string_view tableName, std::uint32_t sector) {
  MenuTable table;
  const auto header = ReadTableHeader(context, tableName, sector);
  if (!header) {
    return table;
  }
  const std::uint64_t start = header->start;
  table.numberOfUnits = header->count;
  table.endByte = header->endByte;

  const auto pointers =
      ReadSearchPointers(context, tableName, start + kTableHeaderSize, table.numberOfUnits);
  const std::uint64_t headerEnd = kTableHeaderSize + pointers.size() * kSearchPointerSize;
  table.units.reserve(pointers.size());
  for (const SearchPointer& pointer : pointers) {
    MenuLanguageUnit unit;
    // A rejected unit stays default-built but is still pushed, so unit k stays at pointer k.
    if (OffsetLeavesHeader(context, tableName, pointer.offset, headerEnd)) {
      unit = ReadMenuLanguageUnit(context, tableName, start + pointer.offset);
    }
    // These fields are set after the assignment above, which would otherwise overwrite them. They
    // come from category bytes 0-1, 2 and 3 of the pointer.
    unit.languageCode = {pointer.category[0], pointer.category[1]};
    unit.reserved = pointer.category[2];
    unit.menuExistenceMask = pointer.category[3];
    table.units.push_back(std::move(unit));
  }
  return table;
}

TimeMapTable ReadTimeMapTable(IfoReadContext& context, std::uint32_t sector) {
  constexpr std::string_view kTable = "VTS_TMAPT";
  TimeMapTable table;
  const auto header = ReadTableHeader(context, kTable, sector);
  if (!header) {
    return table;
  }
  const std::uint64_t start = header->start;
  table.numberOfMaps = header->count;
  table.endByte = header->endByte;

  const auto offsets = ReadRecords<std::uint32_t>(
      context, kTable, start + kTableHeaderSize, table.numberOfMaps, kTimeMapOffsetSize,
      [](ByteReader& offsetReader) { return offsetReader.U32(); });
  // Map offsets count from the table start. Their lower bound counts only the offsets actually
  // read.
  const std::uint64_t headerEnd = kTableHeaderSize + offsets.size() * kTimeMapOffsetSize;
  table.maps.reserve(offsets.size());
  for (const std::uint32_t offset : offsets) {
    TimeMap map;
    const std::uint64_t mapStart = start + offset;
    if (OffsetLeavesHeader(context, kTable, offset, headerEnd)) {
      // An offset can pass the header check and still point outside the file. Each map also needs
      // its whole 4-byte header inside the file.
      if (mapStart >= context.Size()) {
        context.ReportInvalidOffset(kTable);
      } else if (kTimeMapHeaderSize > context.Size() - mapStart) {
        context.ReportTruncated(kTable);
      } else {
        ByteReader mapReader(context.File(), mapStart);
        map.timeUnit = mapReader.U8();
        map.reserved = mapReader.U8();
        map.numberOfEntries = mapReader.U16();
        // The entries follow the 4-byte map header, and how many are claimed comes from the map's
        // own 16-bit count.
        map.entries = ReadRecords<std::uint32_t>(
            context, kTable, mapStart + kTimeMapHeaderSize, map.numberOfEntries, kTimeMapEntrySize,
            [](ByteReader& entryReader) { return entryReader.U32(); });
      }
    }
    // A skipped map is still pushed with default fields, so map k stays at offset k.
    table.maps.push_back(std::move(map));
  }
  return table;
}

CellAddressTable ReadCellAddressTable(IfoReadContext& context, std::string_view tableName,
                                      std::uint32_t sector, bool needsVobs) {
  CellAddressTable table;
  const auto header = ReadTableHeader(context, tableName, sector);
  if (!header) {
    return table;
  }
  const std::uint64_t start = header->start;
  table.numberOfVobs = header->count;
  table.endByte = header->endByte;
  // The header fields are kept even when the entries are skipped.
  if (needsVobs && (table.numberOfVobs == 0 || table.endByte == 0)) {
    return table;
  }
  // The entry count comes from the end byte, not from the header's count, which counts VOBs. An
  // endByte of 31 gives (31 - 7) / 12 = 2 cells, and an end byte of 0 gives none.
  const std::uint64_t count =
      CountFromEndByte(table.endByte, kTableHeaderSize - 1, kCellAddressSize);
  table.entries = ReadRecords<CellAddress>(context, tableName, start + kTableHeaderSize, count,
                                           kCellAddressSize, [](ByteReader& entryReader) {
                                             CellAddress address;
                                             address.vobId = entryReader.U16();
                                             address.cellId = entryReader.U8();
                                             address.reserved = entryReader.U8();
                                             address.firstSector = entryReader.U32();
                                             address.lastSector = entryReader.U32();
                                             return address;
                                           });
  return table;
}

VobuAddressMap ReadVobuAddressMap(IfoReadContext& context, std::string_view tableName,
                                  std::uint32_t sector) {
  VobuAddressMap map;
  // This map has no count field: its header is just the 4-byte end byte.
  const auto start = context.TableStart(tableName, sector, kVobuAddressMapHeaderSize);
  if (!start) {
    return map;
  }
  ByteReader reader(context.File(), *start);
  map.endByte = reader.U32();
  // An endByte of 11 gives (11 - 3) / 4 = 2 sector entries, at bytes 4 to 11.
  const std::uint64_t count =
      CountFromEndByte(map.endByte, kVobuAddressMapHeaderSize - 1, kVobuAddressSize);
  map.sectors = ReadRecords<std::uint32_t>(
      context, tableName, *start + kVobuAddressMapHeaderSize, count, kVobuAddressSize,
      [](ByteReader& entryReader) { return entryReader.U32(); });
  return map;
}

ParentalManagementHeader ReadParentalManagementHeader(IfoReadContext& context,
                                                      std::uint32_t sector) {
  ParentalManagementHeader header;
  // Only the 8-byte header is read, not the records it counts.
  const auto start = context.TableStart("VMG_PTL_MAIT", sector, kTableHeaderSize);
  if (!start) {
    return header;
  }
  ByteReader reader(context.File(), *start);
  header.numberOfCountries = reader.U16();
  header.numberOfTitleSets = reader.U16();
  header.endByte = reader.U32();
  return header;
}

TitleSetAttributeTable ReadTitleSetAttributeTable(IfoReadContext& context, std::uint32_t sector) {
  constexpr std::string_view kTable = "VMG_VTS_ATRT";
  TitleSetAttributeTable table;
  const auto header = ReadTableHeader(context, kTable, sector, kAttributeTableHeaderSize);
  if (!header) {
    return table;
  }
  const std::uint64_t start = header->start;
  table.numberOfTitleSets = header->count;
  table.endByte = header->endByte;
  table.firstOffset = FirstOffsetAfterHeader(context, *header);
  // A first offset below 12 would read the header itself as a record. In that case the table keeps
  // only its header fields.
  if (!OffsetLeavesHeader(context, kTable, table.firstOffset, kAttributeTableHeaderSize)) {
    return table;
  }

  // Each record says where the next one starts: right after its end byte.
  std::uint64_t recordStart = start + table.firstOffset;
  // The loop runs over the claimed count. It stops at the first record that does not lie whole
  // inside the file, or that the budget refuses, and keeps the records before it.
  for (int i = 0; i < table.numberOfTitleSets; ++i) {
    // The conditions are ordered so that the subtraction runs only when recordStart lies inside
    // the file.
    if (recordStart >= context.Size() || TitleSetAttributes::kSize > context.Size() - recordStart) {
      context.ReportTruncated(kTable);
      break;
    }
    if (!context.Charge(kTable, sizeof(TitleSetAttributes))) {
      break;
    }
    TitleSetAttributes attributes;
    ByteReader recordReader(context.File(), recordStart);
    // The whole record is copied first and its fields are parsed from that copy. Seek(0x108) below
    // is therefore a position inside the record, not inside the file.
    attributes.record = recordReader.Bytes<TitleSetAttributes::kSize>();
    ByteReader fields(attributes.record);
    attributes.endByte = fields.U32();
    attributes.vtsCategory = fields.U32();
    attributes.menuVideoAttributes = fields.U16();
    fields.Seek(0x108);
    attributes.titleVideoAttributes = fields.U16();
    table.titleSets.push_back(attributes);
    // An end byte of 999 puts the next record 1000 bytes further on. The sum is formed in 64 bits,
    // so even the largest end byte cannot wrap.
    recordStart += std::uint64_t{attributes.endByte} + 1;
  }
  return table;
}

TextDataManager ReadTextDataManager(IfoReadContext& context, std::uint32_t sector) {
  constexpr std::string_view kTable = "VMG_TXTDT_MG";
  TextDataManager manager;
  const auto start = context.TableStart(kTable, sector, kTextDataHeaderSize);
  if (!start) {
    return manager;
  }
  // The 20-byte header holds 12 bytes at 0, then three skipped bytes (12 to 14), the unit count at
  // 15 and the end byte at 16 to 19.
  ByteReader reader(context.File(), *start);
  manager.companyId = reader.Bytes<12>();
  // This reader runs over the whole file, so the seek goes to an absolute file position.
  reader.Seek(*start + 15);
  manager.numberOfLanguageUnits = reader.U8();
  manager.endByte = reader.U32();
  // Each 8-byte unit holds a 2-byte language code, a 16-bit character set and a 32-bit offset. The
  // offsets are stored but not followed.
  manager.units = ReadRecords<TextLanguageUnit>(context, kTable, *start + kTextDataHeaderSize,
                                                manager.numberOfLanguageUnits,
                                                kTextLanguageUnitSize, [](ByteReader& unitReader) {
                                                  TextLanguageUnit unit;
                                                  unit.languageCode = unitReader.Bytes<2>();
                                                  unit.characterSet = unitReader.U16();
                                                  unit.offset = unitReader.U32();
                                                  return unit;
                                                });
  return manager;
}

}  // namespace tarvella

// SPDX-License-Identifier: GPL-2.0-or-later
#include "ifo/pgc_reader.h"

#include <algorithm>
#include <optional>

#include "media/byte_reader.h"
#include "media/timecode.h"

namespace tarvella {

namespace {

// Three 16-bit counts (pre, post, cell) and a 16-bit end byte, which ReadCommands reads as U16
// three times and then skips 2 bytes.
constexpr std::uint64_t kCommandTableHeaderSize = 8;
constexpr std::uint64_t kCommandSize = 8;
// 4 category bytes, 4 time bytes and four 32-bit sectors. These sizes only decide how many entries
// fit; the readers read each entry field by field.
constexpr std::uint64_t kCellPlaybackSize = 24;
constexpr std::uint64_t kCellPositionSize = 4;

TTimeCode ReadPlaybackTime(ByteReader& reader) {
  const auto bcd = reader.Bytes<4>();
  return BcdToTimeCode(bcd);
}

// The order of these reads is the disc layout, so moving one shifts every later field. Together
// they read 2+1+1+4+4+16+128+2+2+2+1+1+64+8 = 236 bytes, which is kPgcHeaderSize.
void ReadFixedPart(ByteReader& reader, PgcInfo& pgc) {
  pgc.reserved = reader.Bytes<2>();
  pgc.numberOfPrograms = reader.U8();
  pgc.numberOfCells = reader.U8();
  pgc.playbackTime = ReadPlaybackTime(reader);
  pgc.prohibitedUserOperations = reader.U32();
  for (auto& control : pgc.audioStreamControl) {
    control = reader.U16();
  }
  for (auto& control : pgc.subpictureStreamControl) {
    control = reader.U32();
  }
  pgc.nextPgcNumber = reader.U16();
  pgc.previousPgcNumber = reader.U16();
  pgc.goUpPgcNumber = reader.U16();
  pgc.stillTime = reader.U8();
  pgc.playbackMode = reader.U8();
  for (auto& entry : pgc.palette) {
    entry = reader.Bytes<4>();
  }
  pgc.commandTableOffset = reader.U16();
  pgc.programMapOffset = reader.U16();
  pgc.cellPlaybackOffset = reader.U16();
  pgc.cellPositionOffset = reader.U16();
}

// Where a sub-table at `offset` from the chain's start begins; nothing when
// the chain has none (offset 0) or the offset is unusable (reported).
std::optional<std::uint64_t> SubTableStart(IfoReadContext& context, std::string_view table,
                                           std::uint64_t pgcStart, std::uint16_t offset) {
  // Zero means the chain has no such sub-table, which is not damage, so nothing is reported.
  if (offset == 0) {
    return std::nullopt;
  }
  // An offset below 236 would point into the fixed part. The second test only requires the first
  // byte to be inside the file; each reader then counts how many of its entries fit. For example,
  // a chain at 0x1000 with offset 0xEC puts the sub-table at 0x10EC.
  if (offset < kPgcHeaderSize || pgcStart + offset >= context.Size()) {
    context.ReportInvalidOffset(table);
    return std::nullopt;
  }
  return pgcStart + offset;
}

void ReadCommands(IfoReadContext& context, std::string_view table, std::uint64_t start,
                  PgcCommandTable& commands) {
  // SubTableStart guarantees start < Size(), so this subtraction cannot wrap, while start + 8
  // could overflow.
  if (kCommandTableHeaderSize > context.Size() - start) {
    context.ReportTruncated(table);
    return;
  }
  ByteReader reader(context.File(), start);
  commands.preCount = reader.U16();
  commands.postCount = reader.U16();
  commands.cellCount = reader.U16();
  reader.Skip(2);  // end byte

  // Summed in 64 bits, because three counts of up to 65535 each exceed 16 bits.
  const std::uint64_t claimed =
      std::uint64_t{commands.preCount} + commands.postCount + commands.cellCount;
  std::size_t available = context.FittingCount(table, reader.Position(), claimed, kCommandSize);
  // Charged before anything is reserved. When the charge is refused, the lists stay empty while
  // the three counts keep the header's values.
  if (!context.Charge(table, available * sizeof(NavigationCommand))) {
    return;
  }
  // A short table keeps the commands in their order: pre, then post, then cell.
  auto take = [&](std::vector<NavigationCommand>& list, std::uint16_t count) {
    // Example: with counts 3, 2 and 4 and only 6 commands fitting, pre gets 3, post gets 2 and
    // cell gets 1.
    const std::size_t n = std::min<std::size_t>(count, available);
    list.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
      list.push_back(reader.Bytes<8>());
    }
    // Later lists only get what the earlier ones left over, which keeps the pre, post, cell order.
    available -= n;
  };
  take(commands.pre, commands.preCount);
  take(commands.post, commands.postCount);
  take(commands.cell, commands.cellCount);
}

void ReadProgramMap(IfoReadContext& context, std::string_view table, std::uint64_t start,
                    std::vector<std::uint8_t>& programMap) {
  // The map was already sized to numberOfPrograms, one byte per program. Entries past n keep the
  // zero given by resize.
  const std::size_t n = context.FittingCount(table, start, programMap.size(), 1);
  ByteReader reader(context.File(), start);
  for (std::size_t i = 0; i < n; ++i) {
    programMap[i] = reader.U8();
  }
}

void ReadCellPlayback(IfoReadContext& context, std::string_view table, std::uint64_t start,
                      std::vector<CellPlayback>& cells) {
  // Entries past n keep their zero-initialized fields, as ReadPgc's sizing intends.
  const std::size_t n = context.FittingCount(table, start, cells.size(), kCellPlaybackSize);
  ByteReader reader(context.File(), start);
  for (std::size_t i = 0; i < n; ++i) {
    CellPlayback& cell = cells[i];
    cell.category = reader.Bytes<4>();
    cell.playbackTime = ReadPlaybackTime(reader);
    cell.firstVobuStartSector = reader.U32();
    cell.firstIlvuEndSector = reader.U32();
    cell.lastVobuStartSector = reader.U32();
    cell.lastVobuEndSector = reader.U32();
  }
}

void ReadCellPosition(IfoReadContext& context, std::string_view table, std::uint64_t start,
                      std::vector<CellPosition>& cells) {
  // Each 4-byte entry is a 16-bit VOB id, a reserved byte and a cell id.
  const std::size_t n = context.FittingCount(table, start, cells.size(), kCellPositionSize);
  ByteReader reader(context.File(), start);
  for (std::size_t i = 0; i < n; ++i) {
    cells[i].vobId = reader.U16();
    cells[i].reserved = reader.U8();
    cells[i].cellId = reader.U8();
  }
}

}  // namespace

PgcInfo ReadPgc(IfoReadContext& context, std::string_view table, std::uint64_t start) {
  // Returned before anything is charged or allocated.
  if (start >= context.Size()) {
    context.ReportInvalidOffset(table);
    return {};
  }
  // A short fixed part is reported but reading goes on. Each sub-table still passes its own offset
  // and room checks.
  if (kPgcHeaderSize > context.Size() - start) {
    context.ReportTruncated(table);
  }
  PgcInfo pgc;
  ByteReader reader(context.File(), start);
  ReadFixedPart(reader, pgc);

  // Estimates the memory this chain takes: the struct, one byte per program, and one playback and
  // one position entry per cell. It is computed in 64 bits and charged before the resizes below,
  // so a refused charge allocates nothing.
  const std::uint64_t size =
      sizeof(PgcInfo) + pgc.numberOfPrograms +
      std::uint64_t{pgc.numberOfCells} * (sizeof(CellPlayback) + sizeof(CellPosition));
  // The fields read so far are dropped, and a default chain is returned.
  if (!context.Charge(table, size)) {
    return {};
  }
  // Lists are sized by the chain's counts before the sub-tables fill them, so
  // an absent or short sub-table leaves zeros rather than fewer entries.
  pgc.programMap.resize(pgc.numberOfPrograms);
  pgc.cellPlayback.resize(pgc.numberOfCells);
  pgc.cellPosition.resize(pgc.numberOfCells);

  // Each sub-table uses its own offset and its own reader, so one bad offset is reported alone and
  // does not stop the others. The command lists are not pre-sized like the three lists above.
  if (auto at = SubTableStart(context, table, start, pgc.commandTableOffset)) {
    ReadCommands(context, table, *at, pgc.commands);
  }
  if (auto at = SubTableStart(context, table, start, pgc.programMapOffset)) {
    ReadProgramMap(context, table, *at, pgc.programMap);
  }
  if (auto at = SubTableStart(context, table, start, pgc.cellPlaybackOffset)) {
    ReadCellPlayback(context, table, *at, pgc.cellPlayback);
  }
  if (auto at = SubTableStart(context, table, start, pgc.cellPositionOffset)) {
    ReadCellPosition(context, table, *at, pgc.cellPosition);
  }
  return pgc;
}

}  // namespace tarvella

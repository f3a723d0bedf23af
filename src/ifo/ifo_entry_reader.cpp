// SPDX-License-Identifier: GPL-2.0-or-later
#include "ifo/ifo_entry_reader.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ifo/ifo_consistency.h"
#include "ifo/ifo_file.h"
#include "ifo/ifo_read_context.h"
#include "ifo/ifo_table_readers.h"
#include "ifo/pgc_reader.h"
#include "report/colours.h"

namespace tarvella {

namespace {

// Both headers are read through the last byte of the title-set header's
// re-read block; a shorter file leaves the header's end at zero.
constexpr std::size_t kVtsiMatBytes = VtsiMat::kExtensionFileOffset + VtsiMat::kExtensionSize;

// ReadIfoFile also gives nothing for an entry that is not a regular file. That case is logged with
// the same "does not exist" text.
std::optional<std::vector<std::uint8_t>> ReadOrReportMissing(const IfoEntry& entry, LogSink& log) {
  auto bytes = ReadIfoFile(entry.fileName);
  if (!bytes) {
    log.LogMessage(LogCategory::Warning, "File " + entry.fileName.string() + " does not exist!",
                   colours::kRed);
  }
  return bytes;
}

// Each table is read only when its sector is nonzero. A zero sector means the table is absent, and
// the field keeps its default.
void ReadVmgTables(IfoReadContext& context, const VmgiMat& mat, VmgTables& tables) {
  // The first-play chain is read wherever its offset points, even at 0.
  tables.firstPlayPgc = ReadPgc(context, "FP_PGC", mat.firstPlayPgcStartByte);
  if (mat.ttSrptSector != 0) {
    tables.titleSearch = ReadTitleSearchTable(context, mat.ttSrptSector);
  }
  if (mat.vmgmPgciUtSector != 0) {
    tables.menus = ReadMenuTable(context, "VMGM_PGCI_UT", mat.vmgmPgciUtSector);
  }
  if (mat.ptlMaitSector != 0) {
    tables.parentalManagement = ReadParentalManagementHeader(context, mat.ptlMaitSector);
  }
  if (mat.vtsAtrtSector != 0) {
    tables.titleSetAttributes = ReadTitleSetAttributeTable(context, mat.vtsAtrtSector);
  }
  if (mat.txtdtMgSector != 0) {
    tables.textData = ReadTextDataManager(context, mat.txtdtMgSector);
  }
  if (mat.vmgmCAdtSector != 0) {
    tables.menuCellAddresses = ReadCellAddressTable(context, "VMGM_C_ADT", mat.vmgmCAdtSector);
  }
  if (mat.vmgmVobuAdmapSector != 0) {
    tables.menuVobuAddresses =
        ReadVobuAddressMap(context, "VMGM_VOBU_ADMAP", mat.vmgmVobuAdmapSector);
  }
}

void ReadVtsTables(IfoReadContext& context, const VtsiMat& mat, VtsTables& tables) {
  if (mat.vtsPttSrptSector != 0) {
    tables.partsOfTitles = ReadPartOfTitleTable(context, mat.vtsPttSrptSector);
  }
  if (mat.vtsPgcitSector != 0) {
    tables.titlePgcs = ReadTitlePgcTable(context, mat.vtsPgcitSector);
  }
  if (mat.vtsmPgciUtSector != 0) {
    tables.menus = ReadMenuTable(context, "VTSM_PGCI_UT", mat.vtsmPgciUtSector);
  }
  if (mat.vtsTmaptSector != 0) {
    tables.timeMaps = ReadTimeMapTable(context, mat.vtsTmaptSector);
  }
  if (mat.vtsmCAdtSector != 0) {
    tables.menuCellAddresses =
        ReadCellAddressTable(context, "VTSM_C_ADT", mat.vtsmCAdtSector, /*needsVobs=*/true);
  }
  if (mat.vtsmVobuAdmapSector != 0) {
    tables.menuVobuAddresses =
        ReadVobuAddressMap(context, "VTSM_VOBU_ADMAP", mat.vtsmVobuAdmapSector);
  }
  if (mat.vtsCAdtSector != 0) {
    tables.titleCellAddresses = ReadCellAddressTable(context, "VTS_C_ADT", mat.vtsCAdtSector);
  }
  if (mat.vtsVobuAdmapSector != 0) {
    tables.titleVobuAddresses =
        ReadVobuAddressMap(context, "VTS_VOBU_ADMAP", mat.vtsVobuAdmapSector);
  }
}

// Keeps what the reader reported, and logs and keeps what the tables say
// that cannot be so, for the damage summary after a run.
void NoteTableDamage(IfoEntry& entry, const IfoReadContext& context, LogSink& log) {
  // Assigns rather than appends, so reports from an earlier read are replaced. This must come
  // before EntryInconsistencies, which skips every table already listed in tableDamage.
  entry.tableDamage = context.Reports();
  for (std::string& finding : EntryInconsistencies(entry)) {
    log.LogMessage(LogCategory::Warning, "File " + entry.fileName.string() + ": " + finding,
                   colours::kRed);
    entry.tableDamage.push_back(std::move(finding));
  }
}

}  // namespace

// When the file cannot be read, the entry keeps its header and tables as they were.
void ReadVmgEntry(IfoEntry& entry, LogSink& log) {
  if (const auto bytes = ReadOrReportMissing(entry, log)) {
    ReadVmgEntry(entry, *bytes, log);
  }
}

// The VMG header is decoded without checking its identifier. A short file is reported and its
// tables are still read.
void ReadVmgEntry(IfoEntry& entry, std::span<const std::uint8_t> bytes, LogSink& log) {
  IfoReadContext context(bytes, entry.fileName.string(), log);
  entry.vmgiMat = DecodeVmgiMat(bytes);
  if (bytes.size() < VmgiMat::kSize) {
    context.ReportTruncated("VMGI_MAT");
  }
  ReadVmgTables(context, entry.vmgiMat, entry.vmg);
  NoteTableDamage(entry, context, log);
}

void ReadVtsEntry(IfoEntry& entry, LogSink& log) {
  if (const auto bytes = ReadOrReportMissing(entry, log)) {
    ReadVtsEntry(entry, *bytes, log);
  }
}

void ReadVtsEntry(IfoEntry& entry, std::span<const std::uint8_t> bytes, LogSink& log) {
  // The header is decoded before any context is made, so a wrong identifier logs nothing here.
  entry.vtsiMat = DecodeVtsiMat(bytes);
  if (entry.vtsiMat.Identifier() != "DVDVIDEO-VTS") {
    // The loader has already said the file is not correct.
    entry.vtsiMat = VtsiMat{};
    return;
  }
  IfoReadContext context(bytes, entry.fileName.string(), log);
  // kVtsiMatBytes reaches past VtsiMat's basic header to the end of its re-read block.
  if (bytes.size() < kVtsiMatBytes) {
    context.ReportTruncated("VTSI_MAT");
  }
  ReadVtsTables(context, entry.vtsiMat, entry.vts);
  NoteTableDamage(entry, context, log);
}

}  // namespace tarvella

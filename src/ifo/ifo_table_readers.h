// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstdint>
#include <string_view>

#include "ifo/ifo_read_context.h"
#include "ifo/ifo_tables.h"

namespace tarvella {

// One reader per table of an IFO file. Each takes the table's start sector
// from the header and reads from the file image of the context; a table that
// does not start inside the file comes back empty, a table that runs past
// the end of the file yields the records that are there. Both are reported
// once per file and table under the table's name.

TitleSearchTable ReadTitleSearchTable(IfoReadContext& context, std::uint32_t sector);

PartOfTitleTable ReadPartOfTitleTable(IfoReadContext& context, std::uint32_t sector);

PgcTable ReadTitlePgcTable(IfoReadContext& context, std::uint32_t sector);

// VMGM_PGCI_UT or VTSM_PGCI_UT.
MenuTable ReadMenuTable(IfoReadContext& context, std::string_view table, std::uint32_t sector);

TimeMapTable ReadTimeMapTable(IfoReadContext& context, std::uint32_t sector);

// VMGM_C_ADT, VTSM_C_ADT or VTS_C_ADT. With `needsVobs` the entries are read
// only when the header names at least one VOB and a non-zero end byte.
CellAddressTable ReadCellAddressTable(IfoReadContext& context, std::string_view table,
                                      std::uint32_t sector, bool needsVobs = false);

// VMGM_VOBU_ADMAP, VTSM_VOBU_ADMAP or VTS_VOBU_ADMAP.
VobuAddressMap ReadVobuAddressMap(IfoReadContext& context, std::string_view table,
                                  std::uint32_t sector);

ParentalManagementHeader ReadParentalManagementHeader(IfoReadContext& context,
                                                      std::uint32_t sector);

TitleSetAttributeTable ReadTitleSetAttributeTable(IfoReadContext& context, std::uint32_t sector);

TextDataManager ReadTextDataManager(IfoReadContext& context, std::uint32_t sector);

}  // namespace tarvella

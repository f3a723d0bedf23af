// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/cli/disc_report_common.h"

#include <algorithm>
#include <cctype>

#include "ifo/language_codes.h"
#include "media/timecode_text.h"

namespace tarvella::disc_report {

namespace {

// The header's stream counts come from the disc: no more records are
// decoded than the header has room for.
DomainStreams StreamsOf(const StreamAttributeView& view) {
  // Each loop is bounded by the smaller of the stated stream count and the records the view holds.
  // A header claiming 9 audio streams with 8 records decodes 8, and a negative count decodes none.
  DomainStreams streams{DecodeVideoAttributes(view.VideoAttributeWord()), {}, {}};
  for (int i = 0; i < std::min(view.AudioStreamCount(), view.AudioRecords()); ++i) {
    streams.audio.push_back(DecodeAudioAttributes(view.AudioAttributes(i)));
  }
  for (int i = 0; i < std::min(view.SubpictureStreamCount(), view.SubpictureRecords()); ++i) {
    streams.subpictures.push_back(DecodeSubpictureAttributes(view.SubpictureAttributes(i)));
  }
  return streams;
}

}  // namespace

// Menu attributes are read from the entry's Menus domain, so the same call serves both VMG and VTS
// entries.
DomainStreams MenuStreams(const IfoEntry& entry) {
  return StreamsOf(entry.StreamAttributes(VobDomain::Menus));
}

// Only a title set's header carries title-domain attributes. Both reports call this only when the
// entry's header is known.
DomainStreams VtsTitleStreams(const VtsiMat& mat) {
  return StreamsOf(mat.TitleAttributes());
}

// The first letter sits in the low byte and the second in the high byte, so 0x6E65 gives "en". Any
// byte that is not alphabetic, including a zero for an unset code, gives the empty string.
std::string LanguageLetters(std::uint16_t code) {
  const auto first = static_cast<unsigned char>(code & 0xFF);
  const auto second = static_cast<unsigned char>(code >> 8);
  if (std::isalpha(first) == 0 || std::isalpha(second) == 0) {
    return "";
  }
  return {static_cast<char>(first), static_cast<char>(second)};
}

// The unit's two stored code bytes are combined by LanguageCode and then checked like any stream
// language, so an unset unit shows as empty.
std::string UnitLanguage(const MenuLanguageUnit& unit) {
  return LanguageLetters(LanguageCode(unit.languageCode[0], unit.languageCode[1]));
}

std::string KindName(IfoKind kind) {
  switch (kind) {
    case IfoKind::Vmg:
      return "VMG";
    case IfoKind::Vts:
      return "VTS";
    // Unrecognised breaks out of the switch, so any value outside the enum also falls through to
    // the same name.
    case IfoKind::Unrecognised:
      break;
  }
  return "Unrecognised";
}

std::string StateName(IfoEntryState state) {
  switch (state) {
    case IfoEntryState::Intact:
      return "intact";
    case IfoEntryState::FromBackup:
      return "fromBackup";
    case IfoEntryState::Damaged:
      return "damaged";
    case IfoEntryState::Missing:
      return "missing";
  }
  // A value outside the enum is reported as damaged.
  return "damaged";
}

// Cells are numbered from 1 in playback order. The position table may be shorter than the playback
// table, and a cell without a position keeps vobId and cellId 0.
std::vector<CellFacts> CellsOf(const PgcInfo& pgc) {
  std::vector<CellFacts> cells;
  for (std::size_t i = 0; i < pgc.cellPlayback.size(); ++i) {
    const CellPlayback& playback = pgc.cellPlayback[i];
    CellFacts cell;
    cell.number = static_cast<int>(i + 1);
    if (i < pgc.cellPosition.size()) {
      cell.vobId = pgc.cellPosition[i].vobId;
      cell.cellId = pgc.cellPosition[i].cellId;
    }
    cell.firstSector = playback.firstVobuStartSector;
    cell.lastSector = playback.lastVobuEndSector;
    // Both forms of the time are kept: the text report prints the text, and the JSON report turns
    // the raw time code into seconds at the frame rate.
    cell.playbackTime = TimeCodeToText(playback.playbackTime);
    cell.playbackTimeCode = playback.playbackTime;
    cell.stillTime = playback.StillTime();
    cell.blockMode = playback.BlockMode();
    cell.blockType = playback.BlockType();
    cells.push_back(std::move(cell));
  }
  return cells;
}

}  // namespace tarvella::disc_report

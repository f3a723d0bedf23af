// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// Pieces that the text and JSON forms of the disc report share.

#include <cstdint>
#include <string>
#include <vector>

#include "ifo/audio_attributes.h"
#include "ifo/ifo_entry.h"
#include "ifo/subpicture_attributes.h"
#include "ifo/video_attributes.h"
#include "media/timecode.h"

namespace tarvella::disc_report {

// The stream attributes of one domain (VMG menus, title-set menus, titles).
struct DomainStreams {
  VideoAttributes video;
  std::vector<AudioAttributes> audio;
  std::vector<SubpictureAttributes> subpictures;
};

// The menu streams of the VMG or of a title set.
DomainStreams MenuStreams(const IfoEntry& entry);
DomainStreams VtsTitleStreams(const VtsiMat& mat);

// A language code as its two letters; empty when unset or not printable.
std::string LanguageLetters(std::uint16_t code);

// The two letters of a menu language unit's language.
std::string UnitLanguage(const MenuLanguageUnit& unit);

// "VMG", "VTS" or "Unrecognised".
std::string KindName(IfoKind kind);

// "intact", "fromBackup", "damaged" or "missing".
std::string StateName(IfoEntryState state);

// A program chain's cell as the report shows it.
struct CellFacts {
  int number = 0;  // from 1
  int vobId = 0;
  int cellId = 0;
  std::uint32_t firstSector = 0;
  std::uint32_t lastSector = 0;
  std::string playbackTime;
  TTimeCode playbackTimeCode;
  int stillTime = 0;
  int blockMode = 0;
  int blockType = 0;
};

std::vector<CellFacts> CellsOf(const PgcInfo& pgc);

}  // namespace tarvella::disc_report

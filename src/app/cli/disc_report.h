// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <nlohmann/json.hpp>

#include <string>

#include "ifo/ifo_entry.h"

namespace tarvella {

// What `tarvella info` prints about a loaded disc: per IFO entry its stream
// attributes, title search table, chapters and every program chain (menus
// and titles) with its programs and cells.
std::string DiscReportText(const IfoSet& set, double frameRate);

// The same facts as JSON: the titles of the disc with the program chains
// they play and their streams, and the IFO entries with all their PGCs.
nlohmann::ordered_json DiscReportJson(const IfoSet& set, double frameRate);

// The short audio format name of the JSON report (AC3, MPEG1, MPEG2, LPCM,
// DTS, SDDS, Other) for an audio coding mode.
std::string ShortAudioFormatName(int format);

}  // namespace tarvella

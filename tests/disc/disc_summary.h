// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// What an independent reader and ours must agree on about a disc: the titles
// with their chapters and angles, the program chains they play with their
// cells, and the languages and formats of their streams.

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace tarvella::testing {

struct CellSummary {
  int vobId = 0;
  int cellId = 0;
  std::uint32_t firstSector = 0;
  std::uint32_t lastSector = 0;
  std::string playbackTime;
  bool operator==(const CellSummary&) const = default;
};

struct PgcSummary {
  int number = 0;  // within the title set's PGC table, from 1
  std::string playbackTime;
  std::vector<CellSummary> cells;
  bool operator==(const PgcSummary&) const = default;
};

struct AudioSummary {
  std::string format;  // AC3, MPEG1, MPEG2, LPCM, DTS, SDDS
  std::string language;
  int channels = 0;
  bool operator==(const AudioSummary&) const = default;
};

struct TitleSummary {
  int number = 0;
  int titleSet = 0;
  int titleInSet = 0;
  int chapters = 0;
  int angles = 0;
  std::vector<PgcSummary> pgcs;
  std::vector<AudioSummary> audio;
  std::vector<std::string> subpictureLanguages;
  bool operator==(const TitleSummary&) const = default;
};

struct DiscSummary {
  std::vector<TitleSummary> titles;
  bool operator==(const DiscSummary&) const = default;
};

// Text form for test failure messages: one line per title, PGC and cell.
std::string Describe(const DiscSummary& disc);

inline void PrintTo(const DiscSummary& disc, std::ostream* out) {
  *out << Describe(disc);
}

// "HH:MM:SS.FF" of a DVD playback time (BCD, frame-rate bits dropped, bytes
// that are not BCD read as 0).
std::string BcdPlaybackTimeText(std::uint8_t hours, std::uint8_t minutes, std::uint8_t seconds,
                                std::uint8_t frames);

// Name of a DVD audio coding mode (0..7) as the info command prints it.
std::string AudioFormatName(int codingMode);

}  // namespace tarvella::testing

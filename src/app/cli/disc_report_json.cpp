// SPDX-License-Identifier: GPL-2.0-or-later
#include <array>
#include <cmath>
#include <string_view>

#include "app/cli/disc_report.h"
#include "app/cli/disc_report_common.h"
#include "app/cli/duration_seconds.h"
#include "ifo/disc_titles.h"
#include "media/timecode_text.h"

namespace tarvella {

namespace {

using json = nlohmann::ordered_json;

// The seconds are computed at the report's frame rate, so the same time code gives different
// values at 25 and at 29.97.
json CellJson(const disc_report::CellFacts& cell, double rate) {
  return {{"number", cell.number},
          {"vobId", cell.vobId},
          {"cellId", cell.cellId},
          {"firstSector", cell.firstSector},
          {"lastSector", cell.lastSector},
          {"playbackTime", cell.playbackTime},
          {"durationSeconds", TimeCodeSeconds(cell.playbackTimeCode, rate)},
          {"stillTime", cell.stillTime},
          {"blockMode", cell.blockMode},
          {"blockType", cell.blockType}};
}

// `number` is the caller's 1-based position and is not stored in the PGC. programMap is written as
// stored, one entry cell per program.
json PgcJson(int number, const PgcInfo& pgc, double rate) {
  json cells = json::array();
  for (const auto& cell : disc_report::CellsOf(pgc)) {
    cells.push_back(CellJson(cell, rate));
  }
  return {{"number", number},
          {"playbackTime", TimeCodeToText(pgc.playbackTime)},
          {"durationSeconds", TimeCodeSeconds(pgc.playbackTime, rate)},
          {"programs", pgc.numberOfPrograms},
          {"programMap", pgc.programMap},
          {"cells", std::move(cells)}};
}

// The bits of an LPCM sample; the code means no sample size for the other
// formats (3 is their dynamic range control flag).
json BitsPerSample(const AudioAttributes& audio) {
  // Quantization 0, 1 and 2 map to 16, 20 and 24 bits, and any other code gives null. Format codes
  // 4 and 5 both name LPCM, so both get a sample size.
  constexpr std::array<int, 3> kBits{16, 20, 24};
  if (ShortAudioFormatName(audio.format) != "LPCM" || audio.quantization < 0 ||
      audio.quantization >= static_cast<int>(kBits.size())) {
    return nullptr;
  }
  return kBits[static_cast<std::size_t>(audio.quantization)];
}

// Streams are numbered from 0 here, unlike the text report's 1. A sample-rate code of 0 gives
// 48000, and any other code gives 96000.
json AudioJson(std::size_t stream, const AudioAttributes& audio) {
  return {{"stream", stream},
          {"format", ShortAudioFormatName(audio.format)},
          {"language", disc_report::LanguageLetters(audio.languageCode)},
          {"channels", audio.channelCount},
          {"quantization", audio.quantization},
          {"bitsPerSample", BitsPerSample(audio)},
          {"sampleRate", audio.sampleRate == 0 ? 48000 : 96000}};
}

json SubpictureJson(std::size_t stream, const SubpictureAttributes& subpicture) {
  return {{"stream", stream}, {"language", disc_report::LanguageLetters(subpicture.languageCode)}};
}

json StreamsJson(const disc_report::DomainStreams& streams) {
  json audio = json::array();
  for (std::size_t i = 0; i < streams.audio.size(); ++i) {
    audio.push_back(AudioJson(i, streams.audio[i]));
  }
  json subpictures = json::array();
  for (std::size_t i = 0; i < streams.subpictures.size(); ++i) {
    subpictures.push_back(SubpictureJson(i, streams.subpictures[i]));
  }
  const PictureSize size = PictureSizeOf(streams.video);
  // Video coding 0 is reported as MPEG 1 and any other value as MPEG 2. The standard is PAL when
  // IsPal holds and NTSC otherwise.
  return {{"video",
           {{"mpeg", streams.video.coding == 0 ? 1 : 2},
            {"standard", streams.video.IsPal() ? "PAL" : "NTSC"},
            {"width", size.width},
            {"height", size.height},
            {"aspect", AspectText(streams.video.aspect)}}},
          {"audio", std::move(audio)},
          {"subpictures", std::move(subpictures)}};
}

// A title without an entry gets empty audio and subpicture arrays. A title whose entry's header is
// unknown gets null, which keeps "unknown" apart from "none".
json TitleJson(const DiscTitle& title, double rate) {
  json pgcs = json::array();
  json streams = {{"audio", json::array()}, {"subpictures", json::array()}};
  if (title.entry != nullptr) {
    for (const int number : title.pgcNumbers) {
      // PGC numbers that TitlePgc cannot resolve are skipped rather than written as null, so
      // "pgcs" may be shorter than pgcNumbers.
      if (const PgcSearchEntry* pgc = TitlePgc(*title.entry, number)) {
        pgcs.push_back(PgcJson(number, pgc->pgc, rate));
      }
    }
    // A title set whose header is lost has no attributes to tell.
    streams = title.entry->HeaderKnown()
                  ? StreamsJson(disc_report::VtsTitleStreams(title.entry->vtsiMat))
                  : json{{"audio", nullptr}, {"subpictures", nullptr}};
  }
  // The audio and subpicture lists are the title-domain streams of the whole title set, so every
  // title of one set lists the same streams.
  return {{"number", title.number},
          {"titleSet", title.titleSet},
          {"titleInSet", title.titleInSet},
          {"chapters", title.chapters},
          {"angles", title.angles},
          {"pgcs", std::move(pgcs)},
          {"audio", std::move(streams["audio"])},
          {"subpictures", std::move(streams["subpictures"])}};
}

json MenusJson(const MenuTable& menus, double rate) {
  json units = json::array();
  for (const MenuLanguageUnit& unit : menus.units) {
    json pgcs = json::array();
    for (std::size_t p = 0; p < unit.pgcs.size(); ++p) {
      json pgc = PgcJson(static_cast<int>(p + 1), unit.pgcs[p].pgc, rate);
      // The low four bits of the first category byte give the menu type: 0x83 gives 3.
      pgc["menuType"] = unit.pgcs[p].category[0] & 0x0F;
      pgcs.push_back(std::move(pgc));
    }
    units.push_back(json{{"language", disc_report::UnitLanguage(unit)}, {"pgcs", std::move(pgcs)}});
  }
  return units;
}

json EntryJson(std::size_t index, const IfoEntry& entry, double rate) {
  json result = {{"index", index},
                 {"kind", disc_report::KindName(entry.kind)},
                 {"file", entry.fileName.string()},
                 {"titleSetNumber", entry.titleSetNumber},
                 {"state", disc_report::StateName(entry.state)}};
  // Unrecognised or unloaded entries stop at identity and state, so the menu and PGC keys are
  // absent for them.
  if (entry.kind == IfoKind::Unrecognised || !entry.Loaded()) {
    return result;
  }
  result["menuPgcs"] = entry.MenuPgcCount();
  // With an unknown header, menuStreams is null while the menu PGC count and the menus are still
  // written.
  result["menuStreams"] =
      entry.HeaderKnown() ? StreamsJson(disc_report::MenuStreams(entry)) : json(nullptr);
  result["menus"] = MenusJson(entry.Menus(), rate);
  // Only title sets get a titlePgcs array, numbered from 1 in table order.
  if (entry.kind == IfoKind::Vts) {
    json titlePgcs = json::array();
    const auto& pgcs = entry.vts.titlePgcs.entries;
    for (std::size_t p = 0; p < pgcs.size(); ++p) {
      titlePgcs.push_back(PgcJson(static_cast<int>(p + 1), pgcs[p].pgc, rate));
    }
    result["titlePgcs"] = std::move(titlePgcs);
  }
  return result;
}

// 25 rather than 25.0: a whole rate is written as an integer.
json RateJson(double rate) {
  // 25.0 becomes the integer 25, while 29.97 stays a double. The bound of 1000 keeps the int cast
  // in range.
  if (rate == std::floor(rate) && std::abs(rate) < 1000.0) {
    return static_cast<int>(rate);
  }
  return rate;
}

// Counts loaded VTS entries with a positive title-set number, not the number of title sets the VMG
// header states, so an unloaded title set lowers the count.
int TitleSetCount(const IfoSet& set) {
  int count = 0;
  for (const IfoEntry& entry : set.entries) {
    count += entry.kind == IfoKind::Vts && entry.titleSetNumber > 0 && entry.Loaded() ? 1 : 0;
  }
  return count;
}

}  // namespace

std::string ShortAudioFormatName(int format) {
  // Codes 1 and 2 both map to MPEG1, and 4 and 5 both map to LPCM. A negative code or any code of
  // 8 or more gives Other.
  constexpr std::array<std::string_view, 8> kNames{"AC3",  "MPEG1", "MPEG1", "MPEG2",
                                                   "LPCM", "LPCM",  "DTS",   "SDDS"};
  if (format < 0 || static_cast<std::size_t>(format) >= kNames.size()) {
    return "Other";
  }
  return std::string(kNames[static_cast<std::size_t>(format)]);
}

// Entry indexes start at 0, matching the text report's "Entry" numbers.
nlohmann::ordered_json DiscReportJson(const IfoSet& set, double frameRate) {
  json titles = json::array();
  for (const DiscTitle& title : DiscTitles(set)) {
    titles.push_back(TitleJson(title, frameRate));
  }
  json entries = json::array();
  for (std::size_t i = 0; i < set.entries.size(); ++i) {
    entries.push_back(EntryJson(i, set.entries[i], frameRate));
  }
  return {{"frameRate", RateJson(frameRate)},
          {"titleSets", TitleSetCount(set)},
          {"titles", std::move(titles)},
          {"entries", std::move(entries)}};
}

}  // namespace tarvella

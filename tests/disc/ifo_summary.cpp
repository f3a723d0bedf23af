// SPDX-License-Identifier: GPL-2.0-or-later
#include "ifo_summary.h"

#include <algorithm>
#include <set>
#include <string>

#include "ifo/audio_attributes.h"
#include "ifo/subpicture_attributes.h"
#include "media/timecode_text.h"

namespace tarvella::testing {

namespace {

// The two letters of a language code; nothing for an unset code.
std::string LanguageText(std::uint8_t first, std::uint8_t second) {
  // An unset code is two zero bytes, and only that case gives empty text; a code with just one
  // zero byte still gives a two-character string.
  if (first == 0 && second == 0) {
    return "";
  }
  // The bytes are used as they stand and are not checked to be letters.
  return std::string{static_cast<char>(first), static_cast<char>(second)};
}

// Cell k pairs cellPlayback[k] with cellPosition[k] by index, so cellPosition must hold at least
// as many entries as cellPlayback; `number` is the caller's 1-based PGC number.
PgcSummary SummarisePgc(const PgcInfo& pgc, int number) {
  PgcSummary summary;
  summary.number = number;
  summary.playbackTime = TimeCodeToText(pgc.playbackTime);
  for (std::size_t k = 0; k < pgc.cellPlayback.size(); ++k) {
    const CellPlayback& playback = pgc.cellPlayback[k];
    CellSummary cell;
    cell.vobId = pgc.cellPosition[k].vobId;
    cell.cellId = pgc.cellPosition[k].cellId;
    cell.firstSector = playback.firstVobuStartSector;
    cell.lastSector = playback.lastVobuEndSector;
    cell.playbackTime = TimeCodeToText(playback.playbackTime);
    summary.cells.push_back(cell);
  }
  return summary;
}

void SummariseStreams(const VtsiMat& mat, TitleSummary& title) {
  // The stream count is capped by the records actually present, so a count of 3 with 2 records
  // summarises 2 streams and never reads a third.
  const int audioStreams =
      std::min(mat.TitleAttributes().AudioStreamCount(), mat.TitleAttributes().AudioRecords());
  for (int i = 0; i < audioStreams; ++i) {
    const auto record = mat.TitleAttributes().AudioAttributes(i);
    const AudioAttributes audio = DecodeAudioAttributes(record);
    // Format and channel count come from the decoded attributes, while the language comes straight
    // from bytes 2 and 3 of the raw record.
    title.audio.push_back(
        {AudioFormatName(audio.format), LanguageText(record[2], record[3]), audio.channelCount});
  }
  const int subpictureStreams = std::min(mat.TitleAttributes().SubpictureStreamCount(),
                                         mat.TitleAttributes().SubpictureRecords());
  for (int i = 0; i < subpictureStreams; ++i) {
    const auto record = mat.TitleAttributes().SubpictureAttributes(i);
    title.subpictureLanguages.push_back(LanguageText(record[2], record[3]));
  }
}

// The PGCs a title plays, in the order its chapters first use them.
void SummarisePgcs(const VtsTables& vts, int titleInSet, TitleSummary& title) {
  // Numbers already summarised: chapters using PGCs 1, 1, 2 give PGC 1 and then PGC 2, each listed
  // once at its first chapter.
  std::set<int> seen;
  for (const PartOfTitleEntry& chapter : vts.partsOfTitles.ChaptersOfTitle(titleInSet)) {
    const int number = chapter.pgcNumber;
    // The duplicate check comes before the range check, so an out-of-range number is also listed
    // only once.
    if (!seen.insert(number).second) {
      continue;
    }
    // PGC numbers are 1-based, so PGC 1 is entries[0]; a number of 0 or less, or one past the
    // table, gets a "missing" placeholder with no cells so the chapter's reference still shows.
    if (number < 1 || static_cast<std::size_t>(number) > vts.titlePgcs.entries.size()) {
      title.pgcs.push_back({number, "missing", {}});
      continue;
    }
    title.pgcs.push_back(
        SummarisePgc(vts.titlePgcs.entries[static_cast<std::size_t>(number - 1)].pgc, number));
  }
}

}  // namespace

DiscSummary SummariseIfoSet(const IfoSet& set) {
  DiscSummary disc;
  // With no entries there is no VMG, so the summary has no titles.
  if (set.Empty()) {
    return disc;
  }
  const auto& titles = set.entries[0].vmg.titleSearch.entries;
  for (std::size_t t = 0; t < titles.size(); ++t) {
    const TitleSearchEntry& info = titles[t];
    TitleSummary title;
    // Titles are numbered 1, 2, ... by their position in the search table.
    title.number = static_cast<int>(t) + 1;
    title.titleSet = info.titleSetNumber;
    title.titleInSet = info.titleNumberInSet;
    title.chapters = info.numberOfChapters;
    title.angles = info.numberOfAngles;
    // Entry 0 is the VMG, so title set n is entries[n]; a set number of 0 or one beyond the loaded
    // entries still lists the title, but with no streams or PGCs.
    if (info.titleSetNumber >= 1 && info.titleSetNumber < set.entries.size()) {
      const IfoEntry& titleSet = set.entries[info.titleSetNumber];
      SummariseStreams(titleSet.vtsiMat, title);
      SummarisePgcs(titleSet.vts, info.titleNumberInSet, title);
    }
    disc.titles.push_back(std::move(title));
  }
  return disc;
}

}  // namespace tarvella::testing

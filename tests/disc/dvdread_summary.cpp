// SPDX-License-Identifier: GPL-2.0-or-later
#include "dvdread_summary.h"

#include <dvdread/dvd_reader.h>
#include <dvdread/ifo_read.h>
#include <dvdread/ifo_types.h>
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

namespace tarvella::testing {

namespace {

// These deleters close the reader and IFO handles on every return path, including when a title set
// fails to open partway through.
struct DvdCloser {
  void operator()(dvd_reader_t* dvd) const { DVDClose(dvd); }
};
struct IfoCloser {
  void operator()(ifo_handle_t* ifo) const { ifoClose(ifo); }
};
using DvdHandle = std::unique_ptr<dvd_reader_t, DvdCloser>;
using IfoHandle = std::unique_ptr<ifo_handle_t, IfoCloser>;

// The high byte is the first character and the low byte the second, so 0x656E gives "en". Zero
// gives an empty string.
std::string LanguageText(std::uint16_t code) {
  if (code == 0) {
    return "";
  }
  return std::string{static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
}

std::string TimeText(const dvd_time_t& time) {
  // frame_u is masked by BcdPlaybackTimeText, so only its low six bits reach the frame count.
  return BcdPlaybackTimeText(time.hour, time.minute, time.second, time.frame_u);
}

PgcSummary SummarisePgc(const pgc_t& pgc, int number) {
  PgcSummary summary;
  summary.number = number;
  summary.playbackTime = TimeText(pgc.playback_time);
  // Cells are summarised in the chain's playback order.
  for (int k = 0; k < pgc.nr_of_cells; ++k) {
    const cell_playback_t& playback = pgc.cell_playback[k];
    CellSummary cell;
    // Without a cell position table, vobId and cellId stay 0, while sectors and times are still
    // filled in.
    if (pgc.cell_position != nullptr) {
      cell.vobId = pgc.cell_position[k].vob_id_nr;
      cell.cellId = pgc.cell_position[k].cell_nr;
    }
    cell.firstSector = playback.first_sector;
    cell.lastSector = playback.last_sector;
    cell.playbackTime = TimeText(playback.playback_time);
    summary.cells.push_back(cell);
  }
  return summary;
}

void SummariseStreams(const vtsi_mat_t& mat, TitleSummary& title) {
  for (int i = 0; i < mat.nr_of_vts_audio_streams; ++i) {
    const audio_attr_t& attr = mat.vts_audio_attr[i];
    // The channel count is attr.channels + 1, so a stored 5 prints as 6ch.
    title.audio.push_back(
        {AudioFormatName(attr.audio_format), LanguageText(attr.lang_code), attr.channels + 1});
  }
  for (int i = 0; i < mat.nr_of_vts_subp_streams; ++i) {
    title.subpictureLanguages.push_back(LanguageText(mat.vts_subp_attr[i].lang_code));
  }
}

// The PGCs a title plays, in the order its chapters first use them.
void SummarisePgcs(const ifo_handle_t& vts, int titleInSet, TitleSummary& title) {
  // vts_ttn counts from 1, hence the - 1 when indexing the part-of-title table.
  const ttu_t& chapters = vts.vts_ptt_srpt->title[titleInSet - 1];
  std::set<int> seen;
  for (int j = 0; j < chapters.nr_of_ptts; ++j) {
    const int pgcNumber = chapters.ptt[j].pgcn;
    // insert's second is false for a PGC number already seen. Chapters 1 to 3 in PGC 1 and chapter
    // 4 in PGC 2 give pgcs [1, 2].
    if (!seen.insert(pgcNumber).second) {
      continue;
    }
    // PGC numbers count from 1 within the title set's PGC table.
    const pgc_t* pgc = vts.vts_pgcit->pgci_srp[pgcNumber - 1].pgc;
    title.pgcs.push_back(SummarisePgc(*pgc, pgcNumber));
  }
}

}  // namespace

DiscSummary ReadWithLibdvdread(const std::filesystem::path& videoTsFolder) {
  DiscSummary disc;
  // DVDOpen takes the folder that contains VIDEO_TS.
  DvdHandle dvd{DVDOpen(videoTsFolder.parent_path().c_str())};
  if (!dvd) {
    ADD_FAILURE() << "libdvdread cannot open " << videoTsFolder;
    return disc;
  }
  // ifoOpen with 0 opens the video manager IFO, whose title table lists every title on the disc.
  IfoHandle vmg{ifoOpen(dvd.get(), 0)};
  if (!vmg || vmg->tt_srpt == nullptr) {
    ADD_FAILURE() << "libdvdread cannot read the VMG of " << videoTsFolder;
    return disc;
  }
  // Titles are numbered from 1 in table order. A title whose set cannot be opened is reported and
  // left out, so later titles keep their numbers but the list gets shorter.
  for (int t = 0; t < vmg->tt_srpt->nr_of_srpts; ++t) {
    const title_info_t& info = vmg->tt_srpt->title[t];
    TitleSummary title;
    title.number = t + 1;
    title.titleSet = info.title_set_nr;
    title.titleInSet = info.vts_ttn;
    title.chapters = info.nr_of_ptts;
    title.angles = info.nr_of_angles;
    // The title set is opened again for each title, even when several titles share the same set.
    IfoHandle vts{ifoOpen(dvd.get(), info.title_set_nr)};
    if (!vts) {
      ADD_FAILURE() << "libdvdread cannot read title set " << int{info.title_set_nr};
      continue;
    }
    SummariseStreams(*vts->vtsi_mat, title);
    SummarisePgcs(*vts, info.vts_ttn, title);
    disc.titles.push_back(std::move(title));
  }
  return disc;
}

}  // namespace tarvella::testing

// SPDX-License-Identifier: GPL-2.0-or-later
#include "dvdread_angle_blocks.h"

#include <dvdread/dvd_reader.h>
#include <dvdread/ifo_read.h>
#include <dvdread/ifo_types.h>
#include <dvdread/nav_read.h>
#include <dvdread/nav_types.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>

namespace tarvella::testing {

namespace {

// These deleters let unique_ptr call libdvdread's close functions on every return path, including
// the early failure returns below.
struct DvdCloser {
  void operator()(dvd_reader_t* dvd) const { DVDClose(dvd); }
};
struct IfoCloser {
  void operator()(ifo_handle_t* ifo) const { ifoClose(ifo); }
};
struct FileCloser {
  void operator()(dvd_file_t* file) const { DVDCloseFile(file); }
};

// Compared with cell_playback_t's block_type and block_mode fields.
constexpr int kAngleBlock = 1;
constexpr int kFirstCellOfBlock = 1;
// Where the DSI's data begins in a navigation pack (after its sub-stream
// number).
constexpr std::size_t kDsiStart = 1031;

// Whether the navigation pack in the sector carries seamless angle pointers.
bool NavPackHasSeamlessAngles(dvd_file_t* titleVobs, std::uint32_t sector) {
  // Reads exactly one logical block, using the cell's first_sector as the block offset into the
  // title VOBs opened by the caller. A short read counts as a test failure and as "no pointers".
  std::array<unsigned char, DVD_VIDEO_LB_LEN> pack{};
  if (DVDReadBlocks(titleVobs, static_cast<int>(sector), 1, pack.data()) != 1) {
    ADD_FAILURE() << "libdvdread cannot read sector " << sector;
    return false;
  }
  dsi_t dsi{};
  navRead_DSI(&dsi, pack.data() + kDsiStart);
  // Only the first seamless angle entry is looked at, and a zero address there counts as no
  // seamless angle pointers.
  return dsi.sml_agli.data[0].address != 0;
}

}  // namespace

std::vector<AngleBlockVob> ReadAngleBlocksWithLibdvdread(const std::filesystem::path& videoTs,
                                                         int titleSet) {
  std::vector<AngleBlockVob> vobs;
  // DVDOpen is given the folder that holds VIDEO_TS, not VIDEO_TS itself.
  std::unique_ptr<dvd_reader_t, DvdCloser> dvd{DVDOpen(videoTs.parent_path().c_str())};
  if (!dvd) {
    ADD_FAILURE() << "libdvdread cannot open " << videoTs;
    return vobs;
  }
  std::unique_ptr<ifo_handle_t, IfoCloser> vts{ifoOpen(dvd.get(), titleSet)};
  std::unique_ptr<dvd_file_t, FileCloser> titleVobs{
      DVDOpenFile(dvd.get(), titleSet, DVD_READ_TITLE_VOBS)};
  // A missing IFO, PGC table or VOB file ends the read with one reported failure. The unique_ptrs
  // close whichever parts did open.
  if (!vts || vts->vts_pgcit == nullptr || !titleVobs) {
    ADD_FAILURE() << "libdvdread cannot read title set " << titleSet;
    return vobs;
  }
  for (int p = 0; p < vts->vts_pgcit->nr_of_pgci_srp; ++p) {
    const pgc_t& pgc = *vts->vts_pgcit->pgci_srp[p].pgc;
    // Holds the cell's place in the current angle block. Any cell outside a block resets it to 0,
    // so the next block starts again.
    int angle = 0;
    for (int c = 0; c < pgc.nr_of_cells; ++c) {
      const cell_playback_t& cell = pgc.cell_playback[c];
      if (cell.block_type != kAngleBlock) {
        angle = 0;
        continue;
      }
      // The first cell of a block sets 1 and every later cell adds one, so a block of first,
      // middle, middle and last cells gives angles 1, 2, 3, 4.
      angle = cell.block_mode == kFirstCellOfBlock ? 1 : angle + 1;
      const AngleBlockVob vob{pgc.cell_position[c].vob_id_nr, angle, cell.seamless_angle != 0};
      // The navigation pack is checked for every angle cell, including cells whose VobID is
      // already listed.
      EXPECT_EQ(NavPackHasSeamlessAngles(titleVobs.get(), cell.first_sector), vob.seamless)
          << "the navigation pack of " << vob << " says otherwise";
      // Only the first cell seen with a given VobID is kept. A VobID that comes back in a later
      // chain keeps the angle and flag of its first appearance.
      const bool listed = std::any_of(vobs.begin(), vobs.end(), [&](const AngleBlockVob& known) {
        return known.vobId == vob.vobId;
      });
      if (!listed) {
        vobs.push_back(vob);
      }
    }
  }
  return vobs;
}

}  // namespace tarvella::testing

// SPDX-License-Identifier: GPL-2.0-or-later
// The segmenter alone, on tables of navigation steps: which segments reach
// the track list, when a segment opens stream files of its own, and when the
// subpicture units count from 1 again.

#include "demux/demux_segmenter.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "demux/recording_demux_sinks.h"
#include "ifo/recording_log.h"

namespace tarvella {
namespace {

using Cell = std::pair<std::uint16_t, std::uint8_t>;

// One row of the table: the steps fed to the segmenter and what the track list, the stream-file
// callback and the unit counter of sub-stream 0x20 must show afterwards.
struct SegmenterCase {
  std::string name;
  VobDomain domain;
  DemuxMode mode;
  // The cells of the DSI packets, in order.
  std::vector<Cell> steps;
  // The cells the track list receives, each with the cells of its scenes.
  std::vector<std::pair<Cell, std::vector<int>>> segments;
  // How often the segmenter calls its newStreamFiles callback during the pass. In every row here
  // it equals the number of segments listed.
  int newStreamFiles;
  // A unit number counted up in the first cell still holds after the last.
  bool unitNumbersKept;
};

// Makes gtest print a failing parameter by its case name rather than as raw bytes.
void PrintTo(const SegmenterCase& test, std::ostream* out) {
  *out << test.name;
}

class DemuxSegmenterTest : public ::testing::TestWithParam<SegmenterCase> {};

// Builds one program chain with a cell position (sector 0) and an empty playback entry per step,
// repeated steps included. It feeds every step to the segmenter, then compares what the recording
// track list received.
TEST_P(DemuxSegmenterTest, CutsTheStepsIntoSegments) {
  const SegmenterCase& test = GetParam();
  IfoEntry entry;
  entry.kind = IfoKind::Vts;
  entry.titleSetNumber = 1;
  PgcInfo chain;
  for (const Cell& cell : test.steps) {
    chain.cellPosition.push_back({cell.first, 0, cell.second});
    chain.cellPlayback.emplace_back();
  }
  const TPGCList pgcs = {{1, test.domain, "xx", &chain}};
  // The callback answers 0 for any number.
  const OutputNames names(entry, test.domain, test.mode, [](int) { return 0; });
  testing::RecordingLog log;
  testing::RecordingTrackList trackList;
  PgcPaletteList palettes;
  int newStreamFiles = 0;
  // The segmenter reports each stream-file opening through this callback, which only counts the
  // calls.
  DemuxSegmenter segmenter({.domain = test.domain,
                            .mode = test.mode,
                            .frameRate = 25.0,
                            .pgcs = pgcs,
                            .names = names,
                            .entryIndex = 1,
                            .log = log,
                            .trackList = trackList,
                            .palettes = palettes,
                            .newStreamFiles = [&newStreamFiles] { ++newStreamFiles; }});
  const VobMap noAnglesNorInterleaving;
  // The pass runs in this order: StartPass, then UseCells, then NoteCell/PlaceCell for each step,
  // then FinishPass.
  segmenter.StartPass();
  segmenter.UseCells(noAnglesNorInterleaving);

  constexpr std::uint8_t kSubStream = 0x20;
  for (std::size_t i = 0; i < test.steps.size(); ++i) {
    const auto [vobId, cellId] = test.steps[i];
    segmenter.NoteCell(vobId, cellId);
    segmenter.PlaceCell(vobId, cellId, ConvertedPci{});
    // The counter is raised to 5 only after the first step is placed. The check after the loop
    // therefore shows whether a later step reset it to 1. With titles in VobId mode, cells (1,1)
    // and (1,2) keep 5. With menus, or in CellId mode, the counter is back to 1.
    if (i == 0) {
      segmenter.UnitNumber(kSubStream) = 5;
    }
  }
  // Read before FinishPass, so it reflects the last placed cell rather than the end of the pass.
  EXPECT_EQ(segmenter.UnitNumber(kSubStream), test.unitNumbersKept ? 5 : 1);
  segmenter.FinishPass();

  // Turns each recorded segment into its (vobId, cellId) and the CellIDs of its scenes. In VobId
  // mode the steps (1,1), (1,2), (2,1) give segment (1,2) with scenes 1 and 2, then segment (2,1)
  // with scene 1. In CellId mode the scene lists stay empty, and the repeated step (1,1) still
  // yields a single segment.
  std::vector<std::pair<Cell, std::vector<int>>> segments;
  for (const testing::RecordingTrackList::Segment& segment : trackList.segments) {
    std::vector<int> sceneCells;
    for (const SceneRecord& scene : segment.scenes) {
      sceneCells.push_back(scene.CellID);
    }
    segments.push_back(
        {{static_cast<std::uint16_t>(segment.vobId), static_cast<std::uint8_t>(segment.cellId)},
         sceneCells});
  }
  EXPECT_EQ(segments, test.segments);
  EXPECT_EQ(newStreamFiles, test.newStreamFiles);
}

// The test name comes from each case's name field, so these names must be unique, valid gtest
// identifiers.
INSTANTIATE_TEST_SUITE_P(
    Steps, DemuxSegmenterTest,
    ::testing::Values(SegmenterCase{"EveryCellIsASegmentInCellIdMode",
                                    VobDomain::Titles,
                                    DemuxMode::CellId,
                                    {{1, 1}, {1, 1}, {1, 2}, {2, 1}},
                                    {{{1, 1}, {}}, {{1, 2}, {}}, {{2, 1}, {}}},
                                    3,
                                    false},
                      SegmenterCase{"TheCellsOfAVobIdShareOneSegmentInVobIdMode",
                                    VobDomain::Titles,
                                    DemuxMode::VobId,
                                    {{1, 1}, {1, 2}, {2, 1}},
                                    {{{1, 2}, {1, 2}}, {{2, 1}, {1}}},
                                    2,
                                    false},
                      SegmenterCase{"AVobIdMetAgainIsASegmentOfItsOwn",
                                    VobDomain::Titles,
                                    DemuxMode::VobId,
                                    {{1, 1}, {2, 1}, {1, 2}},
                                    {{{1, 1}, {1}}, {{2, 1}, {1}}, {{1, 2}, {2}}},
                                    3,
                                    false},
                      SegmenterCase{"TitleUnitsCountOnAcrossTheCellsOfAVobId",
                                    VobDomain::Titles,
                                    DemuxMode::VobId,
                                    {{1, 1}, {1, 2}},
                                    {{{1, 2}, {1, 2}}},
                                    1,
                                    true},
                      SegmenterCase{"MenuUnitsCountFromOneInEveryCell",
                                    VobDomain::Menus,
                                    DemuxMode::VobId,
                                    {{1, 1}, {1, 2}},
                                    {{{1, 2}, {1, 2}}},
                                    1,
                                    false}),
    [](const ::testing::TestParamInfo<SegmenterCase>& param) { return param.param.name; });

}  // namespace
}  // namespace tarvella

// SPDX-License-Identifier: GPL-2.0-or-later
// The demultiplexer on the authored test discs: the stream files of a title
// set, joined in cell order, hold the bytes ffmpeg copies out of the same
// VOB files, and the project tree follows the output names.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "demux/ifo_data.h"
#include "demux/recording_demux_sinks.h"
#include "disc/ffmpeg_streams.h"
#include "disc/test_discs.h"
#include "engine/host_ports.h"
#include "engine/layer_options.h"
#include "ifo/ifo_loader.h"
#include "ifo/recording_log.h"
#include "media/clock_90khz.h"
#include "media/frame_rate.h"
#include "support/recording_host.h"
#include "support/scratch_folder.h"
#include "vob/pack_parser.h"
#include "vob/vob_input_file.h"
#include "vob/vob_set.h"

namespace tarvella {
namespace {

namespace fs = std::filesystem;

// Everything a demultiplexing engine is given, with recorders for what it
// hands on.
struct DemuxRun {
  explicit DemuxRun(const fs::path& projectFolder) {
    settings.ShowErrorMsg = false;
    project = projectFolder;
  }

  DemuxContext Context() {
    return DemuxContext{ifo,
                        DemuxOptionsOf(settings),
                        log,
                        progress,
                        HostDemuxMessages(host),
                        project,
                        {},
                        scanners,
                        trackList,
                        items,
                        palettes,
                        subfolders,
                        subpictureIndex,
                        failures,
                        {},
                        false,
                        {}};
  }

  IfoSet ifo;
  SettingsRecord settings;
  testing::RecordingLog log;
  testing::RecordingHost host;
  HostProgress progress{host};
  fs::path project;
  VobScannerRegistry scanners;
  testing::RecordingTrackList trackList;
  testing::RecordingItems items;
  PgcPaletteList palettes;
  TitleSubfolderLists subfolders;
  SubpictureIndexFiles subpictureIndex;
  OutputFailures failures{log};
};

// A stream of the title set: the suffix of its files and how ffmpeg names
// and writes it.
struct ComparedStream {
  std::string suffix;
  std::string map;
  std::string format;
  std::string codec = "copy";
};

const std::vector<ComparedStream>& ComparedStreams() {
  static const std::vector<ComparedStream> streams = {
      {".m2v", "0:i:0x1e0", "mpeg2video"}, {"_80.ac3", "0:i:0x80", "ac3"},
      {"_81.ac3", "0:i:0x81", "ac3"},      {"_c0.mpa", "0:i:0x1c0", "mp2"},
      {"_c1.mpa", "0:i:0x1c1", "mp2"},     {"_a0.pcm", "0:i:0xa0", "s16be", "pcm_s16be"},
  };
  return streams;
}

// The files of one stream over the finished segments, in the order the
// segments were finished (the cell order of the VOB set), each file once.
std::vector<std::uint8_t> JoinedStream(const DemuxRun& run, const std::string& suffix) {
  std::vector<std::uint8_t> joined;
  std::set<fs::path> taken;
  for (const testing::RecordingTrackList::Segment& segment : run.trackList.segments) {
    fs::path file = run.project / segment.baseName;
    file += suffix;
    if (taken.insert(file).second && fs::exists(file)) {
      const std::vector<std::uint8_t> bytes = testing::ReadWholeFile(file);
      joined.insert(joined.end(), bytes.begin(), bytes.end());
    }
  }
  return joined;
}

// How far two byte strings agree from their start.
std::size_t CommonPrefix(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
  const auto [ia, ib] = std::mismatch(a.begin(), a.end(), b.begin(), b.end());
  return static_cast<std::size_t>(ia - a.begin());
}

// Reads the navigation packs only.
class NavPackTimes final : public PacketConsumer {
 public:
  explicit NavPackTimes(int cellId) : cellId_(cellId) {}
  void DsiStep(PackParseState& state, std::span<const std::uint8_t> /*dsi*/) override {
    if (state.NavCellID == cellId_) {
      const ConvertedPci& nav = state.CurrentNav;
      lengths.insert(PackTimeCode(MsToTimeCode(
          DefaultFrameRate(), PtmToMs(nav.VobuEndPtm()) - PtmToMs(nav.VobuStartPtm()))));
    }
  }
  std::set<std::uint32_t> lengths;

 private:
  int cellId_;
};

// The lengths of the VOBUs of a cell, as time codes at the default rate.
std::set<std::uint32_t> VobuLengths(const std::vector<fs::path>& vobs, int cellId) {
  NavPackTimes times(cellId);
  testing::RecordingLog log;
  PackParser parser(times, log);
  parser.StartPass();
  for (const fs::path& vob : vobs) {
    VobInputFile input(vob);
    while (parser.ReadPack(input) != 0) {
    }
  }
  return times.lengths;
}

struct DiscTitleSet {
  const char* disc;
  int entry;  // entry index of the title set
};

class DemuxDiscTest : public ::testing::TestWithParam<DiscTitleSet> {
 protected:
  void SetUp() override { savedRate_ = DefaultFrameRate(); }
  void TearDown() override { SetDefaultFrameRate(savedRate_); }

  // Loads the disc and demultiplexes the titles of the title set.
  void Demux(DemuxRun& run, int titleMode) {
    const fs::path disc = testing::TestDiscFolder(GetParam().disc);
    testing::RecordingLog loadLog;
    IfoLoadResult loaded = LoadIfoSet(disc / "VIDEO_TS.IFO", loadLog);
    ASSERT_TRUE(loaded.recognised);
    if (loaded.frameRate) {
      SetDefaultFrameRate(*loaded.frameRate);
    }
    run.ifo = std::move(loaded.set);
    run.settings.TitleMode = titleMode;
    run.settings.MenuMode = titleMode;
    DemuxContext context = run.Context();
    TIFOData engine(context, static_cast<std::size_t>(GetParam().entry), VobDomain::Titles);
    engine.DemuxTitles();
    engine.Free();
  }

  std::vector<fs::path> Vobs() const {
    const fs::path disc = testing::TestDiscFolder(GetParam().disc);
    char name[16];
    std::snprintf(name, sizeof name, "VTS_%02d_0.IFO", GetParam().entry);
    return TitleVobFiles(disc / name);
  }

 private:
  double savedRate_ = 0.0;
};

// Compares every stream the pass wrote with ffmpeg's copy of it. ffmpeg's
// parsers keep the first partial frame of the test discs' streams, so the
// joined files are compared whole.
void ExpectStreamsAsFfmpegCopiesThem(const DemuxRun& run, const std::vector<fs::path>& vobs) {
  testing::ScratchFolder ffmpegOut;
  int compared = 0;
  for (const ComparedStream& stream : ComparedStreams()) {
    const std::vector<std::uint8_t> ours = JoinedStream(run, stream.suffix);
    if (ours.empty()) {
      continue;
    }
    SCOPED_TRACE(stream.suffix);
    ++compared;
    const std::vector<std::uint8_t> theirs = testing::ReadWholeFile(
        testing::FfmpegCopyStream(vobs, stream.map, stream.format, ffmpegOut.path(), stream.codec));
    ASSERT_FALSE(theirs.empty());
    EXPECT_TRUE(ours == theirs) << "ours " << ours.size() << " bytes, ffmpeg " << theirs.size()
                                << " bytes, equal for the first " << CommonPrefix(ours, theirs);
  }
  // Video and at least one audio stream on every test disc.
  EXPECT_GE(compared, 2);
}

// The files below the project folder, relative to it, with "/" between the
// parts.
std::vector<std::string> ProjectTree(const fs::path& project) {
  std::vector<std::string> files;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(project)) {
    if (entry.is_regular_file()) {
      files.push_back(fs::relative(entry.path(), project).generic_string());
    }
  }
  std::sort(files.begin(), files.end());
  return files;
}

TEST_P(DemuxDiscTest, CellFilesJoinedHoldTheBytesFfmpegCopiesOut) {
  testing::ScratchFolder project;
  DemuxRun run(project.path());
  ASSERT_NO_FATAL_FAILURE(Demux(run, 0));
  EXPECT_FALSE(run.failures.Any());
  ASSERT_FALSE(run.trackList.segments.empty());
  // A cell of the test discs starts inside an AC-3 frame, which the check at
  // registration reports; the first cell starts on a frame.
  for (const std::string& warning : run.log.Warnings()) {
    EXPECT_NE(warning.find(" AC3-file is not correct!"), std::string::npos) << warning;
    EXPECT_EQ(warning.find("c001_8"), std::string::npos) << warning;
  }
  for (const testing::RecordingTrackList::Segment& segment : run.trackList.segments) {
    SCOPED_TRACE(segment.baseName.string());
    EXPECT_NE(segment.baseName.filename().string().find('c'), std::string::npos);
    // The .times file: 8-byte entries, each the length of one of the
    // cell's VOBUs as its navigation pack gives it, and the segment's
    // CellID.
    const std::set<std::uint32_t> lengths = VobuLengths(Vobs(), segment.cellId);
    fs::path times = run.project / segment.baseName;
    times += ".m2v.times";
    const std::vector<std::uint8_t> bytes = testing::ReadWholeFile(times);
    ASSERT_FALSE(bytes.empty());
    ASSERT_EQ(bytes.size() % 8, 0u);
    for (std::size_t at = 0; at < bytes.size(); at += 8) {
      const TTimeCode length{bytes[at], bytes[at + 1], bytes[at + 2], bytes[at + 3]};
      EXPECT_TRUE(lengths.contains(PackTimeCode(length)))
          << int{length.Seconds} << "s " << int{length.Frames} << "f";
      const std::uint32_t cell = bytes[at + 4] | bytes[at + 5] << 8 | bytes[at + 6] << 16 |
                                 static_cast<std::uint32_t>(bytes[at + 7]) << 24;
      EXPECT_EQ(cell, static_cast<std::uint32_t>(segment.cellId));
    }
  }
  ExpectStreamsAsFfmpegCopiesThem(run, Vobs());
}

TEST_P(DemuxDiscTest, AMultiCellVobIdInVobIdModeGivesOneFileSetWithTheSameBytes) {
  testing::ScratchFolder project;
  DemuxRun run(project.path());
  ASSERT_NO_FATAL_FAILURE(Demux(run, 1));
  EXPECT_FALSE(run.failures.Any());
  EXPECT_TRUE(run.log.Warnings().empty()) << ::testing::PrintToString(run.log.Warnings());
  ASSERT_FALSE(run.trackList.segments.empty());
  const std::shared_ptr<const TVobScaut> scanner =
      run.scanners.Find(GetParam().entry, VobDomain::Titles);
  ASSERT_NE(scanner, nullptr);
  std::size_t mostCells = 0;
  for (const testing::RecordingTrackList::Segment& segment : run.trackList.segments) {
    const std::size_t cells = scanner->CellCountOf(static_cast<std::uint32_t>(segment.vobId));
    mostCells = std::max(mostCells, cells);
    char part[16];
    std::snprintf(part, sizeof part, cells >= 2 ? "v%03dx%03zu" : "v%03dc001", segment.vobId,
                  cells);
    EXPECT_NE(segment.baseName.filename().string().find(part), std::string::npos)
        << segment.baseName;
    // One scene per cell, the first at the start of the VobID.
    ASSERT_EQ(segment.scenes.size(), cells);
    EXPECT_EQ(segment.scenes.front().StartTime, TTimeCode{});
  }
  // Every test title set has a title of several cells in one VobID.
  EXPECT_GE(mostCells, 2u);
  ExpectStreamsAsFfmpegCopiesThem(run, Vobs());
}

// The title set number as folder and file names write it.
std::string TitleSetDigits(int titleSet) {
  char digits[4];
  std::snprintf(digits, sizeof digits, "%02d", titleSet);
  return digits;
}

TEST_P(DemuxDiscTest, TheProjectTreeFollowsTheOutputNames) {
  testing::ScratchFolder project;
  DemuxRun run(project.path());
  ASSERT_NO_FATAL_FAILURE(Demux(run, 1));
  const std::string set = TitleSetDigits(GetParam().entry);
  // Subpicture streams are written whole, with their index, since the
  // default TitleMakeSup converts them after the pass. A video's analysis
  // cache is written beside it while it grows; the run's cleanup removes it
  // with the time index.
  const std::regex name("VTS_" + set + "/Titles/t" + set +
                        "_v[0-9]{3}[cx][0-9]{3}"
                        "(\\.m2v|\\.m2v\\.times|\\.m2v\\.vnf|\\.dat|"
                        "_[0-9a-f]{2}\\.(ac3|dts|mpa|pcm|sup))");
  const std::vector<std::string> files = ProjectTree(project.path());
  ASSERT_FALSE(files.empty());
  for (const std::string& file : files) {
    EXPECT_TRUE(std::regex_match(file, name)) << file;
  }
  EXPECT_EQ(std::count_if(files.begin(), files.end(),
                          [](const std::string& file) { return file.ends_with(".m2v"); }),
            static_cast<long>(run.items.videos.size()));
}

TEST_P(DemuxDiscTest, EverySubtitleUnitIsIndexedWhereItStarts) {
  testing::ScratchFolder project;
  DemuxRun run(project.path());
  ASSERT_NO_FATAL_FAILURE(Demux(run, 1));
  const std::string set = TitleSetDigits(GetParam().entry);
  // A title set without subtitles has neither file.
  const std::vector<std::string> tree = ProjectTree(project.path());
  EXPECT_EQ(run.subpictureIndex.Files().empty(),
            std::none_of(tree.begin(), tree.end(),
                         [](const std::string& file) { return file.ends_with(".sup"); }));
  for (const fs::path& dat : run.subpictureIndex.Files()) {
    SCOPED_TRACE(dat.string());
    const std::vector<std::uint8_t> bytes = testing::ReadWholeFile(dat);
    ASSERT_FALSE(bytes.empty());
    ASSERT_EQ(bytes.size() % SubpictureIndexRecord::kSize, 0u);
    // Per stream: the units one after the other, each record at the start
    // of its unit, whose first two bytes give the unit's size.
    std::map<std::uint32_t, std::uint64_t> nextOffset;
    for (std::size_t at = 0; at < bytes.size(); at += SubpictureIndexRecord::kSize) {
      std::array<std::uint8_t, SubpictureIndexRecord::kSize> raw{};
      std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(at), raw.size(), raw.begin());
      const SubpictureIndexRecord record = SubpictureIndexRecord::Decode(raw);
      // The unit's bitmap goes to its per-stream folder below the folder of
      // its VobID, which the title set's subfolder list names.
      const fs::path folder = run.subpictureIndex.Text(record.folderHandle);
      const std::string vobIdFolder = folder.parent_path().filename().string();
      EXPECT_EQ(folder.parent_path().parent_path(), dat.parent_path());
      char vobId[8];
      std::snprintf(vobId, sizeof vobId, "_v%03u", record.vobId);
      EXPECT_TRUE(vobIdFolder.starts_with("t" + set + vobId)) << vobIdFolder;
      EXPECT_EQ(run.subpictureIndex.Text(record.nameHandle), vobIdFolder + "s");
      EXPECT_TRUE(run.subfolders.Holds(vobIdFolder + "s")) << vobIdFolder;
      ASSERT_GE(record.streamId, 0x20u);
      ASSERT_LE(record.streamId, 0x3Fu);
      EXPECT_EQ(record.domain, VobDomain::Titles);
      EXPECT_EQ(record.titleSetFromName, static_cast<std::uint32_t>(GetParam().entry));
      char suffix[16];
      std::snprintf(suffix, sizeof suffix, "_%02x.sup", record.streamId);
      fs::path sup = dat;
      sup.replace_extension();
      sup += suffix;
      const std::vector<std::uint8_t> units = testing::ReadWholeFile(sup);
      EXPECT_EQ(record.supOffset, nextOffset[record.streamId]);
      ASSERT_LT(record.supOffset + 1, units.size());
      const std::uint32_t unitSize = units[record.supOffset] << 8 | units[record.supOffset + 1];
      nextOffset[record.streamId] = record.supOffset + unitSize;
      EXPECT_LE(nextOffset[record.streamId], units.size());
    }
  }
}

TEST(DemuxMenuDiscTest, MenusGiveUnitFilesAndOneHighlightPerCellAndTime) {
  const double savedRate = DefaultFrameRate();
  const fs::path disc = testing::TestDiscFolder("pal_4x3");
  testing::ScratchFolder project;
  DemuxRun run(project.path());
  testing::RecordingLog loadLog;
  IfoLoadResult loaded = LoadIfoSet(disc / "VIDEO_TS.IFO", loadLog);
  ASSERT_TRUE(loaded.recognised);
  SetDefaultFrameRate(loaded.frameRate.value_or(25.0));
  run.ifo = std::move(loaded.set);
  for (std::size_t entry = 0; entry < run.ifo.Count(); ++entry) {
    DemuxContext context = run.Context();
    TIFOData engine(context, entry, VobDomain::Menus);
    engine.DemuxMenus();
  }
  SetDefaultFrameRate(savedRate);

  EXPECT_FALSE(run.failures.Any());
  EXPECT_TRUE(run.log.Warnings().empty()) << ::testing::PrintToString(run.log.Warnings());
  EXPECT_FALSE(run.items.videos.empty());
  // The menus carry buttons: highlights are met, each (VobID, CellID, start,
  // end) once although every VOBU of a menu cell repeats it.
  ASSERT_FALSE(run.trackList.highlights.empty());
  std::set<std::tuple<int, int, int, std::uint32_t, std::uint32_t>> keys;
  const auto ptm = [](std::span<const std::uint8_t, 4> field) {
    return std::uint32_t{field[0]} << 24 | field[1] << 16 | field[2] << 8 | field[3];
  };
  for (const HighlightSource& highlight : run.trackList.highlights) {
    EXPECT_EQ(highlight.file.extension(), ".hlt2");
    EXPECT_TRUE(highlight.palRate);
    EXPECT_TRUE(
        keys.insert({highlight.entryIndex, highlight.vobId, highlight.cellId,
                     ptm(highlight.nav.HighlightStartPtm()), ptm(highlight.nav.HighlightEndPtm())})
            .second);
  }
  // Every subpicture unit got a file of its own, named after its counter.
  ASSERT_FALSE(run.trackList.units.empty());
  for (const SubpictureUnitFile& unit : run.trackList.units) {
    EXPECT_TRUE(fs::exists(unit.file)) << unit.file;
    EXPECT_GT(fs::file_size(unit.file), 4u) << unit.file;
    EXPECT_EQ(unit.file.extension(), ".sup");
    EXPECT_EQ(unit.domain, VobDomain::Menus);
  }
}

INSTANTIATE_TEST_SUITE_P(IntactDiscs, DemuxDiscTest,
                         ::testing::Values(DiscTitleSet{"pal_4x3", 1}, DiscTitleSet{"ntsc_16x9", 1},
                                           DiscTitleSet{"ntsc_16x9", 2}),
                         [](const ::testing::TestParamInfo<DiscTitleSet>& param) {
                           return std::string(param.param.disc) + "_vts" +
                                  std::to_string(param.param.entry);
                         });

}  // namespace
}  // namespace tarvella

// SPDX-License-Identifier: GPL-2.0-or-later
// Conversions of the angles disc, whose writer kept the exact elementary
// streams it put into each angle and each interleaved VobID (truth/ beside
// VIDEO_TS, described by truth/layout.json). Whatever the mode, the files of
// a VobID joined in cell order must be those streams byte for byte.

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/cli/convert_command.h"
#include "app/cli/exit_status.h"
#include "app/cli/scan_command.h"
#include "dvdread_angle_blocks.h"
#include "engine/domain_demux.h"
#include "engine/engine.h"
#include "engine/host_ports.h"
#include "engine/run_data.h"
#include "media/frame_rate.h"
#include "platform/memory_settings_store.h"
#include "report/log_sink.h"
#include "support/config_folder.h"
#include "support/file_text.h"
#include "support/fake_drive_roots.h"
#include "support/recording_host.h"
#include "support/scratch_folder.h"
#include "test_discs.h"
#include "vob/vob_scanner.h"

namespace tarvella::testing {
namespace {

namespace fs = std::filesystem;

// (VobID, extension) -> the bytes of the VobID's title files of that kind,
// joined in the order of their names (cell order).
std::map<std::pair<int, std::string>, std::string> JoinedTitleFiles(const fs::path& titles) {
  static const std::regex kName(R"(t01_v(\d{3})[cx]\d{3}(?:_80)?\.(m2v|ac3))");
  std::map<std::string, fs::path> byName;
  for (const auto& entry : fs::directory_iterator(titles)) {
    byName[entry.path().filename().string()] = entry.path();
  }
  std::map<std::pair<int, std::string>, std::string> joined;
  for (const auto& [name, path] : byName) {
    std::smatch match;
    if (std::regex_match(name, match, kName)) {
      joined[{std::stoi(match[1]), match[2]}] += FileText(path);
    }
  }
  return joined;
}

struct AngleMode {
  const char* name;
  std::vector<std::string> settings;
  // `InsertAngle`: 0 keeps every angle.
  int keptAngle = 0;
};

// Whether a VobID of the layout is written: with an angle kept, an angle
// block keeps that angle alone, or its first when it has fewer angles.
bool Written(const nlohmann::json& block, const nlohmann::json& vob, int keptAngle) {
  const int angle = vob.value("angle", 0);
  if (angle == 0 || keptAngle == 0) {
    return true;
  }
  const int angles = static_cast<int>(block.at("vobs").size());
  return angle == (keptAngle <= angles ? keptAngle : 1);
}

void PrintTo(const AngleMode& mode, std::ostream* out) {
  *out << mode.name;
}

// The demultiplexer's line for an angle it meets.
std::string AngleLine(int vobId, int angle, bool written, int keptAngle, int angles) {
  const std::string where = "VOB ID: " + std::to_string(vobId) + " - CELL ID: 1";
  if (!written) {
    return "Leaving out VOB Angle Stream " + std::to_string(angle) + ": " + where +
           " (keeping angle " + std::to_string(keptAngle <= angles ? keptAngle : 1) + ")";
  }
  return angle == 1 ? "Demuxing VOB Main Stream :" + where
                    : "Demuxing VOB Angle Stream " + std::to_string(angle) + ": " + where;
}

class AngleDiscTest : public ::testing::TestWithParam<AngleMode> {
 protected:
  ConfigFolder config_;
  RuntimeFolder runtime_;
  ScratchFolder out_;
};

TEST_P(AngleDiscTest, EveryKeptAngleAndInterleavedVobIdGetsExactlyItsOwnStreams) {
  const fs::path disc = TestDiscFolder("angles");
  const fs::path project = out_.path() / "project";
  std::ostringstream log;
  std::ostringstream err;
  const int status = RunConvert({.source = disc,
                                 .destination = project,
                                 .settings = GetParam().settings,
                                 .jsonLog = out_.path() / "project.jsonl"},
                                log, err);
  ASSERT_EQ(status, kExitSuccess) << err.str();
  // Interleaved cells meet their segments again by design: no damage.
  EXPECT_EQ(err.str().find("met again"), std::string::npos) << err.str();
  std::istringstream records(FileText(out_.path() / "project.jsonl"));
  std::string last;
  std::vector<std::string> angleLines;
  for (std::string line; std::getline(records, line);) {
    last = line;
    const std::string text = nlohmann::json::parse(line).value("text", "");
    if (text.starts_with("Demuxing VOB ") || text.starts_with("Leaving out VOB ")) {
      angleLines.push_back(text);
    }
  }
  EXPECT_FALSE(nlohmann::json::parse(last).at("result").at("sourceDamaged").get<bool>());

  const fs::path truth = disc.parent_path() / "truth";
  const nlohmann::json layout = nlohmann::json::parse(FileText(truth / "layout.json"));
  const auto joined = JoinedTitleFiles(project / "VTS_01" / "Titles");
  int vobs = 0;
  std::vector<std::string> expectedAngleLines;
  for (const nlohmann::json& title : layout.at("titles")) {
    for (const nlohmann::json& block : title.at("blocks")) {
      for (const nlohmann::json& vob : block.at("vobs")) {
        const int vobId = vob.at("vob_id");
        const std::string name = vob.at("truth");
        const bool written = Written(block, vob, GetParam().keptAngle);
        if (const int angle = vob.value("angle", 0); angle > 0) {
          expectedAngleLines.push_back(AngleLine(vobId, angle, written, GetParam().keptAngle,
                                                 static_cast<int>(block.at("vobs").size())));
        }
        if (!written) {
          EXPECT_EQ(joined.count({vobId, "m2v"}) + joined.count({vobId, "ac3"}), 0u)
              << "VobID " << vobId << " is an angle that is not kept";
          continue;
        }
        ++vobs;
        for (const std::string extension : {"m2v", "ac3"}) {
          SCOPED_TRACE(name + "." + extension);
          const auto found = joined.find({vobId, extension});
          ASSERT_NE(found, joined.end()) << "no file of VobID " << vobId;
          EXPECT_TRUE(found->second == FileText(truth / (name + "." + extension)))
              << "VobID " << vobId << ": " << found->second.size() << " bytes";
        }
      }
    }
  }
  EXPECT_EQ(joined.size(), 2u * static_cast<std::size_t>(vobs));
  // Each angle is logged once, when the pass first meets it.
  EXPECT_EQ(angleLines, expectedAngleLines);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, AngleDiscTest,
    ::testing::Values(AngleMode{"VobId", {"TitleMode=1"}}, AngleMode{"CellId", {"TitleMode=0"}},
                      AngleMode{"Pts", {"TitleMode=4"}}, AngleMode{"Main", {"TitleMode=2"}},
                      AngleMode{"VobIdKeepingAngle2", {"TitleMode=1", "InsertAngle=2"}, 2},
                      AngleMode{"CellIdKeepingAngle3", {"TitleMode=0", "InsertAngle=3"}, 3}),
    [](const ::testing::TestParamInfo<AngleMode>& param) { return param.param.name; });

// The title tracks a run makes of the disc: one per written VobID, each
// with the scenes of its own cells; an angle that is not kept has none. The
// scenes of an angle are as seamless as its block, unless `AngleType` says
// otherwise.
TEST(AngleDiscTrackTest, EveryWrittenVobIdIsATrackOfItsOwnCells) {
  struct Case {
    int keptAngle;
    int angleType;
  };
  for (const auto [keptAngle, angleType] : {Case{0, 0}, Case{2, 2}, Case{0, 1}}) {
    SCOPED_TRACE("InsertAngle " + std::to_string(keptAngle) + ", AngleType " +
                 std::to_string(angleType));
    ScratchFolder scratch;
    RecordingHost host;
    MemorySettingsStore store;
    FakeDriveRoots roots;
    Engine engine{host, store, roots, {}};
    RunData run{engine.Log(), DataItemContext{.frameRate = DefaultFrameRate(), .dropFrame = false}};
    const fs::path videoTs = TestDiscFolder("angles");
    engine.LoadSettings();
    ASSERT_TRUE(engine.OpenDisc(videoTs / "VIDEO_TS.IFO"));
    engine.Settings().SetFolder = 0;
    engine.Settings().LastOpenProjectPath = scratch.path().string();
    engine.Settings().TitleMode = 1;
    engine.Settings().InsertAngle = keptAngle;
    engine.Settings().AngleType = angleType;
    ASSERT_TRUE(DemuxDomain(engine, run, 1, VobDomain::Titles));

    const nlohmann::json layout =
        nlohmann::json::parse(FileText(videoTs.parent_path() / "truth" / "layout.json"));
    std::size_t written = 0;
    for (const nlohmann::json& title : layout.at("titles")) {
      for (const nlohmann::json& block : title.at("blocks")) {
        for (const nlohmann::json& vob : block.at("vobs")) {
          const int vobId = vob.at("vob_id");
          std::vector<int> cells;
          for (const nlohmann::json& cell : vob.at("cells")) {
            cells.push_back(cell.at("cell_id"));
          }
          // Interleaved VobIDs keep all their cells in one file, named for
          // their cell count.
          const std::string name =
              fmt::format("t01_v{:03}{}{:03}-t", vobId, cells.size() > 1 ? 'x' : 'c', cells.size());
          const Track* track = run.tracks.Find(name);
          if (!Written(block, vob, keptAngle)) {
            EXPECT_EQ(track, nullptr) << name;
            continue;
          }
          ++written;
          ASSERT_NE(track, nullptr) << name;
          EXPECT_EQ(track->vobId, vobId);
          const bool seamlessAngle =
              angleType == 0 ? block.at("kind") == "seamless angle block" : angleType == 1;
          std::vector<int> sceneCells;
          for (const TrackScene& scene : track->scenes) {
            EXPECT_EQ(scene.vobId, vobId) << scene.name;
            if (vob.value("angle", 0) > 0) {
              EXPECT_EQ(scene.seamless, seamlessAngle) << scene.name;
            }
            sceneCells.push_back(scene.cellId);
          }
          EXPECT_EQ(sceneCells, cells) << name;
        }
      }
    }
    std::size_t titleTracks = 0;
    for (const Track& track : run.tracks.Tracks()) {
      titleTracks += track.domain == VobDomain::Titles ? 1 : 0;
    }
    EXPECT_EQ(titleTracks, written);
  }
}

// `scan --json` reports the angle blocks that the program chains and the
// navigation packs describe, and gives each cell its angle.
TEST(AngleDiscScanTest, JsonReportsTheAngleBlocksLibdvdreadReads) {
  const fs::path videoTs = TestDiscFolder("angles");
  const std::vector<AngleBlockVob> expected = ReadAngleBlocksWithLibdvdread(videoTs, 1);
  ASSERT_FALSE(expected.empty());
  std::ostringstream out;
  std::ostringstream err;
  ASSERT_EQ(RunScan({.source = videoTs, .json = true}, out, err), kExitSuccess) << err.str();
  const nlohmann::json report = nlohmann::json::parse(out.str());
  std::vector<AngleBlockVob> reported;
  int titleDomains = 0;
  for (const nlohmann::json& domain : report.at("domains")) {
    if (domain.at("domain") != "titles") {
      continue;
    }
    ++titleDomains;
    for (const nlohmann::json& angle : domain.at("angles")) {
      reported.push_back({angle.at("vobId"), angle.at("angle"), angle.at("seamless")});
    }
    for (const nlohmann::json& cell : domain.at("cells")) {
      const auto block = std::find_if(expected.begin(), expected.end(), [&](const auto& vob) {
        return vob.vobId == cell.at("vobId").get<int>();
      });
      EXPECT_EQ(cell.at("angle"), block == expected.end() ? 0 : block->angle)
          << "VobID " << cell.at("vobId") << " CellID " << cell.at("cellId");
    }
  }
  EXPECT_EQ(titleDomains, 1);
  EXPECT_EQ(reported, expected);
}

struct LoggedLine {
  std::string text;
  Colour colour;
};

// The scanner's line per cell. Interleaved units make the cells of a VobID
// alternate with those of another: each cell is counted every time it comes
// back, and the lines of interleaved and angle VobIDs take the interleaving
// colour. With `AngleType` 2 the lines show the seamless flags as the
// navigation packs give them; only the map answers "not seamless".
TEST(AngleDiscScanTest, CellLinesShowInterleavingAndTheFlagsAsFound) {
  struct RecordingLog final : LogSink {
    std::map<std::pair<int, int>, LoggedLine> cellLines;
    void LogMessage(LogCategory, std::string_view text, Colour colour) override {
      static const std::regex kCellLine(R"(VobID: (\d{3}),  CellID: (\d{3}),.*)");
      std::match_results<std::string_view::const_iterator> match;
      if (std::regex_match(text.begin(), text.end(), match, kCellLine)) {
        cellLines[{std::stoi(match[1]), std::stoi(match[2])}] = {std::string(text), colour};
      }
    }
  } log;
  VobScanOptions options;
  options.angleType = VobMap::kAngleTypeNonSeamless;
  TVobScaut scanner(TestDiscFolder("angles") / "VTS_01_1.VOB");
  RecordingHost host;
  HostProgress progress(host);
  scanner.Scan(options, log, progress);
  ASSERT_TRUE(scanner.MapPrepared());

  struct Expected {
    int vobId;
    int cellId;
    // The cell alternates with another: its Interleaving count is above 1;
    // otherwise it is 0.
    bool alternates;
    const char* angleAndFlag;
  };
  const Expected expected[] = {
      {1, 1, true, "Angle: 1,  LBA: 000000,  Angle Seamless: Yes"},
      {3, 1, true, "Angle: 3,  LBA: 000392,  Angle Seamless: Yes"},
      {4, 1, false, "Angle: 1,  LBA: 001190,  Angle Seamless: No"},
      {5, 1, false, "Angle: 2,  LBA: 001582,  Angle Seamless: No"},
      {6, 1, true, "Angle: 0"},
      {6, 2, true, "Angle: 0"},
      {7, 1, true, "Angle: 0"},
      {7, 2, true, "Angle: 0"},
      {8, 1, false, "Angle: 0"},
      {10, 1, true, "Angle: 2,  LBA: 003148,  Angle Seamless: Yes"},
  };
  for (const Expected& cell : expected) {
    SCOPED_TRACE("VobID " + std::to_string(cell.vobId) + " CellID " + std::to_string(cell.cellId));
    const auto found = log.cellLines.find({cell.vobId, cell.cellId});
    ASSERT_NE(found, log.cellLines.end());
    const std::string& text = found->second.text;
    const int interleaving = std::stoi(text.substr(text.find("Interleaving: ") + 14));
    EXPECT_EQ(interleaving > 1, cell.alternates) << text;
    EXPECT_EQ(interleaving == 0, !cell.alternates) << text;
    EXPECT_NE(text.find(cell.angleAndFlag), std::string::npos) << text;
    const bool special = cell.alternates || std::string(cell.angleAndFlag) != "Angle: 0";
    EXPECT_EQ(found->second.colour, special ? options.interleavingColour : options.scannerColour)
        << text;
  }
  for (const std::uint32_t vobId : {1u, 2u, 3u, 4u, 5u, 9u, 10u}) {
    EXPECT_GT(scanner.Map().AngleOf(vobId), 0u) << vobId;
    EXPECT_FALSE(scanner.Map().AngleSeamlessOf(vobId)) << vobId;
  }
}

}  // namespace
}  // namespace tarvella::testing

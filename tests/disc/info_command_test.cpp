// SPDX-License-Identifier: GPL-2.0-or-later
// `tarvella info` and the engine's disc opening on the authored test discs:
// what the command prints must be what libdvdread reads.

#include "app/cli/info_command.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <string>

#include "dvdread_summary.h"
#include "engine/engine.h"
#include "platform/memory_settings_store.h"
#include "support/fake_drive_roots.h"
#include "support/recording_host.h"
#include "support/scratch_folder.h"
#include "test_discs.h"

namespace tarvella::testing {
namespace {

using nlohmann::json;

// One run of the info command: its exit status and the text it wrote to standard output and
// standard error.
struct InfoRun {
  int status = 0;
  std::string out;
  std::string err;
};

// "HH:MM:SS.FF" at the disc's rate, in seconds.
double SecondsOf(const std::string& timeCode, double rate) {
  int hours = 0;
  int minutes = 0;
  int seconds = 0;
  int frames = 0;
  // sscanf returns the number of fields matched, so anything short of four fails, and the fields
  // it did not read stay zero.
  EXPECT_EQ(std::sscanf(timeCode.c_str(), "%d:%d:%d.%d", &hours, &minutes, &seconds, &frames), 4)
      << timeCode;
  // Frames are a fraction of a second at the rate: "00:00:00.20" at 25 gives 20 / 25 = 0.8
  // seconds.
  return hours * 3600.0 + minutes * 60.0 + seconds + frames / rate;
}

InfoRun RunInfoOn(const std::filesystem::path& source, bool asJson) {
  std::ostringstream out;
  std::ostringstream err;
  // Both streams are captured in memory, so a test can inspect the report and the log separately.
  const int status = RunInfo({.source = source, .json = asJson}, out, err);
  return {status, out.str(), err.str()};
}

// The log lines of a run that carry the warning letter.
long WarningLines(const std::string& err) {
  std::istringstream lines(err);
  long count = 0;
  for (std::string line; std::getline(lines, line);) {
    // Only lines that begin with "W" followed by a space count; a line such as "Warning ..." does
    // not.
    count += line.starts_with("W ") ? 1 : 0;
  }
  return count;
}

// Rebuilds the summary from the JSON report so it can be compared with libdvdread's reading; at()
// throws on any absent key, so a missing field fails the test rather than defaulting.
DiscSummary SummaryOfInfoJson(const json& report) {
  DiscSummary disc;
  for (const json& t : report.at("titles")) {
    TitleSummary title;
    title.number = t.at("number");
    title.titleSet = t.at("titleSet");
    title.titleInSet = t.at("titleInSet");
    title.chapters = t.at("chapters");
    title.angles = t.at("angles");
    for (const json& p : t.at("pgcs")) {
      // The cells are filled in below.
      PgcSummary pgc{p.at("number"), p.at("playbackTime"), {}};
      for (const json& c : p.at("cells")) {
        pgc.cells.push_back({c.at("vobId"), c.at("cellId"), c.at("firstSector"), c.at("lastSector"),
                             c.at("playbackTime")});
      }
      title.pgcs.push_back(std::move(pgc));
    }
    for (const json& a : t.at("audio")) {
      title.audio.push_back({a.at("format"), a.at("language"), a.at("channels")});
    }
    for (const json& s : t.at("subpictures")) {
      title.subpictureLanguages.push_back(s.at("language"));
    }
    disc.titles.push_back(std::move(title));
  }
  return disc;
}

class InfoOnIntactDiscTest : public ::testing::TestWithParam<const char*> {};

TEST_P(InfoOnIntactDiscTest, JsonListsWhatLibdvdreadReads) {
  const std::filesystem::path videoTs = TestDiscFolder(GetParam());
  // The disc's own folder stands for its VIDEO_TS folder.
  const InfoRun run = RunInfoOn(videoTs.parent_path(), true);
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(WarningLines(run.err), 0) << run.err;

  const json report = json::parse(run.out);
  EXPECT_EQ(report.at("schemaVersion"), 1);
  // The whole navigation model, read back from the JSON, must equal what libdvdread reads from the
  // same VIDEO_TS folder.
  EXPECT_EQ(SummaryOfInfoJson(report), ReadWithLibdvdread(videoTs));
  // Entries hold the VMG plus each title set, so one title set gives two entries.
  EXPECT_EQ(report.at("entries").size(), report.at("titleSets").get<std::size_t>() + 1);
  // The time codes agree with libdvdread's; their seconds must say the same.
  const double rate = report.at("frameRate");
  for (const json& title : report.at("titles")) {
    for (const json& pgc : title.at("pgcs")) {
      // Half a millisecond leaves room for rounding only, far below one frame, which lasts 40 ms
      // at 25.
      EXPECT_NEAR(pgc.at("durationSeconds"), SecondsOf(pgc.at("playbackTime"), rate), 0.0005);
      for (const json& cell : pgc.at("cells")) {
        EXPECT_NEAR(cell.at("durationSeconds"), SecondsOf(cell.at("playbackTime"), rate), 0.0005);
      }
    }
  }
}

// The sample size of LPCM streams as the fixture authored them; the other
// formats have none, whatever their quantization code holds.
TEST(InfoCommandTest, OnlyLpcmStreamsHaveBitsPerSample) {
  struct Case {
    const char* disc;
    std::vector<json> bits;
  };
  // The expected values are JSON so that null can be expected; the vector comparison also fixes
  // the number of audio streams in the first title at two.
  for (const Case& test : {Case{"audio_formats", {24, 20}}, Case{"pal_4x3", {nullptr, nullptr}}}) {
    SCOPED_TRACE(test.disc);
    const InfoRun run = RunInfoOn(TestDiscFolder(test.disc), true);
    ASSERT_EQ(run.status, 0) << run.err;
    const json report = json::parse(run.out);
    std::vector<json> bits;
    // Only the first title's streams are checked.
    for (const json& audio : report.at("titles").at(0).at("audio")) {
      bits.push_back(audio.at("bitsPerSample"));
    }
    EXPECT_EQ(bits, test.bits);
  }
}

// Each of these intact discs runs the JSON comparison above.
INSTANTIATE_TEST_SUITE_P(Discs, InfoOnIntactDiscTest,
                         ::testing::Values("pal_4x3", "ntsc_16x9", "angles"));

TEST(InfoCommandTest, TextListsStreamsPgcsAndCells) {
  const InfoRun run = RunInfoOn(TestDiscFolder("pal_4x3"), false);
  ASSERT_EQ(run.status, 0) << run.err;
  // Each string is a substring search, so order is not checked, but padding and column widths are
  // part of the match.
  for (const char* expected : {
           "Frame rate: 25\n",
           "  Title audio 2: German          (MPEG1  DRC)    2ch    48 Kbps    20 bps    \n",
           "  Title PGC 1 (title 1, entry): 00:00:06.00, 3 programs, 4 cells\n",
           "    Cell 4: VobID 1, CellID 4, sectors 953-1107, 00:00:00.20, still time 0",
           "      Cell 1: VobID 1, CellID 1, sectors 0-81, 00:00:01.00, still time 255",
       }) {
    EXPECT_NE(run.out.find(expected), std::string::npos) << "missing: " << expected;
  }
  // The status line goes to the error stream, not the report.
  EXPECT_NE(run.err.find("DVD Opened Ok. 1 VTS loaded."), std::string::npos) << run.err;
}

TEST(InfoCommandTest, ATitleSetOpenedOnItsOwnListsItsTitles) {
  // Opening a title set's IFO directly, without VIDEO_TS.IFO.
  const InfoRun run = RunInfoOn(TestDiscFolder("ntsc_16x9") / "VTS_01_0.IFO", true);
  ASSERT_EQ(run.status, 0) << run.err;
  const json report = json::parse(run.out);
  EXPECT_EQ(report.at("frameRate"), 29.97);
  // Without the VMG the report counts no title sets, yet it lists the title set's two titles from
  // a single VTS entry.
  EXPECT_EQ(report.at("titleSets"), 0);
  ASSERT_EQ(report.at("entries").size(), 1u);
  EXPECT_EQ(report.at("entries")[0].at("kind"), "VTS");
  ASSERT_EQ(report.at("titles").size(), 2u);
  EXPECT_EQ(report.at("titles")[1].at("pgcs")[0].at("playbackTime"), "00:00:03.00");
  EXPECT_NE(run.err.find("DVD Opened Ok. 0 VTS loaded."), std::string::npos) << run.err;
}

struct DamagedCase {
  const char* disc;
  long warnings;
  // The fields below give, for each damaged disc, what info must still report: its warning lines,
  // title set 1's PGC count, and title set 1's state.
  std::size_t titleSetPgcs;  // title PGCs read for title set 1
  const char* state;         // of title set 1
};

class InfoOnDamagedDiscTest : public ::testing::TestWithParam<DamagedCase> {};

TEST_P(InfoOnDamagedDiscTest, LoadsWhatIsThereAndWarns) {
  const DamagedCase& test = GetParam();
  const InfoRun run = RunInfoOn(TestDiscFolder(test.disc), true);
  // A damaged disc still exits with status 0; the damage shows only in the warnings and the title
  // set's state.
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(WarningLines(run.err), test.warnings) << run.err;
  const json report = json::parse(run.out);
  // Entry 0 is the VMG and entry 1 is title set 1.
  ASSERT_EQ(report.at("entries").size(), 2u);
  EXPECT_EQ(report.at("entries")[1].at("titlePgcs").size(), test.titleSetPgcs);
  EXPECT_EQ(report.at("entries")[1].at("state"), test.state);
}

INSTANTIATE_TEST_SUITE_P(Discs, InfoOnDamagedDiscTest,
                         ::testing::Values(DamagedCase{"damaged_ifo", 1, 1, "fromBackup"},
                                           DamagedCase{"damaged_ifo_and_bup", 2, 0, "damaged"},
                                           DamagedCase{"damaged_vob", 0, 1, "intact"}));

// Empty IFO and BUP files of the only title set: nothing is made up for it
// (its attributes are null, not MPEG-1 NTSC 720x480), and the PAL menus of
// the VMG keep the disc PAL in the log and the report alike.
TEST(InfoCommandTest, ATitleSetWithEmptyIfoAndBackupHasUnknownAttributes) {
  ScratchFolder folder;
  std::filesystem::copy(TestDiscFolder("pal_4x3"), folder.path());
  // Both copies are truncated, so the title set has no readable IFO at all.
  std::filesystem::resize_file(folder.path() / "VTS_01_0.IFO", 0);
  std::filesystem::resize_file(folder.path() / "VTS_01_0.BUP", 0);

  const InfoRun run = RunInfoOn(folder.path(), true);
  ASSERT_EQ(run.status, 0) << run.err;
  const json report = json::parse(run.out);
  // The rate still comes out as PAL's 25, taken from the VMG.
  EXPECT_EQ(report.at("frameRate"), 25);
  EXPECT_NE(run.err.find("DVD-Video Format: PAL"), std::string::npos) << run.err;
  const json& titleSet = report.at("entries").at(1);
  EXPECT_EQ(titleSet.at("state"), "damaged");
  EXPECT_TRUE(titleSet.at("menuStreams").is_null());
  // Unknown attributes are null in the report rather than defaults.
  EXPECT_TRUE(report.at("titles").at(0).at("audio").is_null());
  // The broken title set is still counted.
  EXPECT_EQ(report.at("titleSets"), 1);
}

TEST(InfoCommandTest, SomethingThatIsNoDiscFails) {
  // A path that does not exist exits with status 1.
  const InfoRun missing = RunInfoOn(TestDiscFolder("no_such_disc"), false);
  EXPECT_EQ(missing.status, 1);
  EXPECT_NE(missing.err.find("neither an IFO file nor a folder with VIDEO_TS.IFO"),
            std::string::npos);

  const std::filesystem::path vobFile = TestDiscFolder("pal_4x3") / "VTS_01_1.VOB";
  const InfoRun vob = RunInfoOn(vobFile, false);
  EXPECT_EQ(vob.status, 1);
  // One line that names the file.
  EXPECT_TRUE(vob.err.ends_with("tarvella: " + vobFile.string() +
                                " is neither an IFO file nor a DVD-Video image or drive whose "
                                "file system can be read\n"))
      << vob.err;
  // Only the lowercase program prefix names the program; the capitalised name appears nowhere on
  // the error stream.
  EXPECT_EQ(vob.err.find("Tarvella"), std::string::npos) << vob.err;
  EXPECT_TRUE(vob.out.empty());

  // With --json the error is the report, and the status stays.
  const InfoRun asJson = RunInfoOn(vobFile, true);
  EXPECT_EQ(asJson.status, 1);
  // The error object holds the failing path and the same exit status as the process.
  const json error = json::parse(asJson.out).at("error");
  EXPECT_EQ(error.at("path"), vobFile.string());
  EXPECT_EQ(error.at("exitStatus"), 1);
}

// A folder named in an 8-bit code page: the report is still one JSON object,
// the bytes that are not UTF-8 replaced.
TEST(InfoCommandTest, AFolderNameThatIsNotUtf8StillGivesJson) {
  ScratchFolder folder;
  // A byte that is not valid UTF-8 on its own.
  const std::filesystem::path disc = folder.path() / "caf\xE9";
  std::filesystem::create_directory(disc);
  std::filesystem::copy(TestDiscFolder("pal_4x3"), disc);
  const InfoRun run = RunInfoOn(disc, true);
  ASSERT_EQ(run.status, 0) << run.err;
  const json report = json::parse(run.out);
  // EF BF BD is the UTF-8 form of the replacement character U+FFFD, which stands in place of the
  // folder name's invalid byte.
  EXPECT_TRUE(report.at("entries").at(0).at("file").get<std::string>().find("caf\xEF\xBF\xBD/") !=
              std::string::npos);
}

TEST(EngineOnDiscTest, OpeningADiscShowsItAndChoosesTheDestination) {
  RecordingHost host;
  MemorySettingsStore store;
  FakeDriveRoots roots;
  // These are fake drive roots with their free space; with SetFolder at 1, the project folder goes
  // under the larger root, named after the disc folder.
  roots.roots = {{"/small/", 10'000'000'000}, {"/large/", 90'000'000'000}};
  Engine engine(host, store, roots, {});
  engine.LoadSettings();
  ASSERT_EQ(engine.Settings().SetFolder, 1);

  const std::filesystem::path videoTs = TestDiscFolder("pal_4x3");
  ASSERT_TRUE(engine.OpenDisc(videoTs / "VIDEO_TS.IFO"));

  // The VMG plus the one title set.
  EXPECT_EQ(engine.Ifo().Count(), 2u);
  EXPECT_EQ(engine.DiscPictureSize(), (PictureSize{720, 576}));
  // Appending an empty path gives the folder with a trailing separator, which is the form
  // LastOpenPath must hold.
  EXPECT_EQ(std::filesystem::path(engine.Settings().LastOpenPath), videoTs / "");
  EXPECT_EQ(engine.ProjectFolder(), std::filesystem::path("/large/pal_4x3/"));
  ASSERT_FALSE(host.statuses.empty());
  EXPECT_EQ(host.statuses.back().text, "DVD Opened Ok. 1 VTS loaded.");
  ASSERT_EQ(host.sources.size(), 1u);
  EXPECT_LE(host.sources[0].size(), 31u);  // 28 characters after "..."
  const auto captions = host.LogCaptions();
  // The three leading spaces are part of the caption that is matched.
  EXPECT_TRUE(std::any_of(captions.begin(), captions.end(), [](const std::string& caption) {
    return caption.ends_with("   DVD-Video Format: PAL");
  }));
}

}  // namespace
}  // namespace tarvella::testing

// SPDX-License-Identifier: GPL-2.0-or-later
// `tarvella convert` on the damaged samples of the fixture, each a copy of an
// intact disc with a few bytes changed the way broken and hostile discs are.
// Every run goes in a child process, so that a crash or a hang is the
// failure of its sample: it must end within a time limit, exit 0 when
// something was converted and 1 when the disc cannot be opened, and its
// damage summary must name what is damaged.

#include <fcntl.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/cli/convert_command.h"
#include "app/cli/exit_status.h"
#include "support/config_folder.h"
#include "support/file_text.h"
#include "support/scratch_folder.h"
#include "test_discs.h"

namespace tarvella::testing {
namespace {

namespace fs = std::filesystem;

// A run of a sample takes well under a second, a few in the sanitizer build.
constexpr std::chrono::seconds kTimeLimit{120};

struct ChildRun {
  bool ended = false;  // false: killed at the time limit
  std::optional<int> exitStatus;
  std::optional<int> signal;
  std::string err;
};

// Waits for `child` until the time limit, then kills it.
ChildRun WaitForChild(pid_t child, const fs::path& errFile) {
  ChildRun run;
  if (child < 0) {
    ADD_FAILURE() << "fork failed";
    return run;
  }
  const auto deadline = std::chrono::steady_clock::now() + kTimeLimit;
  int status = 0;
  while (waitpid(child, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(child, SIGKILL);
      waitpid(child, &status, 0);
      return run;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  run.ended = true;
  if (WIFEXITED(status)) {
    run.exitStatus = WEXITSTATUS(status);
  } else if (WIFSIGNALED(status)) {
    run.signal = WTERMSIG(status);
  }
  run.err = FileText(errFile);
  return run;
}

// Runs `tarvella convert` in a child process; what it writes to stderr
// comes back through a file.
ChildRun ConvertInChild(const ConvertOptions& options, const fs::path& errFile) {
  const pid_t child = fork();
  if (child == 0) {
    std::ostringstream out;
    std::ostringstream err;
    const int status = RunConvert(options, out, err);
    std::ofstream(errFile, std::ios::binary) << err.str();
    std::_Exit(status);
  }
  return WaitForChild(child, errFile);
}

std::vector<nlohmann::json> JsonRecords(const fs::path& jsonLog) {
  std::ifstream in(jsonLog);
  std::vector<nlohmann::json> records;
  for (std::string line; std::getline(in, line);) {
    records.push_back(nlohmann::json::parse(line));
  }
  return records;
}

// The stream files and bitmaps of a project by path; the script and the
// subtitle lists name the project folder, so they are left out.
std::map<std::string, std::string> StreamFiles(const fs::path& project) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(project)) {
    const std::string extension = entry.path().extension().string();
    if (entry.is_regular_file() && extension != ".scp" && extension != ".sst") {
      files[fs::relative(entry.path(), project).generic_string()] = FileText(entry.path());
    }
  }
  return files;
}

struct DamagedSample {
  const char* disc;
  int exitStatus;
  // The lines of the damage summary, in order.
  std::vector<std::string> summary;
  // The message a disc that cannot be opened is refused with.
  const char* refusal = nullptr;
  // The stream files are byte for byte those of the intact pal_4x3.
  bool streamsAsIntact = false;
};

void PrintTo(const DamagedSample& sample, std::ostream* out) {
  *out << sample.disc;
}

class DamagedSampleTest : public ::testing::TestWithParam<DamagedSample> {
 protected:
  // The run of `disc` into the project folder `name`, with its JSON log.
  ChildRun Convert(const std::string& disc, const std::string& name) {
    return ConvertInChild({.source = TestDiscFolder(disc),
                           .destination = out_.path() / name,
                           .jsonLog = out_.path() / (name + ".jsonl")},
                          out_.path() / (name + ".err"));
  }

  ConfigFolder config_;
  RuntimeFolder runtime_;
  ScratchFolder out_;
};

TEST_P(DamagedSampleTest, ConvertsWhatItCanAndSaysWhatIsDamaged) {
  const DamagedSample& sample = GetParam();
  const ChildRun run = Convert(sample.disc, "project");
  ASSERT_TRUE(run.ended) << "still running after " << kTimeLimit.count() << " s";
  ASSERT_FALSE(run.signal) << "killed by signal " << *run.signal << "\n" << run.err;
  ASSERT_EQ(run.exitStatus, sample.exitStatus) << run.err;

  const std::vector<nlohmann::json> records = JsonRecords(out_.path() / "project.jsonl");
  ASSERT_FALSE(records.empty());
  if (sample.refusal != nullptr) {
    EXPECT_FALSE(records.back().contains("result"));
    EXPECT_EQ(records.back().at("message").at("text"), sample.refusal);
    return;
  }
  const nlohmann::json& result = records.back().at("result");
  EXPECT_EQ(result.at("exitStatus"), sample.exitStatus);
  EXPECT_EQ(result.at("sourceDamaged").get<bool>(), !sample.summary.empty());
  std::vector<std::string> summary;
  for (const nlohmann::json& item : result.at("damage")) {
    summary.push_back(item.at("text"));
  }
  EXPECT_EQ(summary, sample.summary);

  if (sample.streamsAsIntact) {
    const ChildRun intact = Convert("pal_4x3", "intact");
    ASSERT_EQ(intact.exitStatus, kExitSuccess) << intact.err;
    EXPECT_EQ(StreamFiles(out_.path() / "project"), StreamFiles(out_.path() / "intact"));
  }
}

const std::string kSegments =
    "(VobID 1 CellID 1, VobID 1 CellID 2, VobID 1 CellID 3, VobID 1 CellID 4)";
// Entries read past the end of a cell address table whose count the file
// cannot hold: the bytes of the next table, no cells of the disc.
const std::string kCellsReadPastTheTable =
    "VTS_01_1.VOB: cells the IFO describes were not found in the VOB set (VobID 0 CellID 0, "
    "VobID 0 CellID 1, VobID 0 CellID 2, VobID 0 CellID 3)";

std::string UnitDamage(const std::string& bitmap, const std::string& why) {
  return bitmap + ": its subpicture unit is damaged (" + why +
         "); the bitmap holds what could be decoded.";
}

// Every sample but damaged_vmg still has its menus and most of its title to
// convert, so the run exits 0 and its summary says what was damaged; a VMG
// that cannot be read leaves nothing to convert.
INSTANTIATE_TEST_SUITE_P(
    Samples, DamagedSampleTest,
    ::testing::Values(
        DamagedSample{
            "ifo_tables_past_end",
            kExitSuccess,
            {"VTS_01_0.IFO: table VTS_PGCIT has an invalid offset.",
             "VTS_01_0.IFO: table VTS_C_ADT has an invalid offset.",
             "VTS_01_1.VOB: navigation packs name cells the IFO does not describe " + kSegments}},
        DamagedSample{"ifo_counts_past_tables",
                      kExitSuccess,
                      {"VTS_01_0.IFO: table VTS_PGCIT has an invalid offset.",
                       "VTS_01_0.IFO: table VTS_C_ADT is truncated.", kCellsReadPastTheTable}},
        DamagedSample{
            "ifo_zero_counts",
            kExitSuccess,
            {"VTS_01_0.IFO: table VTS_PGCIT holds no program chain.",
             "VTS_01_0.IFO: table VTS_C_ADT holds no cell.",
             "VTS_01_1.VOB: navigation packs name cells the IFO does not describe " + kSegments}},
        DamagedSample{"ifo_huge_counts",
                      kExitSuccess,
                      {"VIDEO_TS.IFO: table TT_SRPT is truncated.",
                       "VTS_01_0.IFO: table VTS_PGCIT is truncated.",
                       "VTS_01_0.IFO: table VTS_C_ADT is truncated.", kCellsReadPastTheTable}},
        DamagedSample{"ifo_reversed_cell",
                      kExitSuccess,
                      {"VTS_01_0.IFO: table VTS_C_ADT: cells end before they start: VobID 1 "
                       "CellID 2 (sectors 754-425).",
                       "VTS_01_0.IFO: table VTS_PGCIT: cells end before they start: PGC 1 cell 2 "
                       "(sectors 754-425)."}},
        DamagedSample{"ifo_missing_cells",
                      kExitSuccess,
                      {"VTS_01_0.IFO: table VTS_PGCIT: its program chains play cells that "
                       "VTS_C_ADT lacks: VobID 1 CellID 9, VobID 7 CellID 3."}},
        DamagedSample{
            "ifo_too_many_streams",
            kExitSuccess,
            {"VTS_01_0.IFO: the title-set menus announce 9 audio streams; there is room for 8.",
             "VTS_01_0.IFO: the title-set menus announce 33 subpicture streams; there is room "
             "for 28.",
             "VTS_01_0.IFO: the titles announce 65535 audio streams; there is room for 8.",
             "VTS_01_0.IFO: the titles announce 65535 subpicture streams; there is room for 32."},
            nullptr,
            true},
        DamagedSample{"damaged_vmg", kExitFailure, {}, "Can not recognize IFO-file type."},
        // The scan falls back to reading sector by sector where an end
        // address leads astray, and nothing else follows these pointers:
        // nothing is lost, so there is nothing to report.
        DamagedSample{"nav_pointers_astray", kExitSuccess, {}, nullptr, true},
        DamagedSample{
            "damaged_subpictures",
            kExitSuccess,
            {UnitDamage("t01_v001c001_20_0001.bmp", "its runs reach past the end of their lines"),
             UnitDamage("t01_v001c002_20_0002.bmp",
                        "a control sequence points back at an earlier one"),
             UnitDamage("t01_v001c003_20_0003.bmp", "its size exceeds the bytes read")}},
        DamagedSample{"unreadable_vob", kExitSuccess, {"VTS_01_1.VOB is a folder " + kSegments}}),
    [](const ::testing::TestParamInfo<DamagedSample>& param) { return param.param.disc; });

// A sector no read gets past, as on a scratched disc: the program itself runs
// in the child with a library in LD_PRELOAD that fails every read reaching
// byte `badByte` ("FILE:OFFSET") of the named file.
ChildRun ConvertWithReadError(const fs::path& source, const fs::path& destination,
                              const fs::path& jsonLog, const std::string& badByte,
                              const fs::path& errFile) {
  const pid_t child = fork();
  if (child == 0) {
    setenv("TARVELLA_READ_ERROR", badByte.c_str(), 1);
    setenv("LD_PRELOAD", TARVELLA_READ_ERROR_SHIM, 1);
    // The sanitizer build's runtime asks to be loaded first; the library
    // only wraps fread, ferror, clearerr and fclose, which it passes on.
    const char* asan = std::getenv("ASAN_OPTIONS");
    const std::string asanOptions =
        std::string(asan != nullptr ? asan : "") + ":verify_asan_link_order=0";
    setenv("ASAN_OPTIONS", asanOptions.c_str(), 1);
    const int err = open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int null = open("/dev/null", O_WRONLY);
    dup2(err, STDERR_FILENO);
    dup2(null, STDOUT_FILENO);
    execl(TARVELLA_CLI_BINARY, "tarvella", "convert", source.c_str(), destination.c_str(),
          "--json-log", jsonLog.c_str(), static_cast<char*>(nullptr));
    std::_Exit(127);
  }
  return WaitForChild(child, errFile);
}

struct ReadErrorSample {
  const char* name;
  const char* badByte;
  std::vector<std::string> summary;
};

void PrintTo(const ReadErrorSample& sample, std::ostream* out) {
  *out << sample.name;
}

class ReadErrorSampleTest : public ::testing::TestWithParam<ReadErrorSample> {
 protected:
  ConfigFolder config_;
  RuntimeFolder runtime_;
  ScratchFolder out_;
};

// Unattended, a read error is given up at once: the file ends at the bad
// sector. Everything before it is converted as from the intact disc, so the
// stream files are the intact ones or their beginnings.
TEST_P(ReadErrorSampleTest, EndsTheFileAtTheBadSectorAndKeepsWhatCameBefore) {
  const ReadErrorSample& sample = GetParam();
  const fs::path jsonLog = out_.path() / "project.jsonl";
  const ChildRun run = ConvertWithReadError(TestDiscFolder("pal_4x3"), out_.path() / "project",
                                            jsonLog, sample.badByte, out_.path() / "project.err");
  ASSERT_TRUE(run.ended) << "still running after " << kTimeLimit.count() << " s";
  ASSERT_FALSE(run.signal) << "killed by signal " << *run.signal << "\n" << run.err;
  ASSERT_EQ(run.exitStatus, kExitSuccess) << run.err;

  const std::vector<nlohmann::json> records = JsonRecords(jsonLog);
  ASSERT_FALSE(records.empty());
  const nlohmann::json& result = records.back().at("result");
  EXPECT_TRUE(result.at("sourceDamaged").get<bool>());
  std::vector<std::string> summary;
  for (const nlohmann::json& item : result.at("damage")) {
    summary.push_back(item.at("text"));
  }
  EXPECT_EQ(summary, sample.summary);

  const ChildRun intact = ConvertInChild({.source = TestDiscFolder("pal_4x3"),
                                          .destination = out_.path() / "intact",
                                          .jsonLog = out_.path() / "intact.jsonl"},
                                         out_.path() / "intact.err");
  ASSERT_EQ(intact.exitStatus, kExitSuccess) << intact.err;
  const auto intactFiles = StreamFiles(out_.path() / "intact");
  for (const auto& [name, bytes] : StreamFiles(out_.path() / "project")) {
    const auto found = intactFiles.find(name);
    ASSERT_NE(found, intactFiles.end()) << name;
    EXPECT_TRUE(found->second.starts_with(bytes)) << name << " is not the intact file's beginning";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Samples, ReadErrorSampleTest,
    ::testing::Values(
        ReadErrorSample{"menu_vob",
                        "VIDEO_TS.VOB:20480",
                        {"VIDEO_TS.VOB: a read error ended the file; its sectors 10-81 were not "
                         "read (VobID 1 CellID 1)"}},
        // The quick scan jumps over the sector; the demultiplexer meets it
        // in the middle of its first block of the file.
        ReadErrorSample{"title_vob_cell_2",
                        "VTS_01_1.VOB:872448",
                        {"VTS_01_1.VOB: a read error ended the file; its sectors 426-1107 were "
                         "not read (VobID 1 CellID 2)"}},
        // The first sector: the scan fails too, and finds none of the cells.
        ReadErrorSample{"title_vob_first_sector",
                        "VTS_01_1.VOB:0",
                        {"VTS_01_1.VOB: a read error ended the file; its sectors 0-1107 were not "
                         "read",
                         "VTS_01_1.VOB: cells the IFO describes were not found in the VOB set "
                         "(VobID 1 CellID 1, VobID 1 CellID 2, VobID 1 CellID 3, VobID 1 CellID "
                         "4)"}}),
    [](const ::testing::TestParamInfo<ReadErrorSample>& param) { return param.param.name; });

}  // namespace
}  // namespace tarvella::testing

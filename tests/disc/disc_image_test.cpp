// SPDX-License-Identifier: GPL-2.0-or-later
// Disc images as SOURCE: each test disc's image, made by genisoimage in the
// fixture, must give what its folder gives — the same project byte for
// byte, the same `info` and `scan` facts — and a damaged or encrypted disc
// must be told apart from a readable one.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "app/cli/convert_command.h"
#include "app/cli/exit_status.h"
#include "app/cli/info_command.h"
#include "app/cli/scan_command.h"
#include "support/config_folder.h"
#include "support/file_text.h"
#include "support/scratch_folder.h"
#include "test_discs.h"

namespace tarvella::testing {
namespace {

namespace fs = std::filesystem;

fs::path ImageOf(const std::string& disc) {
  return TestDiscFolder("images").parent_path() / (disc + ".iso");
}

// Every file below the folder by its relative path, with its bytes.
std::map<std::string, std::string> FolderFiles(const fs::path& folder) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    if (entry.is_regular_file()) {
      files[fs::relative(entry.path(), folder).generic_string()] = FileText(entry.path());
    }
  }
  return files;
}

struct ConvertRun {
  int status = 0;
  std::string err;
  nlohmann::json result;  // the JSON log's closing record, if the run began
};

ConvertRun Convert(const fs::path& source, const fs::path& project, const fs::path& jsonLog) {
  std::ostringstream log;
  std::ostringstream err;
  ConvertRun run;
  run.status = RunConvert(
      {.source = source, .destination = project, .settings = {"AutoSaveLog=0"}, .jsonLog = jsonLog},
      log, err);
  run.err = err.str();
  std::istringstream records(FileText(jsonLog));
  std::string last;
  for (std::string line; std::getline(records, line);) {
    last = line;
  }
  if (!last.empty()) {
    // Nothing when the run was refused before it began.
    run.result = nlohmann::json::parse(last).value("result", nlohmann::json());
  }
  return run;
}

class DiscImageTest : public ::testing::TestWithParam<const char*> {
 protected:
  ConfigFolder config_;
  RuntimeFolder runtime_;
  ScratchFolder out_;
};

// Both projects are written to the same folder, one after the other, so
// that the paths inside them are the same too.
TEST_P(DiscImageTest, ConvertsToTheProjectItsFolderGives) {
  const fs::path project = out_.path() / "project";
  ConvertRun fromFolder =
      Convert(TestDiscFolder(GetParam()), project, out_.path() / "folder.jsonl");
  if (fs::exists(project)) {
    fs::rename(project, out_.path() / "from_folder");
  }
  ConvertRun fromImage = Convert(ImageOf(GetParam()), project, out_.path() / "image.jsonl");
  ASSERT_EQ(fromImage.status, fromFolder.status) << fromFolder.err << fromImage.err;
  if (fromFolder.result.is_null()) {
    // Refused before the run, as the folder was.
    EXPECT_FALSE(fs::exists(project));
    return;
  }

  const auto folderFiles = FolderFiles(out_.path() / "from_folder");
  const auto imageFiles = FolderFiles(project);
  ASSERT_FALSE(folderFiles.empty());
  ASSERT_EQ(imageFiles.size(), folderFiles.size());
  for (const auto& [name, bytes] : folderFiles) {
    const auto found = imageFiles.find(name);
    ASSERT_NE(found, imageFiles.end()) << name;
    EXPECT_TRUE(found->second == bytes) << name << " differs";
  }
  // The damage summary names the same files, sectors and cells.
  for (ConvertRun* run : {&fromFolder, &fromImage}) {
    for (nlohmann::json& damage : run->result.at("damage")) {
      damage.at("file") = fs::path(damage.at("file").get<std::string>()).filename().string();
    }
  }
  for (const char* field : {"sourceDamaged", "damage", "files", "filesWritten", "bytes"}) {
    EXPECT_EQ(fromImage.result.at(field), fromFolder.result.at(field)) << field;
  }
}

TEST_P(DiscImageTest, InfoAndScanGiveTheFactsOfItsFolder) {
  const fs::path folder = TestDiscFolder(GetParam());
  const fs::path image = ImageOf(GetParam());
  std::ostringstream folderInfo, imageInfo, folderScan, imageScan, err;
  const int folderStatus = RunInfo({.source = folder, .json = true}, folderInfo, err);
  ASSERT_EQ(RunInfo({.source = image, .json = true}, imageInfo, err), folderStatus) << err.str();
  EXPECT_EQ(RunScan({.source = image, .json = true}, imageScan, err),
            RunScan({.source = folder, .json = true}, folderScan, err))
      << err.str();
  if (folderStatus != kExitSuccess) {
    return;
  }

  nlohmann::json fromFolder = nlohmann::json::parse(folderInfo.str());
  nlohmann::json fromImage = nlohmann::json::parse(imageInfo.str());
  // Only where the IFO files lie differs.
  for (nlohmann::json* report : {&fromFolder, &fromImage}) {
    for (nlohmann::json& entry : report->at("entries")) {
      EXPECT_TRUE(
          fs::path(entry.at("file").get<std::string>()).filename().string().ends_with(".IFO") ||
          fs::path(entry.at("file").get<std::string>()).filename().string().ends_with(".BUP"));
      entry.at("file") = fs::path(entry.at("file").get<std::string>()).filename().string();
    }
  }
  EXPECT_EQ(fromImage, fromFolder);
  EXPECT_EQ(nlohmann::json::parse(imageScan.str()), nlohmann::json::parse(folderScan.str()));
}

INSTANTIATE_TEST_SUITE_P(
    Discs, DiscImageTest,
    ::testing::Values("pal_4x3", "ntsc_16x9", "audio_formats", "large_subtitles", "lpcm_cuts",
                      "pts_cuts", "angles", "damaged_ifo", "damaged_ifo_and_bup", "damaged_vob",
                      "short_vob", "missing_vob", "missing_vts", "damaged_nav_vobid",
                      "ifo_tables_past_end", "ifo_counts_past_tables", "ifo_zero_counts",
                      "ifo_huge_counts", "ifo_reversed_cell", "ifo_missing_cells",
                      "ifo_too_many_streams", "damaged_vmg", "nav_pointers_astray",
                      "damaged_subpictures"));

// The project is named after the image's volume identifier, as after the
// label of a mounted disc.
TEST(DiscImageNameTest, TheVolumeIdentifierNamesTheProject) {
  ConfigFolder config;
  RuntimeFolder runtime;
  ScratchFolder out;
  std::ostringstream log;
  std::ostringstream err;
  const int status = RunConvert({.source = ImageOf("pal_4x3"),
                                 .destination = out.path(),
                                 .settings = {"SetFolder=2"},
                                 .yes = true},
                                log, err);
  ASSERT_EQ(status, kExitSuccess) << err.str();
  EXPECT_TRUE(fs::is_directory(out.path() / "PAL_4X3")) << log.str();
}

// A few sectors of the image's file system overwritten, as by a scratch or
// a broken copy: the program says it cannot read the disc, or reads what
// it can and names the damage, and never crashes (this runs under the
// sanitizers too).
TEST(DamagedDiscImageTest, OverwrittenFileSystemSectorsGiveAClearOutcome) {
  struct Damage {
    const char* what;
    std::uint64_t firstSector;
    std::uint64_t sectors;
  };
  const std::uint64_t imageSectors = fs::file_size(ImageOf("pal_4x3")) / 2048;
  for (const Damage& damage :
       {Damage{"volume recognition sequence", 16, 3}, Damage{"anchor volume descriptor", 256, 1},
        Damage{"volume descriptors and file set", 32, 8},
        Damage{"directories and file entries", 257, 40},
        Damage{"the image's end", imageSectors - 300, 300}}) {
    SCOPED_TRACE(damage.what);
    ConfigFolder config;
    RuntimeFolder runtime;
    ScratchFolder out;
    const fs::path image = out.path() / "damaged.iso";
    fs::copy_file(ImageOf("pal_4x3"), image);
    {
      std::fstream file(image, std::ios::in | std::ios::out | std::ios::binary);
      file.seekp(static_cast<std::streamoff>(damage.firstSector * 2048));
      std::uint32_t noise = 0x9E3779B9u;
      for (std::uint64_t i = 0; i < damage.sectors * 2048; ++i) {
        noise = noise * 1664525u + 1013904223u;
        file.put(static_cast<char>(noise >> 24));
      }
    }
    std::ostringstream log;
    std::ostringstream err;
    const int status =
        RunConvert({.source = image, .destination = out.path() / "project"}, log, err);
    if (status == kExitSuccess) {
      EXPECT_NE(log.str().find("Source:"), std::string::npos);
    } else {
      EXPECT_NE(err.str().find("tarvella: "), std::string::npos) << err.str();
    }
  }
}

// An encrypted disc stops the run with one line before anything is
// written; its navigation data still reads.
TEST(EncryptedDiscTest, StopsBeforeWritingAnything) {
  ConfigFolder config;
  RuntimeFolder runtime;
  ScratchFolder out;
  const fs::path disc = TestDiscFolder("scrambled");
  std::ostringstream log;
  std::ostringstream err;
  const int status = RunConvert({.source = disc, .destination = out.path() / "project"}, log, err);
  EXPECT_NE(status, kExitSuccess);
  EXPECT_NE(err.str().find(disc.string() + "/ is encrypted; Tarvella reads only unencrypted discs"),
            std::string::npos)
      << err.str();
  EXPECT_FALSE(fs::exists(out.path() / "project"));

  std::ostringstream info;
  EXPECT_EQ(RunInfo({.source = disc, .json = true}, info, err), kExitSuccess) << err.str();
}

}  // namespace
}  // namespace tarvella::testing

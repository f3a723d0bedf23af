// SPDX-License-Identifier: GPL-2.0-or-later
// The summary a convert ends with: which files count as what, which files
// the run wrote, and the text on stdout.

#include "app/cli/run_summary.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>

#include "app/cli/written_files.h"
#include "support/scratch_folder.h"

namespace tarvella {
namespace {

namespace fs = std::filesystem;

TEST(WrittenFilesTest, EveryOutputFileHasItsKindByExtensionInAnyCase) {
  // The extension decides the kind, in any case; .pcm counts as audio while .wav has a kind of its
  // own, and .hlt2, .dat, .log or no extension at all give Other.
  const std::vector<std::pair<const char*, OutputKind>> cases = {
      {"t01_v001c001.m2v", OutputKind::Video},
      {"T01_V001C001.M2V", OutputKind::Video},
      {"t01_v001c001_80.ac3", OutputKind::Audio},
      {"t01_v001c001_88.dts", OutputKind::Audio},
      {"t01_v001c001_c0.mpa", OutputKind::Audio},
      {"t01_v001c001_a0.pcm", OutputKind::Audio},
      {"t01_v001c001_a0.wav", OutputKind::Wav},
      {"t01_v001c001_20.sup", OutputKind::Subpicture},
      {"m01_v001c001_20_01.BMP", OutputKind::Subpicture},
      {"vmg_v001c001.hlt2", OutputKind::Other},
      {"t01_v001x004.dat", OutputKind::Other},
      {"Tarvella.log", OutputKind::Other},
      {"noextension", OutputKind::Other},
  };
  for (const auto& [file, kind] : cases) {
    EXPECT_EQ(OutputKindOf(file), kind) << file;
  }
}

TEST(WrittenFilesTest, FilesTheFolderHeldBeforeCountOnlyWhenWrittenAgain) {
  testing::ScratchFolder scratch;
  const fs::path folder = scratch.path() / "project";
  fs::create_directories(folder / "VTS_01" / "Titles");
  // notes.txt is never touched after the first listing, so it must not be counted.
  std::ofstream(folder / "notes.txt") << "kept";
  std::ofstream(folder / "VTS_01" / "Titles" / "old.m2v") << "old";
  const FolderFiles before = ListFolderFiles(folder);

  // Rewriting a file that was already there counts it as written; it grows from 3 bytes to 13.
  std::ofstream(folder / "VTS_01" / "Titles" / "old.m2v") << "written again";
  std::ofstream(folder / "VTS_01" / "Titles" / "t01_v001c001_a0.wav") << "new!";
  const WrittenFiles written = FilesWritten(before, ListFolderFiles(folder));

  EXPECT_EQ(written.Count(), 2);
  EXPECT_EQ(written.Of(OutputKind::Video), 1);
  EXPECT_EQ(written.Of(OutputKind::Wav), 1);
  EXPECT_EQ(written.Of(OutputKind::Other), 0);
  // 13 bytes of "written again" plus 4 of "new!"; the untouched notes.txt adds nothing.
  EXPECT_EQ(written.bytes, 13u + 4u);
  // A folder that does not exist lists as empty rather than failing.
  EXPECT_TRUE(ListFolderFiles(scratch.path() / "missing").empty());
}

TEST(RunSummaryTest, SizesInTheLargestUnitBelowTheirValue) {
  // Units step by 1024: 1023 stays in bytes, 12,902,400 / 1,048,576 = 12.30 gives "12.3 MiB", and
  // 3 << 30 is exactly 3 GiB.
  EXPECT_EQ(SizeText(0), "0 bytes");
  EXPECT_EQ(SizeText(1023), "1023 bytes");
  EXPECT_EQ(SizeText(1024), "1.0 KiB");
  EXPECT_EQ(SizeText(12'902'400), "12.3 MiB");
  EXPECT_EQ(SizeText(3ull << 30), "3.0 GiB");
}

TEST(RunSummaryTest, TheTextSaysResultProjectFilesTimeWarningsAndSource) {
  RunSummary summary;
  summary.exitStatus = 0;
  summary.outcome = "completed";
  summary.projectFolder = "/home/me/out/";
  // Counts in the order video, audio, WAV, subpicture, other, as the Files line prints them; 2 + 3
  // + 3 + 1 + 4 = 13 written.
  summary.written.byKind = {2, 3, 3, 1, 4};
  summary.written.bytes = 12'902'400;
  // 62.5 s prints as 1:02, minutes and seconds with the half second dropped.
  summary.elapsed = std::chrono::milliseconds(62'500);
  summary.warnings = 2;
  EXPECT_EQ(RunSummaryText(summary),
            "Result:   completed (exit status 0)\n"
            "Project:  /home/me/out/\n"
            "Files:    13 written, 12.3 MiB: 2 video, 3 audio, 3 WAV, 1 subpicture, 4 other\n"
            "Elapsed:  1:02\n"
            "Warnings: 2\n"
            "Source:   intact\n");
  // Only the Source line changes when the source is damaged.
  summary.sourceDamaged = true;
  EXPECT_TRUE(
      RunSummaryText(summary).ends_with("Source:   damaged: see the damage summary in the log\n"));
}

}  // namespace
}  // namespace tarvella

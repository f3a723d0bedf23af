// SPDX-License-Identifier: GPL-2.0-or-later
#include "vob/vob_set.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "support/scratch_folder.h"

namespace tarvella {
namespace {

namespace fs = std::filesystem;

class VobSetTest : public ::testing::Test {
 protected:
  // Creates a one-byte file, so the name exists whatever its contents.
  void Touch(const std::string& name) { std::ofstream(scratch.path() / name).put('x'); }
  fs::path In(const std::string& name) const { return scratch.path() / name; }

  testing::ScratchFolder scratch;
};

TEST_F(VobSetTest, NextVobNameCountsOnAndMatchesNamesInAnyCase) {
  for (const char* name : {"VTS_01_1.VOB", "VTS_01_2.VOB", "VTS_01_10.VOB", "vts_01_11.vob"}) {
    Touch(name);
  }
  struct Case {
    const char* from;
    const char* to;  // empty: no such file
  };
  // The number counts on as a number, so 9 is followed by 10, and the returned path keeps the case
  // found on disk, as vts_01_11.vob shows. When the next number has no file, the result is an
  // empty path.
  for (const Case& test :
       {Case{"VTS_01_0.vob", "VTS_01_1.VOB"}, Case{"VTS_01_1.vob", "VTS_01_2.VOB"},
        Case{"VTS_01_2.vob", ""}, Case{"VTS_01_9.vob", "VTS_01_10.VOB"},
        Case{"VTS_01_10.vob", "vts_01_11.vob"}, Case{"VTS_01_11.VOB", ""}}) {
    const fs::path next = NextVobName(In(test.from));
    EXPECT_EQ(next, *test.to == '\0' ? fs::path() : In(test.to)) << test.from;
  }
}

TEST_F(VobSetTest, TitleSetEndsAtTheFirstMissingFile) {
  for (const char* name : {"VTS_01_0.IFO", "VTS_01_0.VOB", "VTS_01_1.VOB", "VTS_01_3.VOB"}) {
    Touch(name);
  }
  // VTS_01_2.VOB is missing, so the title set stops at file 1 and VTS_01_3.VOB is not included;
  // the menu is file 0.
  EXPECT_EQ(TitleVobFiles(In("VTS_01_0.IFO")), std::vector<fs::path>{In("VTS_01_1.VOB")});
  EXPECT_EQ(MenuVobFile(In("VTS_01_0.IFO")), In("VTS_01_0.VOB"));
}

TEST_F(VobSetTest, ADomainWithoutFilesHasNone) {
  Touch("VIDEO_TS.IFO");
  Touch("VTS_02_0.IFO");
  // VIDEO_TS.IFO has no menu VOB beside it and title set 2 has no title files; both give empty
  // results.
  EXPECT_EQ(MenuVobFile(In("VIDEO_TS.IFO")), fs::path());
  EXPECT_TRUE(TitleVobFiles(In("VTS_02_0.IFO")).empty());
}

}  // namespace
}  // namespace tarvella

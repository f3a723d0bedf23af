// SPDX-License-Identifier: GPL-2.0-or-later
#include "engine/ifo_source.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "support/scratch_folder.h"

namespace tarvella {
namespace {

namespace fs = std::filesystem;

// Checks FindIfoSource, which maps a source path to the IFO file that path names. Each case
// creates files in a fresh scratch folder, passes a source path inside it, and expects either the
// resolved file or no value. The IFO file itself, a VIDEO_TS folder and the folder above it are
// all accepted, in upper or lower case. Nothing is found for a file named VIDEO_TS, for a folder
// without an IFO or for a missing path.
struct IfoSourceCase {
  std::string name;
  std::vector<std::string> files;  // created empty, folders made on the way
  std::string source;              // relative to the scratch folder
  std::string expected;            // relative; empty: nothing found
};

class FindIfoSourceTest : public ::testing::TestWithParam<IfoSourceCase> {};

TEST_P(FindIfoSourceTest, FindsTheIfoFileTheSourceNames) {
  const IfoSourceCase& test = GetParam();
  testing::ScratchFolder scratch;
  for (const std::string& file : test.files) {
    // Parent folders are made first, since the stream does not create them; each file then gets
    // one byte.
    fs::create_directories((scratch.path() / file).parent_path());
    std::ofstream(scratch.path() / file).put('x');
  }
  const auto found = FindIfoSource(scratch.path() / test.source);
  if (test.expected.empty()) {
    // The found path is streamed only when the check fails, which is exactly when found holds a
    // value.
    EXPECT_FALSE(found.has_value()) << *found;
  } else {
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(*found, scratch.path() / test.expected);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Sources, FindIfoSourceTest,
    ::testing::Values(
        IfoSourceCase{"IfoFileItself",
                      {"disc/VIDEO_TS/VTS_01_0.IFO"},
                      "disc/VIDEO_TS/VTS_01_0.IFO",
                      "disc/VIDEO_TS/VTS_01_0.IFO"},
        IfoSourceCase{"VideoTsFolder",
                      {"disc/VIDEO_TS/VIDEO_TS.IFO"},
                      "disc/VIDEO_TS",
                      "disc/VIDEO_TS/VIDEO_TS.IFO"},
        IfoSourceCase{
            "DiscFolder", {"disc/VIDEO_TS/VIDEO_TS.IFO"}, "disc", "disc/VIDEO_TS/VIDEO_TS.IFO"},
        IfoSourceCase{
            "LowerCaseNames", {"disc/video_ts/video_ts.ifo"}, "disc", "disc/video_ts/video_ts.ifo"},
        // A file named like the folder does not stand for it.
        IfoSourceCase{"FileNamedVideoTs", {"disc/VIDEO_TS"}, "disc", ""},
        IfoSourceCase{"FolderWithoutIfo", {"disc/VIDEO_TS/VTS_01_1.VOB"}, "disc", ""},
        IfoSourceCase{"MissingPath", {}, "nowhere", ""}),
    [](const auto& param) { return param.param.name; });

}  // namespace
}  // namespace tarvella

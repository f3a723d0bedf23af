// SPDX-License-Identifier: GPL-2.0-or-later
// The subtitle streams of converted titles: every unit of a stream became a
// bitmap that shows what spuunmux decodes from the same unit, and the
// stream's subtitle list times them as spuunmux does.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "app/cli/convert_command.h"
#include "app/cli/exit_status.h"
#include "support/bitmap_reader.h"
#include "support/config_folder.h"
#include "support/scratch_folder.h"
#include "support/spuunmux_oracle.h"
#include "test_discs.h"

namespace tarvella::testing {
namespace {

namespace fs = std::filesystem;

// Each case names a disc and one of its subpicture streams, the height its bitmaps must have, and
// the frame rate that turns the frame field of a subtitle list time into seconds.
struct SubtitleCase {
  const char* disc;
  int stream;  // sub-stream - 0x20
  int frameHeight;
  double frameRate;
};

// One line of a subtitle list, in seconds.
struct ListedSubtitle {
  double start = 0;
  double end = 0;
  std::string bitmap;
};

// Reads four groups from `first` on as hours, minutes, seconds and frames, the frames being
// divided by the rate: at 25 frames a second, "00:01:02:12" gives 62 + 12 / 25 = 62.48 seconds.
double TimeSeconds(const std::smatch& m, int first, double frameRate) {
  return std::stoi(m[first]) * 3600.0 + std::stoi(m[first + 1]) * 60.0 + std::stoi(m[first + 2]) +
         std::stoi(m[first + 3]) / frameRate;
}

std::vector<ListedSubtitle> ReadSubtitleList(const fs::path& sst, double frameRate) {
  std::ifstream in(sst, std::ios::binary);
  // A listed line is a four-digit counter, seven spaces, the start time, two spaces, the end time,
  // two spaces and the bitmap name; either ':' or ';' may come before the frames. Since getline
  // leaves the '\r' of a CRLF line in place, the pattern needs it, so lines ending in '\n' alone,
  // and every header line, are skipped.
  const std::regex line(
      R"(\d{4} {7}(\d\d):(\d\d):(\d\d)[:;](\d\d)  (\d\d):(\d\d):(\d\d)[:;](\d\d)  (\S+)\r)");
  std::vector<ListedSubtitle> listed;
  for (std::string text; std::getline(in, text);) {
    std::smatch m;
    if (std::regex_match(text, m, line)) {
      listed.push_back({TimeSeconds(m, 1, frameRate), TimeSeconds(m, 5, frameRate), m[9].str()});
    }
  }
  return listed;
}

// The bitmaps and subtitle lists of one sub-stream, in the order of their
// folders (VobID by VobID) and counters.
std::vector<fs::path> FilesOfStream(const fs::path& titles, int subStream, const char* extension) {
  std::vector<fs::path> files;
  // The two lowercase hex digits of the sub-stream after an underscore, e.g. 0x21 gives "_21",
  // matched anywhere in the file name.
  const std::string marker = "_" + std::string(1, "0123456789abcdef"[subStream >> 4]) +
                             "0123456789abcdef"[subStream & 0xF];
  for (const auto& entry : fs::recursive_directory_iterator(titles)) {
    const std::string name = entry.path().filename().string();
    if (entry.path().extension() == extension && name.find(marker) != std::string::npos) {
      files.push_back(entry.path());
    }
  }
  // Sorting by the whole path orders files by folder first and then by name, the order in which
  // they are paired index by index with the spuunmux entries below.
  std::sort(files.begin(), files.end());
  return files;
}

class TitleSubtitleDiscTest : public ::testing::TestWithParam<SubtitleCase> {};

TEST_P(TitleSubtitleDiscTest, EveryUnitIsTheBitmapAndTimeSpuunmuxDecodes) {
  // Without the external tools there is no reference to compare with, so the case is skipped
  // rather than failed.
  if (!HaveSpuTools()) {
    GTEST_SKIP() << "spuunmux and ffmpeg are needed";
  }
  const SubtitleCase& test = GetParam();
  ConfigFolder config;
  RuntimeFolder runtime;
  ScratchFolder out;
  const fs::path disc = TestDiscFolder(test.disc);
  std::ostringstream stdoutText;
  std::ostringstream err;
  ASSERT_EQ(RunConvert({.source = disc, .destination = out.path() / "project"}, stdoutText, err),
            kExitSuccess)
      << err.str();

  const fs::path titles = out.path() / "project" / "VTS_01" / "Titles";
  const fs::path vob = disc / "VTS_01_1.VOB";
  const int subStream = 0x20 + test.stream;
  const std::vector<fs::path> bitmaps = FilesOfStream(titles, subStream, ".bmp");
  // The whole project is searched, not only Titles, so no intermediate file of this stream may be
  // left anywhere.
  for (const char* leftOver : {".sup", ".dat", ".data", ".track"}) {
    EXPECT_TRUE(FilesOfStream(out.path() / "project", subStream, leftOver).empty()) << leftOver;
  }

  const fs::path theirs = out.path() / "spuunmux";
  fs::create_directory(theirs);
  // spuunmux runs inside its own folder, so sub.xml and the images it names land there and their
  // relative names resolve against `theirs`.
  ASSERT_TRUE(Shell("cd " + theirs.string() + " && spuunmux -s " + std::to_string(test.stream) +
                    " -o sub " + vob.string()));
  const std::vector<SpuunmuxEntry> entries = ReadSpuunmuxScript(theirs / "sub.xml");
  ASSERT_FALSE(entries.empty());
  // The bitmaps, the units read straight from the VOB and the spuunmux entries must all have the
  // same count, so that index i names the same unit in each.
  ASSERT_EQ(bitmaps.size(),
            ExtractUnits(ReadAll(vob), static_cast<std::uint8_t>(subStream)).size());
  ASSERT_EQ(bitmaps.size(), entries.size());

  for (std::size_t i = 0; i < bitmaps.size(); ++i) {
    SCOPED_TRACE(bitmaps[i].filename().string());
    const auto ours = BitmapReader::Read(bitmaps[i]);
    ASSERT_TRUE(ours);
    // Our bitmap always covers the whole frame, while the spuunmux image has only the size read
    // from its PNG header.
    EXPECT_EQ(ours->width, 720);
    EXPECT_EQ(ours->height, test.frameHeight);
    const fs::path image = theirs / entries[i].image;
    const std::vector<std::uint32_t> colours = ReadColours(image);
    int width = 0;
    int height = 0;
    ASSERT_TRUE(PngSize(image, width, height));
    // The reference must hold exactly one colour for each pixel of its image.
    ASSERT_EQ(colours.size(), static_cast<std::size_t>(width * height));
    const ColourAgreement agreement = CompareWithSpuunmux(
        [&ours](int x, int y) { return ours->At(x, y); }, entries[i], width, height, colours);
    EXPECT_EQ(agreement.valueMismatches, 0);
    EXPECT_EQ(agreement.colourMismatches, 0);
    EXPECT_GE(agreement.values, 2u) << "the subtitle shows something";
  }

  // spuunmux counts from the start of the VOB file, a list from the start of
  // its VobID's video: starts are compared from the first unit of the list.
  std::vector<ListedSubtitle> listed;
  // Holds the index in `listed` at which each subtitle list starts, so that the times can be
  // measured again from each list's first unit.
  std::vector<std::size_t> firstOfList;
  for (const fs::path& sst : FilesOfStream(titles, subStream, ".sst")) {
    firstOfList.push_back(listed.size());
    for (const ListedSubtitle& subtitle : ReadSubtitleList(sst, test.frameRate)) {
      listed.push_back(subtitle);
    }
  }
  ASSERT_EQ(listed.size(), entries.size());
  // One frame of tolerance, plus a little so that rounding in the seconds cannot fail a difference
  // of exactly one frame.
  const double oneFrame = 1.0 / test.frameRate + 1e-6;
  double listStart = 0;
  double theirListStart = 0;
  for (std::size_t i = 0; i < listed.size(); ++i) {
    SCOPED_TRACE(listed[i].bitmap);
    EXPECT_EQ(listed[i].bitmap, bitmaps[i].filename().string());
    // At the first unit of a list both baselines move to that unit, so starts are compared as
    // offsets within the list; lengths are compared directly below.
    if (std::find(firstOfList.begin(), firstOfList.end(), i) != firstOfList.end()) {
      listStart = listed[i].start;
      theirListStart = entries[i].start;
    }
    const double theirStart = entries[i].start;
    const double theirEnd = theirStart + entries[i].seconds;
    EXPECT_NEAR(listed[i].start - listStart, theirStart - theirListStart, oneFrame);
    EXPECT_NEAR(listed[i].end - listed[i].start, theirEnd - theirStart, oneFrame);
  }
  // The first VobID's video starts with the file.
  EXPECT_NEAR(listed[0].start, entries[0].start, oneFrame);
}

// ntsc_16x9 appears twice, so the test name carries the stream number as well to stay unique, e.g.
// "ntsc_16x9_stream1".
INSTANTIATE_TEST_SUITE_P(Discs, TitleSubtitleDiscTest,
                         ::testing::Values(SubtitleCase{"pal_4x3", 0, 576, 25.0},
                                           SubtitleCase{"large_subtitles", 0, 576, 25.0},
                                           SubtitleCase{"ntsc_16x9", 0, 480, 30000.0 / 1001.0},
                                           SubtitleCase{"ntsc_16x9", 1, 480, 30000.0 / 1001.0}),
                         [](const ::testing::TestParamInfo<SubtitleCase>& param) {
                           return std::string(param.param.disc) + "_stream" +
                                  std::to_string(param.param.stream);
                         });

}  // namespace
}  // namespace tarvella::testing

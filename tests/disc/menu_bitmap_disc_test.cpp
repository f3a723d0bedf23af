// SPDX-License-Identifier: GPL-2.0-or-later
// The menu subpictures of a converted disc: each single-unit file became a
// bitmap of the frame that shows what spuunmux decodes from the same unit.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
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

// Only the folder itself is listed, and the extension must match exactly, case included; the sort
// puts the bitmaps in name order, which the pairing by index below relies on.
std::vector<fs::path> FilesEndingIn(const fs::path& folder, const std::string& extension) {
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(folder)) {
    if (entry.path().extension() == extension) {
      files.push_back(entry.path());
    }
  }
  std::sort(files.begin(), files.end());
  return files;
}

class MenuBitmapDiscTest : public ::testing::TestWithParam<bool> {};

TEST_P(MenuBitmapDiscTest, EveryMenuUnitBecameTheBitmapSpuunmuxDecodes) {
  // Without the external tools there is nothing to compare against, so the test is skipped rather
  // than failed.
  if (!HaveSpuTools()) {
    GTEST_SKIP() << "spuunmux and ffmpeg are needed";
  }
  const bool rle = GetParam();
  ConfigFolder config;
  RuntimeFolder runtime;
  ScratchFolder out;
  const fs::path disc = TestDiscFolder("pal_4x3");
  std::ostringstream stdoutText;
  std::ostringstream err;
  // The compression choice reaches the converter as a "RLECompression=1" or "RLECompression=0"
  // setting, in the same form as any other setting.
  ASSERT_EQ(RunConvert({.source = disc,
                        .destination = out.path() / "project",
                        .settings = {std::string("RLECompression=") + (rle ? "1" : "0")}},
                       stdoutText, err),
            kExitSuccess)
      << err.str();

  struct Menu {
    const char* vob;
    const char* folder;
  };
  for (const Menu& menu : {Menu{"VIDEO_TS.VOB", "VMG/Menu"}, Menu{"VTS_01_0.VOB", "VTS_01/Menu"}}) {
    SCOPED_TRACE(menu.vob);
    const fs::path vob = disc / menu.vob;
    const fs::path folder = out.path() / "project" / menu.folder;
    EXPECT_TRUE(FilesEndingIn(folder, ".sup").empty()) << "a converted unit's file is deleted";

    // spuunmux writes into a folder named after the VOB, beside the project.
    const fs::path theirs = out.path() / menu.vob;
    fs::create_directory(theirs);
    ASSERT_TRUE(Shell("cd " + out.path().string() + " && spuunmux -F PAL -o " +
                      (theirs / "sub").string() + " " + vob.string()));
    const std::vector<SpuunmuxEntry> entries = ReadSpuunmuxScript(theirs / "sub.xml");
    const std::vector<fs::path> bitmaps = FilesEndingIn(folder, ".bmp");
    ASSERT_FALSE(entries.empty());
    // There is one bitmap per unit extracted from the VOB and as many as spuunmux's entries, so
    // bitmap i pairs with entry i.
    ASSERT_EQ(bitmaps.size(), ExtractUnits(ReadAll(vob)).size());
    ASSERT_EQ(bitmaps.size(), entries.size());

    for (std::size_t i = 0; i < bitmaps.size(); ++i) {
      SCOPED_TRACE(bitmaps[i].filename().string());
      // This is the compression value from the bitmap header: 1 when RLE was asked for, 0
      // otherwise.
      EXPECT_EQ(BitmapReader::Compression(bitmaps[i]), rle ? 1u : 0u);
      const auto ours = BitmapReader::Read(bitmaps[i]);
      ASSERT_TRUE(ours);
      // Our bitmap is always the whole PAL frame; spuunmux's image is smaller and placed at its
      // entry's x and y.
      EXPECT_EQ(ours->width, 720);
      EXPECT_EQ(ours->height, 576);

      const std::vector<std::uint32_t> colours = ReadColours(entries[i].image);
      int width = 0;
      int height = 0;
      ASSERT_TRUE(PngSize(entries[i].image, width, height));
      // There is one colour per pixel of spuunmux's PNG.
      ASSERT_EQ(colours.size(), static_cast<std::size_t>(width * height));
      // The image must lie inside our frame at its offset: x = 100 with a width of 620 just
      // reaches 720.
      ASSERT_LE(entries[i].x + width, ours->width);
      ASSERT_LE(entries[i].y + height, ours->height);
      // spuunmux gives values of the same colour and contrast one colour
      // (the transparent ones), so only ours may tell more apart.
      const ColourAgreement agreement = CompareWithSpuunmux(
          [&ours](int x, int y) { return ours->At(x, y); }, entries[i], width, height, colours);
      EXPECT_EQ(agreement.valueMismatches, 0);
      EXPECT_GE(agreement.colours, 2u) << "the menu picture shows something";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Compression, MenuBitmapDiscTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& param) {
                           // The test names read "Rle8" and "FourBit" instead of 1 and 0.
                           return param.param ? std::string("Rle8") : std::string("FourBit");
                         });

}  // namespace
}  // namespace tarvella::testing

// SPDX-License-Identifier: GPL-2.0-or-later
// Units authored by spumux from images drawn here, decoded by us and by
// spuunmux (both from dvdauthor's package): the two decodings must show the
// same picture at the same place and end at the same time.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ifo/recording_log.h"
#include "media/timecode.h"
#include "subpic/subpicture_frame_decoder.h"
#include "support/scratch_folder.h"
#include "support/spuunmux_oracle.h"

namespace tarvella {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
using testing::CompareWithSpuunmux;
using testing::ExtractUnits;
using testing::HaveSpuTools;
using testing::ReadAll;
using testing::ReadColours;
using testing::ReadSpuunmuxScript;
using testing::RecordingLog;
using testing::ScratchFolder;
using testing::Shell;
using testing::SpuunmuxEntry;

// White, black, red, blue.
constexpr std::array<std::array<int, 3>, 4> kKeyColours = {
    {{255, 255, 255}, {0, 0, 0}, {255, 0, 0}, {0, 0, 255}}};

// A picture of key colour numbers.
struct Image {
  int width;
  int height;
  int x;  // where spumux places it
  int y;
  std::vector<int> keys;
};

// All four colours, with a border of red so the frame's background is not
// white, and stripes of every run length class. Sizes are even: spumux pads
// odd ones with a fifth colour and then refuses the image.
Image DrawImage(int width, int height, int x, int y) {
  Image image{width, height, x, y, {}};
  for (int row = 0; row < height; ++row) {
    for (int column = 0; column < width; ++column) {
      int key = 0;
      if (row == 0 || column == 0 || row == height - 1 || column == width - 1) {
        key = 2;
      } else if ((column / 3 + row / 5) % 4 == 1) {
        key = 1;
      } else if ((column / 7) % 5 == 2) {
        key = 3;
      } else if (column % 17 == 0) {
        key = 2;
      }
      image.keys.push_back(key);
    }
  }
  return image;
}

void WritePng(const Image& image, const fs::path& png) {
  const fs::path ppm = fs::path(png).replace_extension(".ppm");
  std::ofstream out(ppm, std::ios::binary);
  out << "P6 " << image.width << ' ' << image.height << " 255\n";
  for (const int key : image.keys) {
    for (const int channel : kKeyColours[static_cast<std::size_t>(key)]) {
      out.put(static_cast<char>(channel));
    }
  }
  out.close();
  ASSERT_TRUE(Shell("ffmpeg -y -loglevel error -i " + ppm.string() + " " + png.string()));
}

struct OracleCase {
  std::string name;
  std::string system;  // PAL or NTSC
  int lines;
  double rate;
  std::vector<Image> images;
};

class SpumuxOracleTest : public ::testing::TestWithParam<OracleCase> {};

TEST_P(SpumuxOracleTest, OurFrameShowsWhatSpuunmuxShows) {
  if (!HaveSpuTools()) {
    GTEST_SKIP() << "spumux, spuunmux and ffmpeg are needed";
  }
  const OracleCase& c = GetParam();
  ScratchFolder folder;
  const fs::path dir = folder.path();
  const std::string size = "720x" + std::to_string(c.lines);
  const std::string rate = c.system == "PAL" ? "25" : "30000/1001";
  ASSERT_TRUE(Shell("ffmpeg -y -loglevel error -f lavfi -i color=black:s=" + size + ":r=" + rate +
                    " -t 8 -c:v mpeg2video -b:v 1M -f dvd " + (dir / "video.mpg").string()));

  std::string script = "<subpictures><stream>\n";
  for (std::size_t i = 0; i < c.images.size(); ++i) {
    const Image& image = c.images[i];
    const std::string png = "image" + std::to_string(i) + ".png";
    WritePng(image, dir / png);
    // Two seconds apart; each shown for a different time.
    script += "<spu start=\"00:00:0" + std::to_string(2 * i + 1) + ".00\" end=\"00:00:0" +
              std::to_string(2 * i + 1) + "." + std::to_string(40 + 17 * i) + "\" image=\"" + png +
              "\" xoffset=\"" + std::to_string(image.x) + "\" yoffset=\"" +
              std::to_string(image.y) + "\"/>\n";
  }
  script += "</stream></subpictures>\n";
  std::ofstream(dir / "spu.xml") << script;
  ASSERT_TRUE(Shell("cd " + dir.string() + " && VIDEO_FORMAT=" + c.system +
                    " spumux -s 0 spu.xml <video.mpg >muxed.mpg"));
  fs::create_directory(dir / "out");
  ASSERT_TRUE(
      Shell("cd " + dir.string() + " && spuunmux -F " + c.system + " -o out/sub muxed.mpg"));

  const std::vector<Bytes> units = ExtractUnits(ReadAll(dir / "muxed.mpg"));
  const std::vector<SpuunmuxEntry> entries = ReadSpuunmuxScript(dir / "out" / "sub.xml");
  ASSERT_EQ(units.size(), c.images.size());
  ASSERT_EQ(entries.size(), units.size());

  SubpictureDecodeOptions options;
  options.frameRate = c.rate;
  for (std::size_t i = 0; i < units.size(); ++i) {
    SCOPED_TRACE("unit " + std::to_string(i));
    RecordingLog log;
    const DecodedSubpictureFrame ours =
        DecodeUnitToFrame(units[i], c.lines, false, options, log, "u");
    EXPECT_TRUE(log.lines.empty());
    ASSERT_TRUE(ours.frame);
    const SpuunmuxEntry& theirs = entries[i];
    EXPECT_EQ(static_cast<int>(ours.unit.decode.X1), theirs.x);
    EXPECT_EQ(static_cast<int>(ours.unit.decode.Y1), theirs.y);

    const int width = ours.unit.picture.width;
    const int height = ours.unit.picture.height;
    const std::vector<std::uint32_t> colours = ReadColours(dir / theirs.image);
    ASSERT_EQ(colours.size(), static_cast<std::size_t>(width * height));
    // Our pixel values are spuunmux's colours once each value is given the
    // colour spuunmux chose for it, one colour for each value.
    const testing::ColourAgreement agreement = CompareWithSpuunmux(
        [&ours](int x, int y) { return ours.frame->At(x, y); }, theirs, width, height, colours);
    EXPECT_EQ(agreement.valueMismatches, 0);
    EXPECT_EQ(agreement.colourMismatches, 0);
    EXPECT_EQ(agreement.values, 4u) << "the image uses all four values";

    // The end time within one frame of spuunmux's display time.
    const double frames = TimeCodeToFrames(ours.unit.cut.endTime, c.rate);
    EXPECT_NEAR(frames, theirs.seconds * c.rate, 1.0);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Systems, SpumuxOracleTest,
    ::testing::Values(
        OracleCase{
            "Pal",
            "PAL",
            576,
            25.0,
            {DrawImage(720, 100, 0, 476), DrawImage(42, 32, 0, 0), DrawImage(300, 58, 420, 3)}},
        OracleCase{
            "Ntsc", "NTSC", 480, 29.97, {DrawImage(720, 60, 0, 420), DrawImage(64, 480, 656, 0)}}),
    [](const ::testing::TestParamInfo<OracleCase>& param) { return param.param.name; });

}  // namespace
}  // namespace tarvella

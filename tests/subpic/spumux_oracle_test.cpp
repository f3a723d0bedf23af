// Units authored by spumux from images drawn here, decoded by us and by
// spuunmux (both from dvdauthor's package): the two decodings must show the
// same picture at the same place and end at the same time.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "ifo/recording_log.h"
#include "media/timecode.h"
#include "subpic/subpicture_frame_decoder.h"
#include "support/scratch_folder.h"

namespace tarvella {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
using testing::RecordingLog;
using testing::ScratchFolder;

// White, black, red, blue.
constexpr std::array<std::array<int, 3>, 4> kKeyColours = {
    {{255, 255, 255}, {0, 0, 0}, {255, 0, 0}, {0, 0, 255}}};

bool Shell(const std::string& command) {
  return std::system(("(" + command + ") >/dev/null 2>&1").c_str()) == 0;
}

bool HaveTools() {
  return Shell("command -v spumux") && Shell("command -v spuunmux") && Shell("command -v ffmpeg");
}

Bytes ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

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

// Each pixel of a PNG as one RGBA number. spuunmux paints with a palette
// of its own choosing, so only which pixels share a colour is compared.
std::vector<std::uint32_t> ReadColours(const fs::path& png) {
  const fs::path raw = fs::path(png).replace_extension(".rgba");
  EXPECT_TRUE(Shell("ffmpeg -y -loglevel error -i " + png.string() + " -f rawvideo -pix_fmt rgba " +
                    raw.string()));
  const Bytes rgba = ReadAll(raw);
  std::vector<std::uint32_t> colours;
  for (std::size_t i = 0; i + 3 < rgba.size(); i += 4) {
    colours.push_back(std::uint32_t{rgba[i]} << 24 | std::uint32_t{rgba[i + 1]} << 16 |
                      std::uint32_t{rgba[i + 2]} << 8 | rgba[i + 3]);
  }
  return colours;
}

// The payloads of private stream 1 sub-stream 0x20, joined, cut into units
// by their size fields.
std::vector<Bytes> ExtractUnits(const Bytes& ps) {
  Bytes stream;
  std::size_t at = 0;
  while (at + 6 <= ps.size()) {
    if (ps[at] != 0 || ps[at + 1] != 0 || ps[at + 2] != 1) {
      ++at;
      continue;
    }
    const std::uint8_t id = ps[at + 3];
    if (id == 0xBA) {
      at += 14 + (at + 13 < ps.size() ? (ps[at + 13] & 7) : 0);
      continue;
    }
    if (id == 0xB9) {
      at += 4;
      continue;
    }
    const std::size_t length = static_cast<std::size_t>(ps[at + 4] << 8 | ps[at + 5]);
    const std::size_t end = std::min(ps.size(), at + 6 + length);
    if (id == 0xBD && at + 9 < end) {
      const std::size_t payload = at + 9 + ps[at + 8];
      if (payload < end && ps[payload] == 0x20) {
        stream.insert(stream.end(), ps.begin() + static_cast<long>(payload) + 1,
                      ps.begin() + static_cast<long>(end));
      }
    }
    at = end;
  }
  std::vector<Bytes> units;
  for (std::size_t start = 0; start + 2 <= stream.size();) {
    const std::size_t size = static_cast<std::size_t>(stream[start] << 8 | stream[start + 1]);
    if (size == 0)
      break;
    units.emplace_back(stream.begin() + static_cast<long>(start),
                       stream.begin() + static_cast<long>(std::min(stream.size(), start + size)));
    start += size;
  }
  return units;
}

struct SpuunmuxEntry {
  fs::path image;
  double seconds = 0;  // end minus start
  int x = 0;
  int y = 0;
};

double Seconds(const std::string& time) {
  int h = 0, m = 0;
  double s = 0;
  std::sscanf(time.c_str(), "%d:%d:%lf", &h, &m, &s);
  return h * 3600.0 + m * 60.0 + s;
}

std::vector<SpuunmuxEntry> ReadSpuunmuxScript(const fs::path& xml) {
  const Bytes bytes = ReadAll(xml);
  const std::string text(bytes.begin(), bytes.end());
  // The offsets are left out when they are 0.
  const std::regex spu(
      R"re(image="([^"]+)" start="([^"]+)" end="([^"]+)"(?: xoffset="(\d+)" yoffset="(\d+)")?)re");
  std::vector<SpuunmuxEntry> entries;
  for (auto it = std::sregex_iterator(text.begin(), text.end(), spu); it != std::sregex_iterator();
       ++it) {
    const std::smatch& m = *it;
    entries.push_back({m[1].str(), Seconds(m[3].str()) - Seconds(m[2].str()),
                       m[4].matched ? std::stoi(m[4].str()) : 0,
                       m[5].matched ? std::stoi(m[5].str()) : 0});
  }
  return entries;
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
  if (!HaveTools()) {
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
    std::map<int, std::uint32_t> colourOfValue;
    std::map<std::uint32_t, int> valueOfColour;
    int mismatches = 0;
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        const int value = ours.frame->At(theirs.x + x, theirs.y + y);
        const std::uint32_t colour = colours[static_cast<std::size_t>(y * width + x)];
        const auto known = colourOfValue.emplace(value, colour).first;
        const auto seen = valueOfColour.emplace(colour, value).first;
        if (known->second != colour || seen->second != value) {
          ++mismatches;
        }
      }
    }
    EXPECT_EQ(mismatches, 0);
    EXPECT_EQ(colourOfValue.size(), 4u) << "the image uses all four values";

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

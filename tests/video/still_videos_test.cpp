// SPDX-License-Identifier: GPL-2.0-or-later
// Slide shows: the sequence end code, the still positions and the pieces cut from them.

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "support/scratch_folder.h"
#include "video/m2v_builder.h"
#include "video/still_videos.h"
#include "video/video_analysis.h"

namespace tarvella {
namespace {

namespace fs = std::filesystem;
using testing::M2VBuilder;
using Bytes = std::vector<std::uint8_t>;

// Reads the whole file in binary mode, so every byte comes back as stored; the tests compare the
// result byte for byte.
Bytes ReadAll(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Decodes the positions file as consecutive 8-byte little-endian offsets. The inner loop starts at
// the highest byte, so the byte at 'at' ends up lowest: 03 00 00 00 00 00 00 00 gives 3. A
// trailing group shorter than 8 bytes is dropped.
std::vector<std::uint64_t> ReadPositions(const fs::path& file) {
  const Bytes bytes = ReadAll(file);
  std::vector<std::uint64_t> positions;
  for (std::size_t at = 0; at + 8 <= bytes.size(); at += 8) {
    std::uint64_t value = 0;
    for (int i = 7; i >= 0; --i) {
      value = (value << 8) | bytes[at + static_cast<std::size_t>(i)];
    }
    positions.push_back(value);
  }
  return positions;
}

// One complete still, closed by the sequence end code. Every call yields the same bytes, so a
// fresh Still() serves as the expected content of a piece.
Bytes Still() {
  return M2VBuilder().SequenceHeader().SequenceExtension().Gop().Picture(1, 0).SequenceEnd().Take();
}

// Each case runs twice. The first call reports whether it wrote; the second must report false and
// leave the bytes as they are. In the dangling case the trailing 01 ends up as 00, so 12 00 00 01
// becomes 12 00 00 00 before 00 00 01 B7 is appended.
TEST(AddSequenceEndTest, AppendsTheEndCodeOnceAndCutsADanglingPrefix) {
  tarvella::testing::ScratchFolder scratch;
  const struct {
    const char* name;
    Bytes before;
    Bytes after;
    bool appended;
  } cases[] = {
      {"plain data", {0x12, 0x34}, {0x12, 0x34, 0, 0, 1, 0xB7}, true},
      {"a dangling prefix", {0x12, 0, 0, 1}, {0x12, 0, 0, 0, 0, 0, 1, 0xB7}, true},
      {"the end code already", {0x12, 0, 0, 1, 0xB7}, {0x12, 0, 0, 1, 0xB7}, false},
      {"an empty file", {}, {0, 0, 1, 0xB7}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path file = scratch.path() / "video.m2v";
    M2VBuilder::Write(file, c.before);
    EXPECT_EQ(AddSequenceEnd(file), c.appended);
    EXPECT_EQ(ReadAll(file), c.after);
    EXPECT_FALSE(AddSequenceEnd(file));
    EXPECT_EQ(ReadAll(file), c.after);
  }
  // A file that does not exist also reports false.
  EXPECT_FALSE(AddSequenceEnd(scratch.path() / "missing.m2v"));
}

TEST(IsStillVideoTest, OneFrameIsAStill) {
  tarvella::testing::ScratchFolder scratch;
  M2VBuilder fields;
  fields.SequenceHeader().SequenceExtension().Gop().Picture(1, 0, 1).Picture(2, 0, 2);
  M2VBuilder two;
  two.SequenceHeader().SequenceExtension().Gop().Picture(1, 0).Picture(2, 1);
  // Two full stills back to back, each with its own end code, make two frames, so the result is
  // not a still video.
  Bytes slides = Still();
  const Bytes second = Still();
  slides.insert(slides.end(), second.begin(), second.end());
  const struct {
    const char* name;
    Bytes bytes;
    bool still;
  } cases[] = {
      {"one frame picture", Still(), true},
      {"two field pictures", fields.Take(), true},
      {"two frames", two.Take(), false},
      {"two stills", slides, false},
  };
  for (const auto& c : cases) {
    const fs::path file = scratch.path() / "video.m2v";
    M2VBuilder::Write(file, c.bytes);
    EXPECT_EQ(IsStillVideo(file), c.still) << c.name;
  }
}

class SlideShowTest : public ::testing::Test {
 protected:
  void SetUp() override { video_ = scratch_.path() / "t01_v003c001.m2v"; }

  tarvella::testing::ScratchFolder scratch_;
  fs::path video_;
};

// starts takes each still's offset before that still is appended, so it holds 0, n and 2n for n =
// Still().size(). The positions file must match these exactly. Pieces are numbered from 1, and the
// name literal only fits one-digit numbers.
TEST_F(SlideShowTest, ThreeStillsGiveThreePositionsAndThreePieces) {
  Bytes bytes;
  std::vector<std::uint64_t> starts;
  for (int i = 0; i < 3; ++i) {
    starts.push_back(bytes.size());
    const Bytes still = Still();
    bytes.insert(bytes.end(), still.begin(), still.end());
  }
  M2VBuilder::Write(video_, bytes);
  ASSERT_TRUE(WriteStillPositions(video_));
  EXPECT_EQ(ReadPositions(StillPositionsFile(video_)), starts);

  EXPECT_EQ(SplitStills(video_), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    const fs::path piece = scratch_.path() / ("t01_v003c001_000" + std::to_string(i + 1) + ".m2v");
    EXPECT_EQ(ReadAll(piece), Still()) << piece;
  }
}

TEST_F(SlideShowTest, StreamsThatAreNoSlideShowGetNoPositions) {
  M2VBuilder moving;
  moving.SequenceHeader().SequenceExtension().Gop().Picture(1, 0).Picture(2, 1);
  // Two I pictures in one sequence: not separated by an end code.
  M2VBuilder joined;
  joined.SequenceHeader().SequenceExtension().Gop().Picture(1, 0).Gop().Picture(1, 0);
  for (const Bytes& bytes : {moving.Take(), joined.Take()}) {
    M2VBuilder::Write(video_, bytes);
    EXPECT_FALSE(WriteStillPositions(video_));
    EXPECT_FALSE(fs::exists(StillPositionsFile(video_)));
  }
}

// SplitStills is run first without a positions file, then with the positions of a single still.
// Both times it cuts nothing, keeps the video and removes the .times file beside it. The second
// run also removes the positions file.
TEST_F(SlideShowTest, SingleStillOrMissingPositionsWriteNoPieces) {
  fs::path times = video_;
  times += ".times";
  M2VBuilder::Write(video_, Still());
  M2VBuilder::Write(times, {1});
  EXPECT_EQ(SplitStills(video_), 0u);
  EXPECT_TRUE(fs::exists(video_));
  EXPECT_FALSE(fs::exists(times));

  ASSERT_TRUE(WriteStillPositions(video_));
  M2VBuilder::Write(times, {1});
  EXPECT_EQ(SplitStills(video_), 0u);
  EXPECT_FALSE(fs::exists(StillPositionsFile(video_)));
  EXPECT_FALSE(fs::exists(times));
  EXPECT_EQ(std::distance(fs::directory_iterator(scratch_.path()), fs::directory_iterator()), 2);
}

// The piece number follows an underscore, padded to four digits (1 gives 0001) and written in full
// when longer (12345). For the usual name the .m2v ending is taken off first and added back after
// the number.
TEST(StillPieceFileTest, PiecesStayBesideTheVideo) {
  const fs::path folder = fs::path("project") / "VTS_01" / "Titles";
  const struct {
    fs::path video;
    std::size_t number;
    fs::path piece;
  } cases[] = {
      {folder / "t01_v002c001.m2v", 1, folder / "t01_v002c001_0001.m2v"},
      {folder / "t01_v002c001.m2v", 12345, folder / "t01_v002c001_12345.m2v"},
      // A name of four characters or fewer is not cut into the folder's name.
      {folder / "a.m2", 2, folder / "a.m2_0002.m2v"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(StillPieceFile(c.video, c.number), c.piece);
  }
}

// The damaged positions 0, 255 and 3 still give three pieces. Each runs from its position to the
// next one, or to the end, kept inside the video. 0 to 255 is the whole still, 255 to 3 is empty,
// and 3 to the end is the still without its first three bytes.
TEST_F(SlideShowTest, DamagedPositionsCutNothingOutsideTheVideo) {
  M2VBuilder::Write(video_, Still());
  Bytes positions(24, 0);
  positions[8] = 0xFF;  // 255, beyond the end of the video
  positions[16] = 3;
  M2VBuilder::Write(StillPositionsFile(video_), positions);
  EXPECT_EQ(SplitStills(video_), 3u);
  EXPECT_EQ(ReadAll(StillPieceFile(video_, 1)), Still());
  EXPECT_TRUE(ReadAll(StillPieceFile(video_, 2)).empty());
  const Bytes still = Still();
  EXPECT_EQ(ReadAll(StillPieceFile(video_, 3)), Bytes(still.begin() + 3, still.end()));
}

}  // namespace
}  // namespace tarvella

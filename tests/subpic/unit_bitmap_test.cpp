// SPDX-License-Identifier: GPL-2.0-or-later
#include "subpic/unit_bitmap.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "ifo/recording_log.h"
#include "subpic/subpicture_unit_builder.h"
#include "support/bitmap_reader.h"
#include "support/scratch_folder.h"

namespace tarvella {
namespace {

namespace fs = std::filesystem;
using testing::BitmapReader;
using testing::Bytes;
using testing::FourByTwoUnit;
using testing::RecordingLog;
using testing::ScratchFolder;

// A PAL frame in the background the area's border samples pick (value 2:
// three of the eight, seen before the three of value 3), the area drawn in.
IndexedPicture FourByTwoUnitFrame() {
  IndexedPicture frame(720, 576, 2);
  const std::uint8_t area[2][4] = {{1, 2, 2, 2}, {3, 3, 3, 3}};
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 4; ++x) {
      frame.At(10 + x, 20 + y) = area[y][x];
    }
  }
  return frame;
}

void WriteFile(const fs::path& file, const Bytes& bytes) {
  std::ofstream(file, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}

UnitBitmapOptions Options(bool rle) {
  UnitBitmapOptions options;
  options.decode.frameRate = 25.0;
  options.rleCompression = rle;
  return options;
}

class UnitBitmapTest : public ::testing::TestWithParam<bool> {
 protected:
  ScratchFolder folder_;
  fs::path unit_ = folder_.path() / "m01_v001c001_20.sup";
  fs::path bitmap_ = folder_.path() / "m01_v001c001_20.bmp";
  RecordingLog log_;
};

TEST_P(UnitBitmapTest, TheBitmapReadBackIsTheFrame) {
  const bool rle = GetParam();
  WriteFile(unit_, FourByTwoUnit());
  const UnitBitmapResult result =
      DecodeUnitToBitmap(unit_, bitmap_, {720, 576}, false, Options(rle), log_);

  EXPECT_EQ(result.status, UnitBitmapStatus::Written);
  EXPECT_EQ(result.cut.endTime, (TTimeCode{0, 0, 1, 3}));
  EXPECT_EQ(result.colourWord, 0x1234);
  EXPECT_TRUE(log_.lines.empty());
  EXPECT_EQ(BitmapReader::Compression(bitmap_), rle ? 1u : 0u);
  const auto picture = BitmapReader::Read(bitmap_);
  ASSERT_TRUE(picture);
  const IndexedPicture expected = FourByTwoUnitFrame();
  EXPECT_EQ(picture->width, expected.width);
  EXPECT_EQ(picture->height, expected.height);
  EXPECT_TRUE(picture->pixels == expected.pixels);
  EXPECT_TRUE(fs::exists(unit_)) << "the unit file is the caller's to delete";
  EXPECT_FALSE(fs::exists(fs::path(bitmap_).concat(".tmp")));
}

INSTANTIATE_TEST_SUITE_P(Compression, UnitBitmapTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& param) {
                           return param.param ? std::string("Rle8") : std::string("FourBit");
                         });

// What stands in the way of a bitmap, and what is left afterwards.
struct NoBitmapCase {
  std::string name;
  std::optional<Bytes> unit;  // none: no unit file
  bool bitmapFolderMissing;
  bool skipBitmap;
  UnitBitmapStatus status;
};

class NoBitmapTest : public ::testing::TestWithParam<NoBitmapCase> {};

TEST_P(NoBitmapTest, LeavesNoBitmapAndSaysWhy) {
  const NoBitmapCase& c = GetParam();
  ScratchFolder folder;
  const fs::path unit = folder.path() / "vmg_v001c001_20.sup";
  const fs::path bitmap =
      (c.bitmapFolderMissing ? folder.path() / "gone" : folder.path()) / "vmg_v001c001_20.bmp";
  if (c.unit) {
    WriteFile(unit, *c.unit);
  }
  RecordingLog log;
  for (const bool rle : {false, true}) {
    const UnitBitmapResult result =
        DecodeUnitToBitmap(unit, bitmap, {720, 576}, c.skipBitmap, Options(rle), log);
    EXPECT_EQ(result.status, c.status);
    EXPECT_EQ(result.Converted(), c.status == UnitBitmapStatus::Skipped);
    EXPECT_FALSE(fs::exists(bitmap));
    EXPECT_EQ(fs::exists(unit), c.unit.has_value());
  }
  // Only the unit file, if any, is left in the folder.
  EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()),
            c.unit ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NoBitmapTest,
    ::testing::Values(
        NoBitmapCase{"EmptyUnit", Bytes{}, false, false, UnitBitmapStatus::Empty},
        NoBitmapCase{"MissingUnit", std::nullopt, false, false, UnitBitmapStatus::Unreadable},
        NoBitmapCase{"UnwritableBitmap", FourByTwoUnit(), true, false,
                     UnitBitmapStatus::WriteFailed},
        NoBitmapCase{"SkipBitmap", FourByTwoUnit(), false, true, UnitBitmapStatus::Skipped}),
    [](const ::testing::TestParamInfo<NoBitmapCase>& param) { return param.param.name; });

}  // namespace
}  // namespace tarvella

// SPDX-License-Identifier: GPL-2.0-or-later
#include "subpic/bitmap_rle_compression.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <span>
#include <string>
#include <vector>

#include "media/little_endian.h"
#include "subpic/bmp_layout.h"
#include "subpic/four_bit_bitmap.h"
#include "subpic/rle8.h"
#include "support/eight_bit_bitmap.h"
#include "support/scratch_folder.h"

namespace tarvella {
namespace {

using Bytes = std::vector<std::uint8_t>;
namespace fs = std::filesystem;

// Reads a header field of `width` bytes starting at byte `at` as an unsigned little-endian number.
std::uint64_t Field(const Bytes& bytes, std::size_t at, std::size_t width) {
  return LoadLittleEndian(std::span(bytes).subspan(at, width), width);
}

Bytes ReadFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  // A file that cannot be opened reads as an empty vector.
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

void WriteFile(const fs::path& file, const Bytes& bytes) {
  std::ofstream out(file, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

// Pixel values that make runs, single pixels and every palette index of a
// 4-bit bitmap; the width is not a multiple of 4.
IndexedPicture Sample(int width, int height) {
  IndexedPicture picture(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // The left half repeats y % 4 along each row, making runs. The right half steps by 7 modulo
      // 16, so neighbours differ and all 16 indices appear. For width 5 and y 0: 0, 0, 14, 5, 12.
      picture.At(x, y) = static_cast<std::uint8_t>(x < width / 2 ? y % 4 : (x * 7 + y) % 16);
    }
  }
  return picture;
}

// The pixels in file order: bottom row first.
Bytes BottomUp(const IndexedPicture& picture) {
  Bytes pixels;
  // The loop visits y = height - 1 down to 0.
  for (int y = picture.height; y-- > 0;) {
    for (int x = 0; x < picture.width; ++x) {
      pixels.push_back(picture.At(x, y));
    }
  }
  return pixels;
}

// What the RLE8 rewrite of `source`, a bitmap of `picture`, must hold.
void ExpectCompressedBitmapOf(const Bytes& compressed, const Bytes& source,
                              const IndexedPicture& picture, std::uint32_t colourCount) {
  // The rewrite keeps the source's pixel offset, so the headers and palette keep their length.
  const auto offset = static_cast<std::size_t>(Field(source, bmp::kPixelOffsetAt, 4));
  // The expected pixel data comes from EncodeRle8 over the bottom-up rows, with the picture width
  // as the row length; the rewrite must match it byte for byte.
  const Bytes encoded = EncodeRle8(BottomUp(picture), static_cast<std::size_t>(picture.width));
  ASSERT_EQ(compressed.size(), offset + encoded.size());
  EXPECT_EQ(Field(compressed, bmp::kFileSizeAt, 4), compressed.size());
  EXPECT_EQ(Field(compressed, bmp::kPixelOffsetAt, 4), offset);
  EXPECT_EQ(Field(compressed, bmp::kWidthAt, 4), static_cast<std::uint32_t>(picture.width));
  EXPECT_EQ(Field(compressed, bmp::kHeightAt, 4), static_cast<std::uint32_t>(picture.height));
  // The bit count is 8 even for a 4-bit source, since the rows are expanded to one byte per pixel
  // before encoding.
  EXPECT_EQ(Field(compressed, bmp::kBitCountAt, 2), 8u);
  EXPECT_EQ(Field(compressed, bmp::kCompressionAt, 4), bmp::kRle8);
  EXPECT_EQ(Field(compressed, bmp::kImageSizeAt, 4), encoded.size());
  EXPECT_EQ(Field(compressed, bmp::kColoursUsedAt, 4), colourCount);
  // The palette is the source's.
  EXPECT_TRUE(std::equal(source.begin() + 54, source.begin() + static_cast<std::ptrdiff_t>(offset),
                         compressed.begin() + 54));
  EXPECT_EQ(Bytes(compressed.begin() + static_cast<std::ptrdiff_t>(offset), compressed.end()),
            encoded);
}

struct SourceCase {
  std::string name;
  int width;
  int height;
  // The source bitmap's bytes for a picture.
  std::function<Bytes(const IndexedPicture&)> make;
  std::uint32_t colourCount;  // in the rewritten header
};

class RleRewrite : public ::testing::TestWithParam<SourceCase> {};

TEST_P(RleRewrite, ExpandsTheSourceRowsAndEncodesThem) {
  const auto& c = GetParam();
  const IndexedPicture picture = Sample(c.width, c.height);
  const Bytes source = c.make(picture);
  testing::ScratchFolder folder;
  WriteFile(folder.path() / "source.bmp", source);
  ASSERT_EQ(CompressBitmapRLE(folder.path() / "source.bmp", folder.path() / "rle.bmp"),
            RleCompressionResult::Compressed);
  ExpectCompressedBitmapOf(ReadFile(folder.path() / "rle.bmp"), source, picture, c.colourCount);
  // Writing to a separate destination leaves the source file as it was.
  EXPECT_EQ(ReadFile(folder.path() / "source.bmp"), source);
}

Bytes FourBit(const IndexedPicture& picture) {
  return EncodeFourBitBitmap(picture);
}

// With both fields zeroed, the rewrite must take the pixel data to run to the end of the file and
// the palette to hold the full 16 colours of 4 bits.
Bytes FourBitWithoutSizes(const IndexedPicture& picture) {
  Bytes bytes = EncodeFourBitBitmap(picture);
  bmp::StoreField(bytes, bmp::kImageSizeAt, 0, 4);
  bmp::StoreField(bytes, bmp::kColoursUsedAt, 0, 4);
  return bytes;
}

// Widths 5 and 7 give padded 4-bit rows. Width 600 gives left-half runs of 300 equal pixels, more
// than the 255 one RLE8 run count holds, so the encoder must split them.
INSTANTIATE_TEST_SUITE_P(
    Sources, RleRewrite,
    ::testing::Values(
        SourceCase{"FourBitOddWidth", 5, 3, FourBit, 16},
        SourceCase{"FourBitWidthSeven", 7, 4, FourBit, 16},
        SourceCase{"FourBitLongRuns", 600, 2, FourBit, 16},
        SourceCase{"FourBitZeroSizesMeanRestOfFileAndSixteenColours", 9, 3, FourBitWithoutSizes,
                   16},
        SourceCase{"EightBitWidthThree", 3, 3,
                   [](const IndexedPicture& p) { return testing::EightBitBitmap(p, 16, 16); }, 16},
        // Colour count 0 on an 8-bit bitmap means all 256 palette entries.
        SourceCase{"EightBitZeroColourCountIsTheFullPalette", 6, 2,
                   [](const IndexedPicture& p) { return testing::EightBitBitmap(p, 256, 0); },
                   256}),
    [](const auto& caseInfo) { return caseInfo.param.name; });

TEST(RleRewriteFile, SameFileIsReplacedByItsCompressedForm) {
  const IndexedPicture picture = Sample(13, 5);
  const Bytes source = EncodeFourBitBitmap(picture);
  testing::ScratchFolder folder;
  const auto file = folder.path() / "frame.bmp";
  WriteFile(file, source);
  // Rewriting in place leaves no frame.bmp.tmp next to the file.
  ASSERT_EQ(CompressBitmapRLE(file, file), RleCompressionResult::Compressed);
  ExpectCompressedBitmapOf(ReadFile(file), source, picture, 16);
  EXPECT_FALSE(fs::exists(folder.path() / "frame.bmp.tmp"));
}

TEST(RleRewriteFile, AnAlreadyCompressedBitmapIsCopiedUnchanged) {
  testing::ScratchFolder folder;
  const auto first = folder.path() / "first.bmp";
  WriteFile(first, EncodeFourBitBitmap(Sample(11, 3)));
  // The first call makes an RLE8 bitmap; compressing it again must copy its bytes, both to another
  // file and onto itself.
  ASSERT_EQ(CompressBitmapRLE(first, first), RleCompressionResult::Compressed);
  const Bytes compressed = ReadFile(first);
  for (const auto& destination : {folder.path() / "copy.bmp", first}) {
    EXPECT_EQ(CompressBitmapRLE(first, destination), RleCompressionResult::CopiedUnchanged);
    EXPECT_EQ(ReadFile(destination), compressed);
  }
}

struct DamageCase {
  std::string name;
  std::function<void(Bytes&)> damage;
  RleCompressionResult result;
};

class RleRefusal : public ::testing::TestWithParam<DamageCase> {};

// Neither a separate destination nor the source itself is touched.
TEST_P(RleRefusal, RefusesWithoutWritingAnything) {
  // Each refusal is tried both with a separate destination and in place. Afterwards the source
  // bytes are unchanged and the folder holds only the source file.
  const auto& c = GetParam();
  Bytes source = EncodeFourBitBitmap(Sample(10, 4));
  c.damage(source);
  testing::ScratchFolder folder;
  const auto file = folder.path() / "source.bmp";
  WriteFile(file, source);
  EXPECT_EQ(CompressBitmapRLE(file, folder.path() / "rle.bmp"), c.result);
  EXPECT_EQ(CompressBitmapRLE(file, file), c.result);
  EXPECT_EQ(ReadFile(file), source);
  EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()), 1);
}

// 53 bytes is one short of the 54 header bytes. The 10-pixel 4-bit rows take 5 bytes, padded to 8,
// so 4 rows need 32 bytes, more than an image size of 4. Offset 60 falls inside the 16 four-byte
// palette entries at 54 to 118. A height read as signed -4 means top-down rows and is Unsupported,
// as are 24 bits and the 12-byte core header.
INSTANTIATE_TEST_SUITE_P(
    Damage, RleRefusal,
    ::testing::Values(
        DamageCase{"Empty", [](Bytes& b) { b.clear(); }, RleCompressionResult::Malformed},
        DamageCase{"ShorterThanItsHeaders", [](Bytes& b) { b.resize(53); },
                   RleCompressionResult::Malformed},
        DamageCase{"NotABitmap", [](Bytes& b) { b[0] = 'P'; }, RleCompressionResult::Malformed},
        DamageCase{"LastRowCut", [](Bytes& b) { b.pop_back(); }, RleCompressionResult::Malformed},
        DamageCase{"PixelOffsetPastTheEnd",
                   [](Bytes& b) { bmp::StoreField(b, bmp::kPixelOffsetAt, 0xFFFFFFF0, 4); },
                   RleCompressionResult::Malformed},
        DamageCase{"PixelOffsetInsideThePalette",
                   [](Bytes& b) { bmp::StoreField(b, bmp::kPixelOffsetAt, 60, 4); },
                   RleCompressionResult::Malformed},
        DamageCase{"ImageSizeSmallerThanTheRows",
                   [](Bytes& b) { bmp::StoreField(b, bmp::kImageSizeAt, 4, 4); },
                   RleCompressionResult::Malformed},
        DamageCase{"MoreColoursThanTheBitCountHolds",
                   [](Bytes& b) { bmp::StoreField(b, bmp::kColoursUsedAt, 17, 4); },
                   RleCompressionResult::Malformed},
        DamageCase{"HugeWidth", [](Bytes& b) { bmp::StoreField(b, bmp::kWidthAt, 0x7FFFFFFF, 4); },
                   RleCompressionResult::Malformed},
        DamageCase{"ZeroWidth", [](Bytes& b) { bmp::StoreField(b, bmp::kWidthAt, 0, 4); },
                   RleCompressionResult::Malformed},
        DamageCase{"TopDownRows",
                   [](Bytes& b) { bmp::StoreField(b, bmp::kHeightAt, 0xFFFFFFFC, 4); },
                   RleCompressionResult::Unsupported},
        DamageCase{"TwentyFourBits", [](Bytes& b) { bmp::StoreField(b, bmp::kBitCountAt, 24, 2); },
                   RleCompressionResult::Unsupported},
        DamageCase{"CoreHeader", [](Bytes& b) { bmp::StoreField(b, bmp::kInfoSizeAt, 12, 4); },
                   RleCompressionResult::Unsupported}),
    [](const auto& caseInfo) { return caseInfo.param.name; });

TEST(RleRewriteFile, AMissingSourceOrAnUnwritableDestinationIsReported) {
  testing::ScratchFolder folder;
  EXPECT_EQ(CompressBitmapRLE(folder.path() / "missing.bmp", folder.path() / "rle.bmp"),
            RleCompressionResult::SourceUnreadable);
  // A folder given as the source is also unreadable.
  EXPECT_EQ(CompressBitmapRLE(folder.path(), folder.path() / "rle.bmp"),
            RleCompressionResult::SourceUnreadable);
  const auto source = folder.path() / "source.bmp";
  WriteFile(source, EncodeFourBitBitmap(Sample(4, 4)));
  // A destination inside a missing folder fails the write, and the folder is not created.
  EXPECT_EQ(CompressBitmapRLE(source, folder.path() / "missing" / "rle.bmp"),
            RleCompressionResult::WriteFailed);
  EXPECT_FALSE(fs::exists(folder.path() / "missing"));
}

}  // namespace
}  // namespace tarvella

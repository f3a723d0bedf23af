#include "subpic/unit_bitmap.h"

#include <system_error>

#include "subpic/bitmap_rle_compression.h"
#include "subpic/four_bit_bitmap.h"
#include "subpic/indexed_picture.h"
#include "subpic/subpicture_frame_decoder.h"
#include "subpic/whole_file.h"

namespace tarvella {

namespace {

// A unit's size field has 16 bits; a file far beyond that is no unit.
constexpr std::uint64_t kMaxUnitFileSize = 1 << 20;

// The pixel values 0..3 are the palette indexes of the key colours.
IndexedPicture KeyColourPicture(const SubpictureBitmap& frame) {
  IndexedPicture picture(frame.width, frame.height);
  picture.pixels = frame.pixels;
  return picture;
}

bool WriteBitmap(const SubpictureBitmap& frame, const std::filesystem::path& bitmapFile,
                 bool rleCompression) {
  if (!WriteFourBitBitmap(KeyColourPicture(frame), bitmapFile)) {
    return false;
  }
  if (!rleCompression) {
    return true;
  }
  const RleCompressionResult compressed = CompressBitmapRLE(bitmapFile, bitmapFile);
  if (compressed == RleCompressionResult::Compressed ||
      compressed == RleCompressionResult::CopiedUnchanged) {
    return true;
  }
  // The caller keeps the unit file: a bitmap beside it would say the unit
  // was converted as asked.
  std::error_code ignored;
  std::filesystem::remove(bitmapFile, ignored);
  return false;
}

}  // namespace

UnitBitmapResult DecodeUnitToBitmap(const std::filesystem::path& unitFile,
                                    const std::filesystem::path& bitmapFile, PictureSize frameSize,
                                    bool skipBitmap, const UnitBitmapOptions& options,
                                    LogSink& log) {
  UnitBitmapResult result;
  const auto unit = ReadWholeFile(unitFile, kMaxUnitFileSize);
  if (!unit) {
    result.status = UnitBitmapStatus::Unreadable;
    return result;
  }
  if (unit->empty()) {
    return result;
  }
  const DecodedSubpictureFrame decoded = DecodeUnitToFrame(
      *unit, frameSize.height, skipBitmap, options.decode, log, unitFile.filename().string());
  result.cut = decoded.unit.cut;
  result.colourWord = decoded.unit.colourWord;
  result.contrastWord = decoded.unit.contrastWord;
  if (!decoded.frame) {
    result.status = UnitBitmapStatus::Skipped;
    return result;
  }
  result.status = WriteBitmap(*decoded.frame, bitmapFile, options.rleCompression)
                      ? UnitBitmapStatus::Written
                      : UnitBitmapStatus::WriteFailed;
  return result;
}

}  // namespace tarvella

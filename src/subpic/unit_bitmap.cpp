#include "subpic/unit_bitmap.h"

#include <utility>
#include <vector>

#include "subpic/bitmap_rle_compression.h"
#include "subpic/four_bit_bitmap.h"
#include "subpic/indexed_picture.h"
#include "subpic/subpicture_frame_decoder.h"
#include "subpic/whole_file.h"

namespace tarvella {

namespace {

// A unit's size field has 16 bits; a file far beyond that is no unit.
constexpr std::uint64_t kMaxUnitFileSize = 1 << 20;

// The pixel values 0..3 are the palette indexes of the key colours. The
// bitmap is made whole in memory, compressed there when asked, and written
// once.
bool WriteBitmap(SubpictureBitmap frame, const std::filesystem::path& bitmapFile,
                 bool rleCompression) {
  IndexedPicture picture(frame.width, frame.height);
  picture.pixels = std::move(frame.pixels);
  std::vector<std::uint8_t> bytes = EncodeFourBitBitmap(picture);
  if (bytes.empty()) {
    return false;
  }
  if (rleCompression) {
    RleCompressedBytes compressed = CompressBitmapBytesRLE(bytes);
    if (compressed.result != RleCompressionResult::Compressed) {
      return false;
    }
    bytes = std::move(compressed.bytes);
  }
  return WriteWholeFileReplacing(bitmapFile, bytes);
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
  return DecodeUnitBytesToBitmap(*unit, unitFile.filename().string(), bitmapFile, frameSize,
                                 skipBitmap, options, log);
}

UnitBitmapResult DecodeUnitBytesToBitmap(std::span<const std::uint8_t> unit,
                                         std::string_view unitName,
                                         const std::filesystem::path& bitmapFile,
                                         PictureSize frameSize, bool skipBitmap,
                                         const UnitBitmapOptions& options, LogSink& log) {
  UnitBitmapResult result;
  if (unit.empty()) {
    return result;
  }
  DecodedSubpictureFrame decoded =
      DecodeUnitToFrame(unit, frameSize.height, skipBitmap, options.decode, log, unitName);
  result.cut = decoded.unit.cut;
  result.colourWord = decoded.unit.colourWord;
  result.contrastWord = decoded.unit.contrastWord;
  if (!decoded.frame) {
    result.status = UnitBitmapStatus::Skipped;
    return result;
  }
  result.status = WriteBitmap(std::move(*decoded.frame), bitmapFile, options.rleCompression)
                      ? UnitBitmapStatus::Written
                      : UnitBitmapStatus::WriteFailed;
  return result;
}

}  // namespace tarvella

// SPDX-License-Identifier: GPL-2.0-or-later
#include "subpic/unit_bitmap.h"

#include <utility>
#include <vector>

#include "subpic/frame_bitmap_encoder.h"
#include "subpic/subpicture_frame.h"
#include "subpic/whole_file.h"

namespace tarvella {

namespace {

// A unit's size field has 16 bits; a file far beyond that is no unit.
constexpr std::uint64_t kMaxUnitFileSize = 1 << 20;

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
  const DecodedSubpictureUnit decoded = DecodeSubpictureUnit(unit, options.decode, log, unitName);
  result.cut = decoded.cut;
  result.colourWord = decoded.colourWord;
  result.contrastWord = decoded.contrastWord;
  result.damage = decoded.damage;
  if (skipBitmap) {
    result.status = UnitBitmapStatus::Skipped;
    return result;
  }
  // The pixel values 0..3 are the palette indexes of the key colours. The
  // bitmap is made whole in memory, compressed there when asked, and written
  // once.
  const std::vector<std::uint8_t> bytes = EncodeSubpictureFrameBitmap(
      decoded.picture, decoded.decode.X1, decoded.decode.Y1,
      SubpictureFrameSizeFor(frameSize.height, options.decode.frameRate), options.rleCompression);
  result.status = !bytes.empty() && WriteWholeFileReplacing(bitmapFile, bytes)
                      ? UnitBitmapStatus::Written
                      : UnitBitmapStatus::WriteFailed;
  return result;
}

}  // namespace tarvella

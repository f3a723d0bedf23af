// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

#include "ifo/video_attributes.h"
#include "subpic/subpicture_decode_options.h"
#include "subpic/subpicture_unit_decoder.h"

namespace tarvella {

class LogSink;

struct UnitBitmapOptions {
  SubpictureDecodeOptions decode;
  // Rewrite every bitmap with RLE8 pixel data.
  bool rleCompression = true;
};

enum class UnitBitmapStatus {
  Written,      // the bitmap holds the unit
  Skipped,      // decoded; no bitmap was asked for
  Empty,        // the unit file holds nothing: no bitmap
  Unreadable,   // the unit file is missing, too large or cannot be read
  WriteFailed,  // the bitmap could not be written or compressed
};

// What one unit file yields: what its subpicture item takes, and the
// palette indices and contrasts of its first control sequence.
struct UnitBitmapResult {
  UnitBitmapStatus status = UnitBitmapStatus::Empty;
  TCutSupFromFileResult cut;
  std::uint16_t colourWord = 0;
  std::uint16_t contrastWord = SubpictureControlSequence::kDefaultContrastWord;
  // Why the unit is damaged, empty when it is whole; the bitmap then holds
  // what could be decoded.
  std::string damage;

  // The unit is on record elsewhere: its file may go.
  bool Converted() const {
    return status == UnitBitmapStatus::Written || status == UnitBitmapStatus::Skipped;
  }
};

// Decodes the subpicture unit held by `unitFile` and writes its frame, the
// size of the TV system of a `frameSize` video, as a 4-bit Windows bitmap
// (RLE8 when the options ask for it). A bitmap that cannot be written
// whole leaves no file behind and is reported in the status, so that the
// caller keeps the unit file.
UnitBitmapResult DecodeUnitToBitmap(const std::filesystem::path& unitFile,
                                    const std::filesystem::path& bitmapFile, PictureSize frameSize,
                                    bool skipBitmap, const UnitBitmapOptions& options,
                                    LogSink& log);

// The same for a unit already in memory; `unitName` names it in warnings.
UnitBitmapResult DecodeUnitBytesToBitmap(std::span<const std::uint8_t> unit,
                                         std::string_view unitName,
                                         const std::filesystem::path& bitmapFile,
                                         PictureSize frameSize, bool skipBitmap,
                                         const UnitBitmapOptions& options, LogSink& log);

}  // namespace tarvella

// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "subpic/subpicture_bitmap.h"
#include "subpic/subpicture_decode_options.h"
#include "subpic/subpicture_unit_decoder.h"

namespace tarvella {

class LogSink;

struct DecodedSubpictureFrame {
  DecodedSubpictureUnit unit;
  // The frame bitmap; none for an empty unit or when it was not asked for.
  std::optional<SubpictureBitmap> frame;
};

// Decodes one unit and draws it into the frame of a title set whose video
// is `videoHeight` lines high.
DecodedSubpictureFrame DecodeUnitToFrame(std::span<const std::uint8_t> unit, int videoHeight,
                                         bool skipBitmap, const SubpictureDecodeOptions& options,
                                         LogSink& log, std::string_view unitName);

}  // namespace tarvella

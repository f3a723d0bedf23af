// SPDX-License-Identifier: GPL-2.0-or-later
#include "subpic/subpicture_frame_decoder.h"

#include "subpic/subpicture_frame.h"

namespace tarvella {

DecodedSubpictureFrame DecodeUnitToFrame(std::span<const std::uint8_t> unit, int videoHeight,
                                         bool skipBitmap, const SubpictureDecodeOptions& options,
                                         LogSink& log, std::string_view unitName) {
  DecodedSubpictureFrame result;
  // An empty unit returns the default result without decoding or logging anything.
  if (unit.empty()) {
    return result;
  }
  result.unit = DecodeSubpictureUnit(unit, options, log, unitName);
  // With skipBitmap the unit is still decoded but the frame stays default-constructed. Otherwise
  // the picture is placed at the decoded corner on a frame sized from the video height and the
  // options' rate.
  if (!skipBitmap) {
    result.frame =
        ComposeSubpictureFrame(result.unit.picture, result.unit.decode.X1, result.unit.decode.Y1,
                               SubpictureFrameSizeFor(videoHeight, options.frameRate));
  }
  return result;
}

}  // namespace tarvella

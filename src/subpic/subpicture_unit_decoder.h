// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "media/timecode.h"
#include "subpic/subpicture_bitmap.h"
#include "subpic/subpicture_control_sequence.h"
#include "subpic/subpicture_decode_options.h"
#include "subpic/subpicture_effects.h"

namespace tarvella {

class LogSink;

// The display area of a unit's first control sequence and the changes its
// sequences make, which effect detection turns into fades and scrolls.
struct TDecodeSupResult {
  std::uint32_t X1 = 0;
  std::uint32_t Y1 = 0;
  std::uint32_t X2 = 0;
  std::uint32_t Y2 = 0;
  std::vector<SubpictureContrastChange> contrastChanges;
  std::vector<SubpictureAreaChange> areaChanges;
};

// What a unit's subpicture item takes from it.
struct TCutSupFromFileResult {
  TTimeCode endTime;
  bool forced = false;
  // Empty unless the options ask for fades or scrolls to be found.
  TFadeList fades;
  TScrollList scrolls;
};

struct DecodedSubpictureUnit {
  TDecodeSupResult decode;
  TCutSupFromFileResult cut;
  // The first sequence's palette indices and contrasts, nibbles E2 E1 P Bg
  // from the top.
  std::uint16_t colourWord = 0;
  std::uint16_t contrastWord = SubpictureControlSequence::kDefaultContrastWord;
  // The decoded display area: width × height pixel values.
  SubpictureBitmap picture;
  bool damaged = false;
  std::string damage;  // the first fault found in a damaged unit
};

// The widest and highest display area a unit can have.
inline constexpr int kMaxSubpictureWidth = 720;
inline constexpr int kMaxSubpictureHeight = 576;

// Decodes one subpicture unit. The unit comes from the disc, so nothing it
// claims is trusted: a damaged unit yields what could be decoded and one
// warning naming `unitName`.
DecodedSubpictureUnit DecodeSubpictureUnit(std::span<const std::uint8_t> unit,
                                           const SubpictureDecodeOptions& options, LogSink& log,
                                           std::string_view unitName);

}  // namespace tarvella

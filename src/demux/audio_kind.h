// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "vob/stream_class.h"

namespace tarvella {

// The audio formats a pass keeps apart: each has its own start time and its
// own range of stream numbers.
enum AudioKind { kAc3, kDts, kLpcm, kMpegAudio, kAudioKinds };

// The kind of an audio packet's class; MPEG audio for any class that is not
// AC-3, DTS or LPCM.
constexpr AudioKind AudioKindOf(StreamClass streamClass) {
  switch (streamClass) {
    case StreamClass::Ac3:
      return kAc3;
    case StreamClass::Dts:
      return kDts;
    case StreamClass::Lpcm:
      return kLpcm;
    default:
      return kMpegAudio;
  }
}

}  // namespace tarvella

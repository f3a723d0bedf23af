// SPDX-License-Identifier: GPL-2.0-or-later
// Arbitrary bytes decoded as one subpicture unit and drawn into its frame.
// The first byte chooses the options (see SelectOptions); the rest is the
// unit as it would come from the disc. The bitmap file made from the area
// alone, as the run writes it, must be the whole frame's encoded.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "discarding_log.h"
#include "subpic/bitmap_rle_compression.h"
#include "subpic/four_bit_bitmap.h"
#include "subpic/frame_bitmap_encoder.h"
#include "subpic/indexed_picture.h"
#include "subpic/subpicture_frame_decoder.h"

namespace tarvella {
namespace {

struct FuzzedCall {
  SubpictureDecodeOptions options;
  int videoHeight = 576;
  bool skipBitmap = false;
};

// Bits 0-1 turn on fade and scroll parsing, bit 2 skips the frame bitmap,
// bits 3-4 pick the video height and bits 5-7 the disc's frame rate, all
// among the values a disc can give.
FuzzedCall SelectOptions(std::uint8_t selector) {
  static constexpr int kHeights[] = {576, 480, 288, 240};
  static constexpr double kRates[] = {25.0, 29.97, 23.976, 30.0, 24.0, 50.0, 59.94, 60.0};
  FuzzedCall call;
  call.options.parseFade = (selector & 0x01) != 0;
  call.options.parseScroll = (selector & 0x02) != 0;
  call.skipBitmap = (selector & 0x04) != 0;
  call.videoHeight = kHeights[(selector >> 3) & 0x03];
  call.options.frameRate = kRates[selector >> 5];
  return call;
}

// What any unit, however damaged, must yield: a display area no larger
// than the plane, whose 2-bit pixels fill it, inside a whole DVD frame. The
// check is not instrumented for coverage: its loop over every pixel would
// cost more than the decoding.
__attribute__((no_sanitize("coverage"))) void CheckShape(const DecodedSubpictureFrame& decoded) {
  const SubpictureBitmap& picture = decoded.unit.picture;
  if (picture.width < 0 || picture.height < 0 || picture.width > kMaxSubpictureWidth ||
      picture.height > kMaxSubpictureHeight ||
      picture.pixels.size() !=
          static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height)) {
    std::abort();
  }
  for (const std::uint8_t value : picture.pixels) {
    if (value > 3) {
      std::abort();
    }
  }
  if (decoded.frame) {
    const SubpictureBitmap& frame = *decoded.frame;
    if (frame.width != kMaxSubpictureWidth || (frame.height != 480 && frame.height != 576) ||
        frame.pixels.size() !=
            static_cast<std::size_t>(frame.width) * static_cast<std::size_t>(frame.height)) {
      std::abort();
    }
  }
}

// The run's encoder against the whole frame, in both formats. Encoding a
// frame costs a hundred times the decoding, and the encoders have a target
// of their own (bitmap_rle): one input in 512 takes this check.
void CheckBitmapFile(const DecodedSubpictureFrame& decoded) {
  if (!decoded.frame) {
    return;
  }
  const SubpictureBitmap& frame = *decoded.frame;
  IndexedPicture picture(frame.width, frame.height);
  picture.pixels = frame.pixels;
  const std::vector<std::uint8_t> fourBit = EncodeFourBitBitmap(picture);
  const SubpictureFrameSize size{frame.width, frame.height};
  const TDecodeSupResult& area = decoded.unit.decode;
  if (EncodeSubpictureFrameBitmap(decoded.unit.picture, area.X1, area.Y1, size, false) != fourBit ||
      EncodeSubpictureFrameBitmap(decoded.unit.picture, area.X1, area.Y1, size, true) !=
          CompressBitmapBytesRLE(fourBit).bytes) {
    std::abort();
  }
}

// Picks the inputs that take the bitmap check from a hash of their bytes,
// so that a finding replays from its file. A property that mutations keep,
// such as the length, would not do: the check's own coverage makes the
// inputs that take it interesting, and the corpus would soon hold little
// else.
__attribute__((no_sanitize("coverage"))) bool TakesBitmapCheck(const std::uint8_t* data,
                                                               std::size_t size) {
  std::uint32_t hash = 2166136261u;
  for (std::size_t i = 0; i < size; ++i) {
    hash = (hash ^ data[i]) * 16777619u;
  }
  return hash % 512 == 0;
}

}  // namespace
}  // namespace tarvella

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tarvella;
  if (size == 0) {
    return 0;
  }
  const FuzzedCall call = SelectOptions(data[0]);
  DiscardingLog log;
  const DecodedSubpictureFrame decoded =
      DecodeUnitToFrame(std::span(data + 1, size - 1), call.videoHeight, call.skipBitmap,
                        call.options, log, "fuzzed unit");
  CheckShape(decoded);
  if (TakesBitmapCheck(data, size)) {
    CheckBitmapFile(decoded);
  }
  return 0;
}

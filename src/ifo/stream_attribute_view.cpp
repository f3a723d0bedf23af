// SPDX-License-Identifier: GPL-2.0-or-later
#include "ifo/stream_attribute_view.h"

#include "media/byte_reader.h"
#include "media/little_endian.h"

namespace tarvella {

namespace {

// Record `index` of an array of `count` records of N bytes at `offset`.
template <std::size_t N>
std::array<std::uint8_t, N> ArrayRecord(std::span<const std::uint8_t> image, std::size_t offset,
                                        int count, int index) {
  // The index is checked against the record room in the layout (8 audio, 28 or 32 subpicture), not
  // against the disc's count. For example, title audio index 3 reads 8 bytes at 0x204 + 24 =
  // 0x21C.
  if (index < 0 || index >= count) {
    return {};
  }
  return ByteReader(image, offset + static_cast<std::size_t>(index) * N).Bytes<N>();
}

}  // namespace

// The first attribute byte becomes the low half, so bytes 0x4D 0x01 give 0x014D.
std::uint16_t StreamAttributeView::VideoAttributeWord() const {
  return LittleEndianReader(image_, layout_.video).U16();
}

// The disc's count, returned uncapped. It can exceed AudioRecords, which is why AudioAttributes
// checks indexes itself.
int StreamAttributeView::AudioStreamCount() const {
  return ByteReader(image_, layout_.audioCount).U16();
}

std::array<std::uint8_t, 8> StreamAttributeView::AudioAttributes(int index) const {
  return ArrayRecord<8>(image_, layout_.audio, layout_.audioRecords, index);
}

int StreamAttributeView::SubpictureStreamCount() const {
  return ByteReader(image_, layout_.subpictureCount).U16();
}

std::array<std::uint8_t, 6> StreamAttributeView::SubpictureAttributes(int index) const {
  return ArrayRecord<6>(image_, layout_.subpicture, layout_.subpictureRecords, index);
}

}  // namespace tarvella

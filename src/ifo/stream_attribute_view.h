// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace tarvella {

// Where a header keeps the stream attributes of one domain: the video
// attributes, then a count and an array of records each for audio and
// subpictures.
struct StreamAttributeLayout {
  std::size_t video = 0;
  std::size_t audioCount = 0;
  std::size_t audio = 0;
  int audioRecords = 0;
  std::size_t subpictureCount = 0;
  std::size_t subpicture = 0;
  int subpictureRecords = 0;
};

// The stream attributes of one domain (VMG menus, title-set menus or
// titles) read out of a header image (VMGI_MAT, VTSI_MAT), which must
// outlive the view. The records stay raw; see the attribute decoders. The
// counts come from the disc, so a record index is checked against the room
// the header has, and one outside it gives zeros.
class StreamAttributeView {
 public:
  StreamAttributeView(std::span<const std::uint8_t> image, const StreamAttributeLayout& layout)
      : image_(image), layout_(layout) {}

  // Little-endian, as the decoders take it: the first byte in the low half.
  std::uint16_t VideoAttributeWord() const;

  int AudioStreamCount() const;
  int AudioRecords() const { return layout_.audioRecords; }
  std::array<std::uint8_t, 8> AudioAttributes(int index) const;

  int SubpictureStreamCount() const;
  int SubpictureRecords() const { return layout_.subpictureRecords; }
  std::array<std::uint8_t, 6> SubpictureAttributes(int index) const;

 private:
  std::span<const std::uint8_t> image_;
  StreamAttributeLayout layout_;
};

}  // namespace tarvella

// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string_view>
#include <vector>

namespace tarvella::testing {

inline constexpr std::size_t kSector = 2048;

// A hand-made IFO file: big-endian numbers written at byte offsets; the
// image grows to hold whatever is written.
class IfoImage {
 public:
  explicit IfoImage(std::size_t size = 0) : bytes(size) {}

  IfoImage& U8(std::size_t at, std::uint8_t value) {
    Reserve(at + 1);
    bytes[at] = value;
    return *this;
  }
  IfoImage& U16(std::size_t at, std::uint16_t value) {
    U8(at, static_cast<std::uint8_t>(value >> 8));
    return U8(at + 1, static_cast<std::uint8_t>(value));
  }
  IfoImage& U32(std::size_t at, std::uint32_t value) {
    U16(at, static_cast<std::uint16_t>(value >> 16));
    return U16(at + 2, static_cast<std::uint16_t>(value));
  }
  IfoImage& Text(std::size_t at, std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
      U8(at + i, static_cast<std::uint8_t>(text[i]));
    }
    return *this;
  }
  IfoImage& Resize(std::size_t size) {
    bytes.resize(size);
    return *this;
  }

  void Write(const std::filesystem::path& file) const {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
  }

  std::vector<std::uint8_t> bytes;

 private:
  void Reserve(std::size_t size) {
    if (bytes.size() < size) {
      bytes.resize(size);
    }
  }
};

// A program chain at `at` with `cells` cells: the cell tables follow its
// fixed part (playback table at 236, positions after it), cell k (from 0)
// plays VOB 1, cell k + 1, sectors 10k to 10k + 9, two seconds each.
inline void WritePgc(IfoImage& image, std::size_t at, std::uint8_t cells,
                     std::uint32_t playbackBcd = 0x00000440) {
  const std::size_t playback = 236;
  const std::size_t position = playback + 24u * cells;
  const std::size_t programMap = position + 4u * cells;
  image.U8(at + 2, 1).U8(at + 3, cells).U32(at + 4, playbackBcd);
  image.U16(at + 230, static_cast<std::uint16_t>(programMap));
  image.U16(at + 232, static_cast<std::uint16_t>(playback));
  image.U16(at + 234, static_cast<std::uint16_t>(position));
  for (std::uint8_t k = 0; k < cells; ++k) {
    const std::size_t cell = at + playback + 24u * k;
    image.U32(cell + 4, 0x00000240);  // 00:00:02.00 at 25 fps
    image.U32(cell + 8, 10u * k).U32(cell + 20, 10u * k + 9);
    image.U16(at + position + 4u * k, 1).U8(at + position + 4u * k + 3, k + 1);
  }
  image.U8(at + programMap, 1);
}

// A title-set IFO: PAL (or NTSC) title video, a title PGC table at sector 1
// with one PGC of two cells, and a menu table at sector 2 whose one unit's
// first PGC has palette entry 0 = (Y, Cr, Cb).
inline IfoImage TitleSetImage(bool pal = true, std::uint8_t y = 235, std::uint8_t cr = 128,
                              std::uint8_t cb = 128) {
  IfoImage image(3 * kSector);
  image.Text(0, "DVDVIDEO-VTS");
  image.U8(0x200, pal ? 0x50 : 0x40);
  image.U32(0xCC, 1);  // VTS_PGCIT
  image.U32(0xD0, 2);  // VTSM_PGCI_UT

  const std::size_t pgcit = kSector;
  image.U16(pgcit, 1).U32(pgcit + 4, 600).U8(pgcit + 8, 0x81).U32(pgcit + 12, 16);
  WritePgc(image, pgcit + 16, 2);

  const std::size_t menus = 2 * kSector;
  image.U16(menus, 1).U32(menus + 4, 400).Text(menus + 8, "en").U8(menus + 11, 0x80);
  image.U32(menus + 12, 16);
  const std::size_t unit = menus + 16;
  image.U16(unit, 1).U32(unit + 4, 300).U8(unit + 8, 0x83).U32(unit + 12, 16);
  const std::size_t pgc = unit + 16;
  WritePgc(image, pgc, 1);
  image.U8(pgc + 164 + 1, y).U8(pgc + 164 + 2, cr).U8(pgc + 164 + 3, cb);
  return image;
}

// A VIDEO_TS.IFO announcing `titleSets` title sets with one title each in
// its title search table (sector 1).
inline IfoImage VmgImage(std::uint16_t titleSets) {
  IfoImage image(2 * kSector);
  image.Text(0, "DVDVIDEO-VMG");
  image.U16(0x3E, titleSets);
  image.U32(0x84, 0x400);
  image.U32(0xC4, 1);
  const std::size_t table = kSector;
  image.U16(table, titleSets).U32(table + 4, 7u + 12u * titleSets);
  for (std::uint16_t t = 0; t < titleSets && t < 100; ++t) {
    const std::size_t entry = table + 8 + 12u * t;
    image.U8(entry + 1, 1).U16(entry + 2, 1).U8(entry + 6, static_cast<std::uint8_t>(t + 1));
    image.U8(entry + 7, 1);
  }
  image.Resize(std::max(image.bytes.size(), 2 * kSector));
  return image;
}

}  // namespace tarvella::testing

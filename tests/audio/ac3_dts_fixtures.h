// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace tarvella::testing {

using Bytes = std::vector<std::uint8_t>;

inline void WriteFile(const std::filesystem::path& file, const Bytes& bytes) {
  std::ofstream(file, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}

inline Bytes ReadFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Appends fields most significant bit first; a partly filled last byte is padded with zeros.
class BitWriter {
 public:
  BitWriter& Put(std::uint32_t value, int width) {
    for (int bit = width - 1; bit >= 0; --bit) {
      if (used_ % 8 == 0) {
        bytes_.push_back(0);
      }
      if ((value >> bit) & 1u) {
        bytes_.back() |= static_cast<std::uint8_t>(0x80u >> (used_ % 8));
      }
      ++used_;
    }
    return *this;
  }
  const Bytes& bytes() const { return bytes_; }

 private:
  Bytes bytes_;
  int used_ = 0;
};

struct Ac3Fields {
  unsigned fscod = 0;
  unsigned frmsizecod = 30;  // 448 kbit/s
  unsigned bsmod = 0;
  unsigned acmod = 2;
  unsigned lfeon = 0;
};

// The first ten bytes of an AC-3 frame: sync, a CRC, the rate codes, bsid 8 with bsmod, then acmod
// with its mix level fields set to all ones (so that a reader one field off sees a 1), lfeon and
// zeros.
inline Bytes Ac3HeaderBytes(const Ac3Fields& f) {
  BitWriter bits;
  bits.Put(0x0B77, 16)
      .Put(0x1234, 16)
      .Put(f.fscod, 2)
      .Put(f.frmsizecod, 6)
      .Put(8, 5)
      .Put(f.bsmod, 3);
  bits.Put(f.acmod, 3);
  if ((f.acmod & 1) != 0 && f.acmod != 1) {
    bits.Put(3, 2);  // cmixlev
  }
  if ((f.acmod & 4) != 0) {
    bits.Put(3, 2);  // surmixlev
  }
  if (f.acmod == 2) {
    bits.Put(3, 2);  // dsurmod
  }
  bits.Put(f.lfeon, 1);
  Bytes header = bits.bytes();
  header.resize(10, 0);
  return header;
}

// `frames` frames of `frameSize` bytes, each starting with `header`, the rest filled with a
// pattern that holds no sync word.
inline Bytes Frames(const Bytes& header, std::size_t frameSize, std::size_t frames) {
  Bytes frame(frameSize, 0x55);
  std::copy(header.begin(),
            header.begin() + static_cast<std::ptrdiff_t>(std::min(header.size(), frameSize)),
            frame.begin());
  Bytes all;
  for (std::size_t i = 0; i < frames; ++i) {
    all.insert(all.end(), frame.begin(), frame.end());
  }
  return all;
}

struct DtsFields {
  unsigned ftype = 1;
  unsigned shortCount = 31;
  unsigned cpf = 0;
  unsigned nblks = 15;
  unsigned fsize = 1005;
  unsigned amode = 9;
  unsigned sfreq = 13;
  unsigned rate = 15;
  unsigned lff = 1;
  std::uint32_t sync = 0x7FFE8001;
};

// The sync word and the 11 header bytes after it, through HFLAG and, with CPF, the header CRC.
inline Bytes DtsHeaderBytes(const DtsFields& f) {
  BitWriter bits;
  bits.Put(f.sync, 32).Put(f.ftype, 1).Put(f.shortCount, 5).Put(f.cpf, 1).Put(f.nblks, 7);
  bits.Put(f.fsize, 14).Put(f.amode, 6).Put(f.sfreq, 4).Put(f.rate, 5);
  // MIX, DYNF, TIMEF, AUXF, HDCD, EXT_AUDIO_ID, EXT_AUDIO, ASPF all set: LFF must not be read
  // one field off.
  bits.Put(1, 1).Put(1, 1).Put(1, 1).Put(1, 1).Put(1, 1).Put(7, 3).Put(1, 1).Put(1, 1);
  bits.Put(f.lff, 2).Put(0, 1);
  if (f.cpf != 0) {
    bits.Put(0xFFFF, 16);
  }
  Bytes header = bits.bytes();
  header.resize(15, 0);
  return header;
}

}  // namespace tarvella::testing

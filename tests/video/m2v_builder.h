// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <vector>

namespace tarvella::testing {

// The sequence header fields a test chooses.
struct M2VSequence {
  // Defaults give a 720x576 stream. The walk tests read rate code 3 as 25 frames a second and
  // bitRateValue in units of 400 bit/s.
  std::uint32_t width = 720;
  std::uint32_t height = 576;
  std::uint32_t aspect = 2;
  std::uint32_t rateCode = 3;
  std::uint32_t bitRateValue = 24'500;
};

// Writes MPEG video headers bit by bit, for streams made to order: every header field is given,
// slices carry a few bytes of stand-in data.
class M2VBuilder {
 public:
  using Bytes = std::vector<std::uint8_t>;

  using Sequence = M2VSequence;

  // Aligning first pads any part-filled last byte with zero bits, so the four code bytes always
  // start on a byte boundary.
  M2VBuilder& StartCode(std::uint8_t value) {
    Align();
    bytes_.insert(bytes_.end(), {0, 0, 1, value});
    return *this;
  }

  M2VBuilder& SequenceHeader(const Sequence& s = Sequence()) {
    StartCode(0xB3);
    Bits(s.width, 12).Bits(s.height, 12).Bits(s.aspect, 4).Bits(s.rateCode, 4);
    // After the 18-bit rate come a marker bit, a 10-bit VBV buffer size of 112, the
    // constrained-parameters flag, and both quantiser-matrix load flags cleared.
    Bits(s.bitRateValue, 18).Bits(1, 1).Bits(112, 10).Bits(0, 1).Bits(0, 1).Bits(0, 1);
    return *this;
  }

  M2VBuilder& SequenceExtension(bool progressive = false) {
    StartCode(0xB5);
    Bits(1, 4).Bits(0x48, 8).Bits(progressive ? 1 : 0, 1).Bits(1, 2).Bits(0, 2).Bits(0, 2);
    Bits(0, 12).Bits(1, 1).Bits(0, 8).Bits(0, 1).Bits(0, 2).Bits(0, 5);
    return *this;
  }

  M2VBuilder& DisplayExtension(std::uint32_t width, std::uint32_t height) {
    StartCode(0xB5);
    // Extension id 2, video format 1 and no colour description, then the display width and height
    // separated by a marker bit.
    Bits(2, 4).Bits(1, 3).Bits(0, 1).Bits(width, 14).Bits(1, 1).Bits(height, 14);
    return *this;
  }

  M2VBuilder& Gop(std::uint32_t hours = 0, std::uint32_t minutes = 0, std::uint32_t seconds = 0,
                  std::uint32_t pictures = 0) {
    StartCode(0xB8);
    // Drop-frame flag clear, time code with a marker bit between minutes and seconds, then closed
    // GOP set and broken link clear.
    Bits(0, 1).Bits(hours, 5).Bits(minutes, 6).Bits(1, 1).Bits(seconds, 6).Bits(pictures, 6);
    Bits(1, 1).Bits(0, 1);
    return *this;
  }

  // A picture header without its coding extension (MPEG-1), and one slice.
  M2VBuilder& Mpeg1Picture(std::uint32_t type, std::uint32_t temporalReference) {
    PictureHeader(type, temporalReference, 0x1234);
    return Slice();
  }

  M2VBuilder& PictureHeader(std::uint32_t type, std::uint32_t temporalReference,
                            std::uint32_t vbvDelay = 0x1234) {
    StartCode(0x00);
    Bits(temporalReference, 10).Bits(type, 3).Bits(vbvDelay, 16);
    // Types 2 and 3 add a forward full-pel flag and code. Type 3 also adds the backward pair.
    if (type == 2 || type == 3) {
      Bits(0, 1).Bits(7, 3);
    }
    if (type == 3) {
      Bits(0, 1).Bits(7, 3);
    }
    // The closing extra-information bit is clear, so no extra bytes follow the header.
    Bits(0, 1);
    return *this;
  }

  M2VBuilder& CodingExtension(std::uint32_t structure, bool topFieldFirst, bool repeatFirstField) {
    StartCode(0xB5);
    // Extension id 8 with all four f-codes 0xF. Structure 3 is a frame picture; structures 1 and 2
    // are the two fields used by the field-picture test.
    Bits(8, 4).Bits(0xFFFF, 16).Bits(0, 2).Bits(structure, 2).Bits(topFieldFirst ? 1 : 0, 1);
    Bits(1, 1).Bits(0, 4).Bits(repeatFirstField ? 1 : 0, 1).Bits(1, 1).Bits(1, 1).Bits(0, 1);
    return *this;
  }

  // An MPEG-2 picture: header, coding extension and one slice.
  M2VBuilder& Picture(std::uint32_t type, std::uint32_t temporalReference,
                      std::uint32_t structure = 3, bool topFieldFirst = false,
                      bool repeatFirstField = false) {
    PictureHeader(type, temporalReference);
    CodingExtension(structure, topFieldFirst, repeatFirstField);
    return Slice();
  }

  M2VBuilder& Slice() {
    StartCode(0x01);
    // The fixed slice payload has no two zero bytes in a row, so it never forms a start code
    // prefix for the walk.
    bytes_.insert(bytes_.end(), {0x42, 0x9A, 0x7F, 0xFE, 0x05, 0x00, 0x80, 0x11});
    return *this;
  }

  M2VBuilder& UserData(const Bytes& payload) {
    StartCode(0xB2);
    bytes_.insert(bytes_.end(), payload.begin(), payload.end());
    return *this;
  }

  M2VBuilder& SequenceEnd() { return StartCode(0xB7); }

  M2VBuilder& Raw(const Bytes& bytes) {
    Align();
    bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
    return *this;
  }

  // Returns a copy and keeps the bytes, so later calls append to the same stream.
  Bytes Take() {
    Align();
    return bytes_;
  }

  static void Write(const std::filesystem::path& file, const Bytes& bytes) {
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
  }

 private:
  // Writes the low `count` bits most significant first and ignores higher bits. For example,
  // Bits(2, 4) from a boundary appends 0x20 and leaves bitsUsed_ at 4.
  M2VBuilder& Bits(std::uint32_t value, int count) {
    for (int i = count - 1; i >= 0; --i) {
      if (bitsUsed_ == 0) {
        bytes_.push_back(0);
      }
      if ((value >> i) & 1u) {
        bytes_.back() |= static_cast<std::uint8_t>(0x80u >> bitsUsed_);
      }
      bitsUsed_ = (bitsUsed_ + 1) % 8;
    }
    return *this;
  }
  void Align() { bitsUsed_ = 0; }

  Bytes bytes_;
  // Bits already filled in the last byte. 0 means the next bit starts a new byte.
  int bitsUsed_ = 0;
};

// `gops` groups of an I picture and eleven P pictures, each group after a
// sequence header, and a sequence end code: a short plain stream.
inline std::vector<std::uint8_t> GroupsOfTwelvePictures(int gops) {
  M2VBuilder b;
  for (int g = 0; g < gops; ++g) {
    b.SequenceHeader().SequenceExtension().Gop();
    for (std::uint32_t i = 0; i < 12; ++i) {
      // Temporal references run 0 to 11 and restart in each group.
      b.Picture(i == 0 ? 1 : 3, i);
    }
  }
  return b.SequenceEnd().Take();
}

}  // namespace tarvella::testing

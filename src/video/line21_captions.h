// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstdint>
#include <span>

namespace tarvella {

// Finds DVD line 21 closed captions in the user data that follows GOP headers. Such user data
// starts "CC" 01 F8, then an attribute byte (byte 5), then for field 1 and field 2 a marker byte
// (FF: a caption pair follows, FE: none) and two data bytes. Only bytes 5, 6 and 9 decide; the
// attribute's top bit tells which field comes first.
class Line21Detector {
 public:
  // The payload of one user data element (the bytes after its start code value, up to the next
  // start code prefix); fewer than 9 bytes apply only the rules whose bytes have arrived.
  void Examine(std::span<const std::uint8_t> payload);

  bool Field1() const { return field1_; }
  bool Field2() const { return field2_; }

  // The bytes the rules read lie within the first 9 of the payload.
  static constexpr std::size_t kBytesExamined = 9;

 private:
  bool field1_ = false;
  bool field2_ = false;
};

}  // namespace tarvella

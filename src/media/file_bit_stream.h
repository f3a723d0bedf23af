// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <vector>

namespace tarvella {

// Buffer size the video analyser reads its files with; also its progress unit.
inline constexpr std::size_t kVideoBufferCapacity = 524'280;

// Reads bits and bytes, most significant bit first, from a file through one large buffer, and
// finds byte-aligned start codes. The end flag is set as soon as the file's last byte has been
// consumed; callers test EndOfData() after every read that can reach the end, because the value
// of a read that ran past it carries no meaning.
//
// The constructor throws EParserFileException when the file cannot be opened or is empty.
class TFileBitStream {
 public:
  // A capacity of 0 is taken as 1.
  TFileBitStream(const std::filesystem::path& file_name, std::size_t capacity);

  TFileBitStream(const TFileBitStream&) = delete;
  TFileBitStream& operator=(const TFileBitStream&) = delete;

  std::uint32_t ReadBit() { return ReadBits(1); }

  // The next `count` bits (0..32), the first bit read the most significant.
  std::uint32_t ReadBits(int count);

  // The next `count` bits (0..32) without moving the position. 0 when they run past the end of
  // the file.
  std::uint32_t PeekBits(int count);

  // Aligns to the next byte and searches forward for the low `width` bits (1..32) of `pattern`.
  // On success the position is just after the pattern; otherwise the end flag is set.
  bool FindPattern(std::uint32_t pattern, int width);

  // Offset in the file of the byte that holds the next bit; the file size once all is read.
  std::uint64_t GetPosition() const;

  // Size of the file when it was opened.
  std::uint64_t GetFileSize() const { return file_size_; }

  // Last-write time as a Windows file time (100 ns units since 1601-01-01 UTC), the form the
  // video info cache stores; 0 when it cannot be read.
  std::uint64_t GetFileTime() const;

  bool EndOfData() const { return end_of_data_; }

  // True once a read asked for bits after the end flag was set.
  bool Overrun() const { return overrun_; }

 private:
  // Always true before the end; also guards the buffer against a broken invariant.
  bool HasByteAtPosition() const { return !end_of_data_ && byte_position_ < size_; }
  void MoveToNextByte();
  void Refill();
  std::size_t ReadFromFile(std::uint8_t* destination, std::size_t count);
  std::size_t ReadAheadOfBuffer(std::uint8_t* destination, std::size_t count);
  std::uint8_t ReadAlignedByte();

  std::filesystem::path file_name_;
  std::filebuf file_;
  std::vector<std::uint8_t> buffer_;
  std::size_t size_ = 0;           // valid bytes in buffer_ after the last fill
  std::size_t byte_position_ = 0;  // index in buffer_ of the byte that holds the next bit
  int bits_left_in_byte_ = 8;      // 8 = the next bit is the most significant bit of the byte
  bool end_of_data_ = false;
  bool overrun_ = false;
  std::uint64_t fill_count_ = 0;
  std::uint64_t file_size_ = 0;
};

}  // namespace tarvella

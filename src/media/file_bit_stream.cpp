// SPDX-License-Identifier: GPL-2.0-or-later
#include "media/file_bit_stream.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <ios>
#include <system_error>

#include "media/bit_stream.h"
#include "media/parser_exceptions.h"
#include "media/windows_file_time.h"

namespace tarvella {
namespace {

bool SeekFailed(std::streampos position) {
  return static_cast<std::streamoff>(position) < 0;
}

std::uint64_t SizeOfOpenFile(std::filebuf& file) {
  const std::streampos end = file.pubseekoff(0, std::ios::end, std::ios::in);
  file.pubseekpos(0, std::ios::in);
  return SeekFailed(end) ? 0 : static_cast<std::uint64_t>(static_cast<std::streamoff>(end));
}

// A byte peek reaches at most this far: 32 bits that start in the last bit of a byte.
constexpr std::size_t kPeekWindowBytes = 5;

}  // namespace

TFileBitStream::TFileBitStream(const std::filesystem::path& file_name, std::size_t capacity)
    : file_name_(file_name), buffer_(std::max<std::size_t>(capacity, 1)) {
  // Unbuffered: every fill goes straight into buffer_ with one read, and the short reads of a
  // peek do not drag a second buffer along.
  file_.pubsetbuf(nullptr, 0);
  if (file_.open(file_name, std::ios::in | std::ios::binary) == nullptr) {
    throw EParserFileException("Unable to open file " + file_name.string() + " for reading.");
  }
  file_size_ = SizeOfOpenFile(file_);
  size_ = ReadFromFile(buffer_.data(), buffer_.size());
  fill_count_ = 1;
  if (size_ == 0) {
    throw EParserFileException("Unable to read from file " + file_name.string() + ".");
  }
}

// A read error (a bad sector, or a folder given as the file) counts as nothing read: at open it
// becomes "Unable to read from file", later it ends the data. The file buffer reports it by
// throwing, which must not escape as anything but the parser's own exception.
std::size_t TFileBitStream::ReadFromFile(std::uint8_t* destination, std::size_t count) {
  try {
    const std::streamsize got =
        file_.sgetn(reinterpret_cast<char*>(destination), static_cast<std::streamsize>(count));
    return got > 0 ? static_cast<std::size_t>(got) : 0;
  } catch (const std::ios_base::failure&) {
    return 0;
  }
}

std::uint32_t TFileBitStream::ReadBits(int count) {
  return GatherBits(
      count, bits_left_in_byte_, overrun_, [this] { return !HasByteAtPosition(); },
      [this] { return buffer_[byte_position_]; }, [this] { MoveToNextByte(); });
}

void TFileBitStream::MoveToNextByte() {
  if (++byte_position_ >= size_) {
    Refill();
  }
}

// Called when the position has reached the end of the buffer. After a partial fill the file is
// exhausted and the position stays at the end, so that GetPosition() reports the file size.
void TFileBitStream::Refill() {
  if (size_ != buffer_.size()) {
    byte_position_ = size_;
    end_of_data_ = true;
    return;
  }
  const std::size_t got = ReadFromFile(buffer_.data(), buffer_.size());
  ++fill_count_;
  byte_position_ = 0;
  if (got == 0) {
    end_of_data_ = true;  // size_ keeps the last full fill, so GetPosition() stays right
    return;
  }
  size_ = got;
}

// Reads up to `count` bytes that follow the buffer in the file and puts the file position back,
// so that the next fill is not disturbed.
std::size_t TFileBitStream::ReadAheadOfBuffer(std::uint8_t* destination, std::size_t count) {
  const std::streampos resume_at = file_.pubseekoff(0, std::ios::cur, std::ios::in);
  if (SeekFailed(resume_at)) {
    return 0;
  }
  const std::size_t got = ReadFromFile(destination, count);
  if (file_.pubseekpos(resume_at, std::ios::in) != resume_at) {
    return 0;
  }
  return got;
}

std::uint32_t TFileBitStream::PeekBits(int count) {
  const int wanted = ClampBitCount(count);
  if (end_of_data_ || wanted == 0) {
    return 0;
  }
  const int bits_used_in_byte = 8 - bits_left_in_byte_;
  const std::size_t bytes_needed = static_cast<std::size_t>(bits_used_in_byte + wanted + 7) / 8;

  std::array<std::uint8_t, kPeekWindowBytes> window{};
  const std::size_t in_buffer = byte_position_ < size_ ? size_ - byte_position_ : 0;
  std::size_t gathered = std::min(bytes_needed, in_buffer);
  std::copy_n(buffer_.begin() + static_cast<std::ptrdiff_t>(byte_position_), gathered,
              window.begin());
  // Only a full buffer has more of the file behind it.
  if (gathered < bytes_needed && size_ == buffer_.size()) {
    gathered += ReadAheadOfBuffer(window.data() + gathered, bytes_needed - gathered);
  }
  if (gathered < bytes_needed) {
    return 0;
  }
  TBitStream bits(std::span<const std::uint8_t>(window.data(), gathered));
  bits.ReadBits(bits_used_in_byte);
  return bits.ReadBits(wanted);
}

std::uint8_t TFileBitStream::ReadAlignedByte() {
  if (!HasByteAtPosition()) {
    return 0;
  }
  const std::uint8_t byte = buffer_[byte_position_];
  MoveToNextByte();
  return byte;
}

bool TFileBitStream::FindPattern(std::uint32_t pattern, int width) {
  const int pattern_bits = std::max(ClampBitCount(width), 1);
  const std::uint64_t mask = (std::uint64_t{1} << pattern_bits) - 1;
  while (bits_left_in_byte_ != 8 && !end_of_data_) {
    ReadBit();
  }
  // The end flag is set by the read that consumes the last byte, so a pattern that ends the file
  // is found, and one that would need bits past the end is not.
  if (end_of_data_) {
    return false;
  }
  std::uint64_t window = ReadBits(pattern_bits);
  if (overrun_) {
    return false;
  }
  while ((window & mask) != (pattern & mask)) {
    if (end_of_data_) {
      return false;
    }
    window = (window << 8) | ReadAlignedByte();
  }
  return true;
}

std::uint64_t TFileBitStream::GetPosition() const {
  return (fill_count_ - 1) * buffer_.size() + byte_position_;
}

std::uint64_t TFileBitStream::GetFileTime() const {
  return LastWriteFileTime(file_name_);
}

}  // namespace tarvella

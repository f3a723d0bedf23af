// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <vector>

#include "media/byte_source.h"

namespace tarvella {

// The first start code prefix (00 00 01) in [begin, end) whose value byte also lies before
// `end`; null when there is none. Tests many positions at once for the two zero bytes a prefix
// starts with, so compressed data is crossed in blocks instead of byte by byte.
const std::uint8_t* FindStartCodePrefix(const std::uint8_t* begin, const std::uint8_t* end);

// Reads an elementary video stream in large blocks and moves from one start code to the next.
// The bytes that follow a start code are always handed out in one piece, even when they straddle
// two blocks: the unread rest of a block moves to the front before the next read.
//
// The constructors throw EParserFileException when the file cannot be opened or is empty.
class StartCodeReader {
 public:
  // A block holds at least this much beyond the bytes carried over.
  static constexpr std::size_t kDefaultBlockSize = 8 * 524'280;
  // The longest run of header bytes Following() hands out in one piece.
  static constexpr std::size_t kMaxFollowing = 4096;

  explicit StartCodeReader(const std::filesystem::path& file,
                           std::size_t blockSize = kDefaultBlockSize);
  explicit StartCodeReader(std::unique_ptr<ByteSource> source,
                           std::size_t blockSize = kDefaultBlockSize);

  StartCodeReader(const StartCodeReader&) = delete;
  StartCodeReader& operator=(const StartCodeReader&) = delete;

  // Moves past the current start code to the next one. False at the end of the file; a prefix
  // whose value byte would lie beyond the end is no start code.
  bool Next();

  // The value byte of the current start code and the file offset of its 00 00 01.
  std::uint8_t Value() const { return value_; }
  std::uint64_t Offset() const { return offset_; }

  // Up to `count` (at most kMaxFollowing) bytes after the current value byte; fewer at the end of
  // the file. Valid until the next call.
  std::span<const std::uint8_t> Following(std::size_t count);

  // Bytes read from the file so far.
  std::uint64_t BytesRead() const { return bytesRead_; }
  // The source's size as far as it is known (ByteSource::Size).
  std::uint64_t FileSize() const { return source_->Size(); }

 private:
  // Moves [position_, end_) to the front and fills the rest; false when nothing new came.
  bool Refill();

  std::unique_ptr<ByteSource> source_;
  std::vector<std::uint8_t> buffer_;
  std::size_t position_ = 0;        // the next byte to look at
  std::size_t end_ = 0;             // valid bytes in buffer_
  std::uint64_t bufferOffset_ = 0;  // file offset of buffer_[0]
  std::uint64_t bytesRead_ = 0;
  bool fileExhausted_ = false;
  std::uint8_t value_ = 0;
  std::uint64_t offset_ = 0;
};

}  // namespace tarvella

#include "video/start_code_reader.h"

#include <algorithm>
#include <cstring>
#include <system_error>

#include "media/parser_exceptions.h"

namespace tarvella {

const std::uint8_t* FindStartCodePrefix(const std::uint8_t* begin, const std::uint8_t* end) {
  constexpr std::uint64_t kOnes = 0x0101010101010101ull;
  constexpr std::uint64_t kHighBits = 0x8080808080808080ull;
  const std::uint8_t* p = begin;
  // Eight positions at a time: byte k of (word | word shifted by one byte) is zero only where two
  // zero bytes follow each other, and a prefix needs that pair. Words without one are skipped
  // whole; the rare word with one is looked at byte by byte. A word, the 01 after it and the
  // value byte must lie inside the range.
  while (end - p >= 11) {
    std::uint64_t here;
    std::uint64_t next;
    std::memcpy(&here, p, sizeof here);
    std::memcpy(&next, p + 1, sizeof next);
    const std::uint64_t pairs = here | next;
    if (((pairs - kOnes) & ~pairs & kHighBits) != 0) {
      for (int k = 0; k < 8; ++k) {
        if (p[k] == 0 && p[k + 1] == 0 && p[k + 2] == 1) {
          return p + k;
        }
      }
    }
    p += 8;
  }
  for (; end - p >= 4; ++p) {
    if (p[0] == 0 && p[1] == 0 && p[2] == 1) {
      return p;
    }
  }
  return nullptr;
}

StartCodeReader::StartCodeReader(const std::filesystem::path& file, std::size_t blockSize)
    : buffer_(std::max(blockSize, kMaxFollowing) + kMaxFollowing) {
  file_.pubsetbuf(nullptr, 0);
  if (file_.open(file, std::ios::in | std::ios::binary) == nullptr) {
    throw EParserFileException("Unable to open file " + file.string() + " for reading.");
  }
  std::error_code error;
  const auto size = std::filesystem::file_size(file, error);
  fileSize_ = error ? 0 : size;
  if (!Refill()) {
    throw EParserFileException("Unable to read from file " + file.string() + ".");
  }
}

bool StartCodeReader::Refill() {
  if (fileExhausted_) {
    return false;
  }
  const std::size_t kept = end_ - position_;
  if (kept > 0 && position_ > 0) {
    std::memmove(buffer_.data(), buffer_.data() + position_, kept);
  }
  bufferOffset_ += position_;
  position_ = 0;
  end_ = kept;
  const auto wanted = static_cast<std::streamsize>(buffer_.size() - end_);
  const std::streamsize got = file_.sgetn(reinterpret_cast<char*>(buffer_.data() + end_), wanted);
  if (got <= 0) {
    fileExhausted_ = true;
    return false;
  }
  end_ += static_cast<std::size_t>(got);
  bytesRead_ += static_cast<std::uint64_t>(got);
  if (got < wanted) {
    fileExhausted_ = true;
  }
  return true;
}

bool StartCodeReader::Next() {
  for (;;) {
    const std::uint8_t* const data = buffer_.data();
    const std::uint8_t* found = FindStartCodePrefix(data + position_, data + end_);
    if (found != nullptr) {
      const auto at = static_cast<std::size_t>(found - data);
      value_ = found[3];
      offset_ = bufferOffset_ + at;
      position_ = at + 4;
      return true;
    }
    // The last three bytes may begin a prefix that the next block completes.
    position_ = end_ - std::min<std::size_t>(end_ - position_, 3);
    if (!Refill()) {
      position_ = end_;
      return false;
    }
  }
}

std::span<const std::uint8_t> StartCodeReader::Following(std::size_t count) {
  count = std::min(count, kMaxFollowing);
  if (end_ - position_ < count) {
    Refill();
  }
  return {buffer_.data() + position_, std::min(count, end_ - position_)};
}

}  // namespace tarvella

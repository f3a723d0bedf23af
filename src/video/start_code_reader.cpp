// SPDX-License-Identifier: GPL-2.0-or-later
#include "video/start_code_reader.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "media/parser_exceptions.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tarvella {

namespace {

// The first prefix at or after `p` found byte by byte; `p` may be null.
const std::uint8_t* FindStartCodePrefixBytewise(const std::uint8_t* p, const std::uint8_t* end) {
  for (; end - p >= 4; ++p) {
    if (p[0] == 0 && p[1] == 0 && p[2] == 1) {
      return p;
    }
  }
  return nullptr;
}

#if defined(__SSE2__)

// Sixteen positions at a time: a bit of the pair mask is set where a zero byte is followed by
// another, which every prefix starts with. Blocks without such a pair are skipped whole. A block,
// the byte after it, the 01 and the value byte of a prefix at its last position must lie inside
// the range.
const std::uint8_t* FindStartCodePrefixWide(const std::uint8_t* p, const std::uint8_t* end) {
  const __m128i zero = _mm_setzero_si128();
  while (end - p >= 19) {
    const __m128i here = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 1));
    auto pairs = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(here, zero)) &
                                       _mm_movemask_epi8(_mm_cmpeq_epi8(next, zero)));
    while (pairs != 0) {
      const int k = std::countr_zero(pairs);
      if (p[k + 2] == 1) {
        return p + k;
      }
      pairs &= pairs - 1;
    }
    p += 16;
  }
  return FindStartCodePrefixBytewise(p, end);
}

#else

// Eight positions at a time: byte k of (word | word shifted by one byte) is zero only where two
// zero bytes follow each other, and a prefix needs that pair. Words without one are skipped
// whole; the rare word with one is looked at byte by byte. A word, the 01 after it and the
// value byte must lie inside the range.
const std::uint8_t* FindStartCodePrefixWide(const std::uint8_t* p, const std::uint8_t* end) {
  constexpr std::uint64_t kOnes = 0x0101010101010101ull;
  constexpr std::uint64_t kHighBits = 0x8080808080808080ull;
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
  return FindStartCodePrefixBytewise(p, end);
}

#endif

}  // namespace

const std::uint8_t* FindStartCodePrefix(const std::uint8_t* begin, const std::uint8_t* end) {
  return FindStartCodePrefixWide(begin, end);
}

StartCodeReader::StartCodeReader(const std::filesystem::path& file, std::size_t blockSize)
    : StartCodeReader(std::make_unique<FileByteSource>(file), blockSize) {}

StartCodeReader::StartCodeReader(std::unique_ptr<ByteSource> source, std::size_t blockSize)
    : source_(std::move(source)), buffer_(std::max(blockSize, kMaxFollowing) + kMaxFollowing) {
  if (!Refill()) {
    throw EParserFileException("Unable to read from file " + source_->Name() + ".");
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
  // A source may hand out fewer bytes than asked before its end; the block
  // is filled whole all the same, so that Following() gets every header
  // byte the stream holds.
  while (end_ < buffer_.size()) {
    const std::size_t got = source_->Read(buffer_.data() + end_, buffer_.size() - end_);
    if (got == 0) {
      fileExhausted_ = true;
      break;
    }
    end_ += got;
    bytesRead_ += got;
  }
  return end_ > kept;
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

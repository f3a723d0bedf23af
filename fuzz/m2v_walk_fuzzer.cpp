// SPDX-License-Identifier: GPL-2.0-or-later
// An MPEG video elementary stream walked through its headers as the video
// analysis walks it, in the smallest blocks. The first byte chooses the
// walk (bit 0 quick, bit 1 the still test) and how many bytes each read of
// the source returns (bits 2-7); the rest is the stream. Before the walk,
// the start code reader alone must find the start codes a plain search
// finds (each searched for after the value byte of the one before), with
// the bytes that follow each, however the blocks and reads fall.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <span>

#include "memory_byte_source.h"
#include "video/m2v_stream.h"
#include "video/start_code_reader.h"

namespace tarvella {
namespace {

// The next prefix at or after `from` whose value byte is in the stream. The
// plain search is the oracle, not under test: it is left out of the coverage
// instrumentation, whose byte comparisons would cost more than the walk.
__attribute__((no_sanitize("coverage"))) std::size_t NextPrefix(std::span<const std::uint8_t> stream, std::size_t from) {
  for (std::size_t at = from; at + 3 < stream.size(); ++at) {
    if (stream[at] == 0 && stream[at + 1] == 0 && stream[at + 2] == 1) {
      return at;
    }
  }
  return stream.size();
}

void CheckStartCodes(std::span<const std::uint8_t> stream, std::size_t chunk) {
  // The smallest blocks, so that start codes and their headers straddle them.
  StartCodeReader reader(std::make_unique<MemoryByteSource>(stream, chunk), 0);
  std::size_t expected = NextPrefix(stream, 0);
  while (reader.Next()) {
    if (reader.Offset() != expected || reader.Value() != stream[expected + 3]) {
      std::abort();
    }
    const std::size_t following = expected + 4;
    const std::size_t count = std::min<std::size_t>(stream.size() - following, 300);
    const std::span<const std::uint8_t> bytes = reader.Following(count);
    if (!std::ranges::equal(bytes, stream.subspan(following, count))) {
      std::abort();
    }
    expected = NextPrefix(stream, following);
  }
  if (expected != stream.size()) {
    std::abort();
  }
}

}  // namespace
}  // namespace tarvella

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tarvella;
  if (size < 2) {
    return 0;
  }
  const std::uint8_t selector = data[0];
  const std::span<const std::uint8_t> stream(data + 1, size - 1);
  // From a few bytes per read up to whole blocks.
  const std::size_t chunk =
      (selector >> 2) == 0 ? stream.size() : static_cast<std::size_t>(selector >> 2) * 97;
  CheckStartCodes(stream, chunk);

  // Blocks as small as the reader takes, so that headers straddle them.
  TM2VStream video(std::make_unique<MemoryByteSource>(stream, chunk), 0);
  WalkOptions options;
  options.quick = (selector & 0x01) != 0;
  options.stillTest = (selector & 0x02) != 0;
  std::size_t records = 0;
  video.Walk(options, {}, [&records](const ElementRecord&) { ++records; });
  return 0;
}

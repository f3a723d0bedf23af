// SPDX-License-Identifier: GPL-2.0-or-later
// A run of 2048-byte packs read from a VOB file as the demultiplexer reads
// it, pack by pack, every PES packet handed to a consumer. The first byte
// chooses how much of each payload the consumer takes (none, all, half) and
// whether the file is read a pack or a block at a time; the rest is the
// file. Every byte read must be accounted for in the parser's tally.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "discarding_log.h"
#include "scratch_folder.h"
#include "vob/pack_parser.h"
#include "vob/packet_consumer.h"
#include "vob/vob_input_file.h"

namespace tarvella {
namespace {

enum class Appetite { None, All, Half };

// Takes a share of every payload and looks at every byte handed out, so
// that a span reaching past its pack is read.
class SamplingConsumer final : public PacketConsumer {
 public:
  explicit SamplingConsumer(Appetite appetite) : appetite_(appetite) {}

  std::size_t Payload(const PacketContext&, std::span<const std::uint8_t> payload,
                      PackParseState&) override {
    Touch(payload);
    switch (appetite_) {
      case Appetite::None:
        return 0;
      case Appetite::All:
        return payload.size();
      case Appetite::Half:
        return payload.size() / 2;
    }
    return 0;
  }

  void DsiStep(PackParseState&, std::span<const std::uint8_t> dsi) override { Touch(dsi); }

  std::uint8_t Sum() const { return sum_; }

 private:
  // Not instrumented for coverage: the sum only makes the sanitizer read
  // every byte, and its comparisons would cost more than the parsing.
  __attribute__((no_sanitize("coverage"))) void Touch(std::span<const std::uint8_t> bytes) {
    for (const std::uint8_t byte : bytes) {
      sum_ = static_cast<std::uint8_t>(sum_ + byte);
    }
  }

  Appetite appetite_;
  std::uint8_t sum_ = 0;
};

Appetite AppetiteOf(std::uint8_t selector) {
  switch (selector % 3) {
    case 0:
      return Appetite::None;
    case 1:
      return Appetite::All;
    default:
      return Appetite::Half;
  }
}

}  // namespace
}  // namespace tarvella

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tarvella;
  if (size == 0) {
    return 0;
  }
  const std::uint8_t selector = data[0];
  const auto file = Scratch().Write("VTS_01_1.VOB", std::span(data + 1, size - 1));
  const std::size_t packsPerBlock = (selector & 0x80) != 0 ? 1 : VobInputFile::kPacksPerBlock;
  VobInputFile input(file, {}, packsPerBlock);
  SamplingConsumer consumer(AppetiteOf(selector & 0x7F));
  DiscardingLog log;
  PackParser parser(consumer, log);
  parser.StartPass();
  std::uint64_t read = 0;
  while (const std::size_t taken = parser.ReadPack(input)) {
    read += taken;
  }
  if (read != size - 1 || parser.Tally().Total() != read) {
    std::abort();
  }
  return 0;
}

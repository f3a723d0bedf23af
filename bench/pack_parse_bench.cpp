// SPDX-License-Identifier: GPL-2.0-or-later
// Full pack parse of the generated title: every pack of every VOB file is
// parsed and every payload byte is read once by the consumer, as a
// demultiplexer's writers would copy it.

#include <cstring>
#include <stdexcept>

#include "bench_registry.h"
#include "report/log_sink.h"
#include "vob/pack_parser.h"
#include "vob/vob_input_file.h"

namespace {

using tarvella::PacketContext;
using tarvella::PackParser;
using tarvella::PackParseState;

class TouchingConsumer final : public tarvella::PacketConsumer {
 public:
  std::size_t Payload(const PacketContext& /*packet*/, std::span<const std::uint8_t> payload,
                      PackParseState& /*state*/) override {
    std::size_t i = 0;
    for (; i + 8 <= payload.size(); i += 8) {
      std::uint64_t word = 0;
      std::memcpy(&word, payload.data() + i, 8);
      checksum ^= word;
    }
    for (; i < payload.size(); ++i) {
      checksum += payload[i];
    }
    return payload.size();
  }

  std::uint64_t checksum = 0;
};

class CountingLog final : public tarvella::LogSink {
 public:
  void LogMessage(tarvella::LogCategory /*category*/, std::string_view /*text*/,
                  tarvella::Colour /*colour*/) override {
    ++lines;
  }
  int lines = 0;
};

void ParseTitle(const tarvella::bench::LargeTitle& title) {
  TouchingConsumer consumer;
  CountingLog log;
  PackParser parser(consumer, log);
  parser.StartPass();
  for (const auto& file : title.vobFiles) {
    tarvella::VobInputFile input(file);
    while (parser.ReadPack(input) != 0) {
    }
  }
  // Checks that the work was done (and cannot be optimised away).
  if (parser.Tally().Total() != title.bytes || consumer.checksum == 0) {
    throw std::runtime_error("the pack parse did not account for every byte");
  }
}

const bool kRegistered =
    tarvella::bench::RegisterBenchCase("full pack parse", ParseTitle, /*maxCatRatio=*/2.0);

}  // namespace

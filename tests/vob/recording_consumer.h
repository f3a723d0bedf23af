// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>
#include <span>
#include <string>
#include <vector>

#include "vob/packet_consumer.h"

namespace tarvella::testing {

// Remembers what the pack parser hands out, in order.
class RecordingConsumer final : public PacketConsumer {
 public:
  // Keeps its own copy of the context and the payload bytes, so checks made after parsing do not
  // depend on the parser's buffer.
  struct Received {
    PacketContext packet;
    std::vector<std::uint8_t> payload;
  };

  void StreamSeen(std::uint8_t streamId, std::uint8_t subStreamId) override {
    events.push_back("seen " + Hex(streamId) + "/" + Hex(subStreamId));
  }

  // The return value is how many payload bytes were taken. consumeAtMost caps it, and the parser
  // skips the remainder.
  std::size_t Payload(const PacketContext& packet, std::span<const std::uint8_t> payload,
                      PackParseState& /*state*/) override {
    events.push_back("payload " + Hex(packet.StreamId) + "/" + Hex(packet.SubStreamId));
    received.push_back({packet, {payload.begin(), payload.end()}});
    return std::min(payload.size(), consumeAtMost);
  }

  // Records the VOBU start of CurrentNav as it stands when the PCI step runs.
  void PciStep(PackParseState& state) override {
    events.push_back("pci");
    pciVobuStartTicks.push_back(state.CurrentNav.VobuStartTicks());
  }

  void DsiStep(PackParseState& state, std::span<const std::uint8_t> dsi) override {
    events.push_back("dsi " + std::to_string(state.NavVobID) + "/" +
                     std::to_string(state.NavCellID) + " " + std::to_string(dsi.size()));
  }

  void TimesStep(PackParseState& /*state*/) override { events.push_back("times"); }

  void ExtensionStartCode(PackParseState& /*state*/) override { events.push_back("extension"); }

  // Two upper-case hex digits, so 0xBD gives "BD" and 0x0A gives "0A".
  static std::string Hex(std::uint8_t value) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    return {kDigits[value >> 4], kDigits[value & 0x0F]};
  }

  std::vector<std::string> events;
  std::vector<Received> received;
  std::vector<std::uint32_t> pciVobuStartTicks;
  // The maximum lets every payload be taken in full. A smaller value makes the parser skip the
  // rest.
  std::size_t consumeAtMost = std::numeric_limits<std::size_t>::max();
};

}  // namespace tarvella::testing

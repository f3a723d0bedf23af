// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "report/log_sink.h"
#include "vob/pack_parse_state.h"
#include "vob/packet_consumer.h"
#include "vob/pes_header.h"

namespace tarvella {

class VobInputFile;

// Where every byte of the parsed packs went. The sum of the fields is the
// number of bytes parsed, so a consumer can check that nothing was lost.
struct PackByteTally {
  std::uint64_t packHeaders = 0;  // pack headers with their stuffing, system headers
  std::uint64_t pesHeaders = 0;   // start codes, lengths, extended headers, sub-stream bytes
  std::uint64_t navigation = 0;   // PCI and DSI bodies (private stream 2)
  std::uint64_t padding = 0;      // padding and the other ids that are skipped whole
  std::uint64_t payload = 0;      // payload bytes the consumer consumed
  // Payload the consumer left, streams not extracted, packs that are not
  // packs, the unusable ends of packs.
  std::uint64_t skipped = 0;

  std::uint64_t Total() const {
    return packHeaders + pesHeaders + navigation + padding + payload + skipped;
  }
};

// Parses the 2048-byte packs of a DVD program stream from memory and hands
// every PES packet to a consumer. Disc data are outside input: a length that
// points past the pack is cut at the pack's end with a warning, and the next
// pack is always parsed from its own start.
class PackParser {
 public:
  PackParser(PacketConsumer& consumer, LogSink& log) : consumer_(consumer), log_(log) {}

  // Starts a pass: the parse state and the tally begin again.
  void StartPass();

  // Parses the next pack of `file`. Returns the bytes of the file the pack
  // took (2048, fewer for a file that ends inside a pack) and counts
  // PackNumber up; 0 at the end of the file, after logging "Read error while
  // demux file: " when the file was given up after a read error.
  std::size_t ReadPack(VobInputFile& file);

  // Parses one pack held in memory (normally 2048 bytes). Returns the bytes
  // taken by the pack header and its PES packets; the rest of the pack is
  // skipped. Does not count PackNumber.
  std::size_t ParsePack(std::span<const std::uint8_t> pack);

  PackParseState& State() { return state_; }
  const PackParseState& State() const { return state_; }
  const PackByteTally& Tally() const { return tally_; }

 private:
  std::size_t ReadPesPacket(std::span<const std::uint8_t> rest);
  void ReadNavigationPacket(std::span<const std::uint8_t> body);
  void ReadExtendedPacket(PacketContext& packet, std::span<const std::uint8_t> bytes);
  void TakeTimeStamp(const PesHeader& header, std::uint8_t streamId);
  void Warn(const std::string& text);
  void WarnAtPack(const std::string& text);

  PacketConsumer& consumer_;
  LogSink& log_;
  PackParseState state_;
  PackByteTally tally_;
  // The file and sector of the pack being parsed, while ReadPack parses it,
  // and whether its damage was reported already.
  const VobInputFile* file_ = nullptr;
  std::uint64_t packSector_ = 0;
  bool packDamaged_ = false;
};

}  // namespace tarvella

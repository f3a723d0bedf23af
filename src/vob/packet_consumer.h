// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>

#include "vob/pack_parse_state.h"
#include "vob/stream_class.h"

namespace tarvella {

// One PES packet as the stream writers see it.
struct PacketContext {
  std::uint32_t StartCode = 0;  // 0x000001xx
  std::uint8_t StreamId = 0;
  // PES_packet_length, cut to what the pack holds.
  std::uint16_t PacketLength = 0;
  std::uint8_t HeaderDataLength = 0;
  std::uint8_t PtsDtsFlags = 0;
  // Private stream 1: the sub-stream number. Video: the first byte of the
  // payload (the elementary stream's first byte). Otherwise 0.
  std::uint8_t SubStreamId = 0;
  // Bytes of the packet before the payload handed out, from the first byte
  // of the start code.
  std::size_t Consumed = 0;
  StreamClass Class = StreamClass::Skipped;
  // The packet carried a PTS (it is in the parse state's PacketPtsMs and
  // PacketPts32).
  bool HasPts = false;
};

// What the pack parser hands out. The demultiplexer implements it; every
// method has a do-nothing default so that a consumer states only what it
// uses.
class PacketConsumer {
 public:
  virtual ~PacketConsumer() = default;

  // A PES packet of a stream id (private stream 1: with its sub-stream
  // number; other ids with 0) was met; the demultiplexer registers the
  // stream. Called for every packet, also for streams that are skipped.
  virtual void StreamSeen(std::uint8_t /*streamId*/, std::uint8_t /*subStreamId*/) {}

  // The payload of an elementary stream packet (video, MPEG audio,
  // subpicture, AC-3, DTS, LPCM). Video payloads begin with the read-ahead
  // byte (packet.SubStreamId); private stream 1 payloads begin after the
  // sub-stream number, with the stream's private header. Returns how many
  // payload bytes the writer consumed; the parser skips the rest.
  virtual std::size_t Payload(const PacketContext& /*packet*/,
                              std::span<const std::uint8_t> /*payload*/,
                              PackParseState& /*state*/) {
    return 0;
  }

  // A PCI was converted: it is now state.CurrentNav, and the one before it
  // state.PreviousNav.
  virtual void PciStep(PackParseState& /*state*/) {}

  // A DSI was decoded into state.NavVobID, NavCellID and NavCellElapsed.
  // `dsi` holds its bytes after the sub-stream number.
  virtual void DsiStep(PackParseState& /*state*/, std::span<const std::uint8_t> /*dsi*/) {}

  // Runs after every navigation (0xBF) and video (0xE0) packet: the place of
  // the .times bookkeeping.
  virtual void TimesStep(PackParseState& /*state*/) {}

  // An MPEG extension start code (0x000001B5) stood where a PES packet was
  // expected.
  virtual void ExtensionStartCode(PackParseState& /*state*/) {}

  // Sectors `first` to `last` of `file` could not be parsed (garbled packs,
  // a pack cut off by the end of the file); once per pack.
  virtual void DamagedSectors(const std::filesystem::path& /*file*/, std::uint64_t /*first*/,
                              std::uint64_t /*last*/) {}

  // A read error given up at sector `first` ended `file` there: sectors
  // `first` to `last`, its end, were not read.
  virtual void UnreadSectors(const std::filesystem::path& /*file*/, std::uint64_t /*first*/,
                             std::uint64_t /*last*/) {}
};

}  // namespace tarvella

// SPDX-License-Identifier: GPL-2.0-or-later
#include "vob/pack_parser.h"

#include <algorithm>

#include "media/byte_reader.h"
#include "media/clock_90khz.h"
#include "report/colours.h"
#include "vob/stream_class.h"
#include "vob/vob_input_file.h"

namespace tarvella {

namespace {

// Start code and PES_packet_length.
constexpr std::size_t kPesLeadBytes = 6;
// Start code, SCR, program_mux_rate and the byte with pack_stuffing_length.
constexpr std::size_t kPackHeaderBytes = 14;

std::size_t PackStuffingLength(std::uint8_t byte) {
  return byte & 0x07u;
}

bool IsStartCodePrefix(std::uint32_t code) {
  return (code >> 8) == 0x000001u;
}

}  // namespace

void PackParser::StartPass() {
  state_ = PackParseState{};
  tally_ = PackByteTally{};
}

std::size_t PackParser::ReadPack(VobInputFile& file) {
  const std::uint64_t sector = file.Sector();
  const std::span<const std::uint8_t> pack = file.NextPack();
  if (pack.empty()) {
    const std::uint64_t sectors = (file.Size() + kPackSize - 1) / kPackSize;
    if (file.ReadFailed()) {
      Warn("Read error while demux file: " + file.FileName().string() + "!");
      if (sector < sectors) {
        consumer_.UnreadSectors(file.FileName(), sector, sectors - 1);
      }
    }
    return 0;
  }
  file_ = &file;
  packSector_ = sector;
  packDamaged_ = false;
  ParsePack(pack);
  file_ = nullptr;
  ++state_.PackNumber;
  return pack.size();
}

std::size_t PackParser::ParsePack(std::span<const std::uint8_t> pack) {
  ByteReader reader(pack);
  const std::uint32_t code = reader.U32();
  if (code != kPackStartCode) {
    WarnAtPack("MPEG is not correct. StartCode: " + std::to_string(code));
    tally_.skipped += pack.size();
    return pack.size();
  }
  if (pack.size() < kPackHeaderBytes) {
    WarnAtPack("Align pack length");
    tally_.skipped += pack.size();
    return pack.size();
  }
  // DVD packs carry no stuffing, but a pack that does is still read right.
  const std::size_t consumed =
      std::min(pack.size(), kPackHeaderBytes + PackStuffingLength(pack[kPackHeaderBytes - 1]));
  tally_.packHeaders += consumed;

  const std::size_t room = pack.size() - consumed;
  std::size_t used = 0;
  while (used < room) {
    // Fewer bytes than a PES start code and length: the packets do not
    // fill the pack, and what is left is no packet.
    if (room - used < kPesLeadBytes) {
      WarnAtPack("Align pack length");
      break;
    }
    used += ReadPesPacket(pack.subspan(consumed + used));
  }
  tally_.skipped += room - used;
  return consumed + used;
}

std::size_t PackParser::ReadPesPacket(std::span<const std::uint8_t> rest) {
  ByteReader reader(rest);
  const std::uint32_t code = reader.U32();
  const std::uint16_t declaredLength = reader.U16();
  if (!IsStartCodePrefix(code)) {
    // Whatever follows is no packet: its length field would lead anywhere.
    WarnAtPack("MPEG is not correct. StartCode: " + std::to_string(code));
    tally_.skipped += rest.size();
    return rest.size();
  }
  if (code == kExtensionStartCode) {
    consumer_.ExtensionStartCode(state_);
  }
  std::size_t total = kPesLeadBytes + declaredLength;
  if (total > rest.size()) {
    WarnAtPack("PES packet length past the end of the pack");
    total = rest.size();
  }
  const std::span<const std::uint8_t> bytes = rest.first(total);
  if (code == kSystemHeaderStartCode) {
    // Rate bounds and buffer sizes: nothing the demultiplexer needs.
    tally_.packHeaders += total;
    return total;
  }

  PacketContext packet;
  packet.StartCode = code;
  packet.StreamId = static_cast<std::uint8_t>(code & 0xFF);
  packet.PacketLength = static_cast<std::uint16_t>(total - kPesLeadBytes);
  packet.Consumed = kPesLeadBytes;
  const std::uint8_t id = packet.StreamId;
  // Codes below the stream ids are video start codes out of place, not
  // streams.
  if (id >= kLowestStreamId && id != kPrivateStream1Id) {
    consumer_.StreamSeen(id, 0);
  }

  if (IsSkippedWholeStreamId(id)) {
    tally_.padding += total;
  } else if (id == kPrivateStream2Id) {
    tally_.pesHeaders += kPesLeadBytes;
    ReadNavigationPacket(bytes.subspan(kPesLeadBytes));
  } else if (HasExtendedPesHeader(id)) {
    ReadExtendedPacket(packet, bytes);
  } else {
    tally_.pesHeaders += kPesLeadBytes;
    tally_.skipped += total - kPesLeadBytes;
  }
  if (id == kPrivateStream2Id || id == kVideoStreamId) {
    consumer_.TimesStep(state_);
  }
  return total;
}

void PackParser::ReadNavigationPacket(std::span<const std::uint8_t> body) {
  ++state_.NavPackCount;
  tally_.navigation += body.size();
  if (body.empty()) {
    return;
  }
  const std::span<const std::uint8_t> data = body.subspan(1);
  if (body[0] == 1) {
    const std::optional<DsiFields> dsi = DecodeDsi(data);
    if (!dsi) {
      return;
    }
    state_.PrevNavVobID = state_.NavVobID;
    state_.PrevNavCellID = state_.NavCellID;
    state_.NavVobID = dsi->vobId;
    state_.NavCellID = dsi->cellId;
    state_.NavCellElapsed = dsi->cellElapsed;
    std::vector<std::uint16_t>& seen = state_.SeenVobIDs;
    if (dsi->vobId != 0 && dsi->vobId != state_.PrevNavVobID &&
        std::find(seen.begin(), seen.end(), dsi->vobId) == seen.end()) {
      seen.push_back(dsi->vobId);
    }
    consumer_.DsiStep(state_, data);
  } else if (body[0] == 0) {
    const std::optional<ConvertedPci> pci = ConvertedPci::FromPci(data);
    if (!pci) {
      return;
    }
    state_.PreviousNav = state_.CurrentNav;
    state_.CurrentNav = *pci;
    consumer_.PciStep(state_);
  }
}

void PackParser::ReadExtendedPacket(PacketContext& packet, std::span<const std::uint8_t> bytes) {
  const PesHeader header = ParseExtendedPesHeader(bytes.subspan(kPesLeadBytes));
  packet.PtsDtsFlags = header.ptsDtsFlags;
  packet.HeaderDataLength = header.headerDataLength;
  std::size_t position = kPesLeadBytes + header.payloadOffset;
  tally_.pesHeaders += position;
  if (header.lengthPastPacket) {
    // Nothing of such a header can be trusted, and no payload is left.
    WarnAtPack("PES header length past the end of the packet");
    return;
  }
  if (header.fieldsPastLength) {
    WarnAtPack("PES header fields past the header length");
  }
  TakeTimeStamp(header, packet.StreamId);
  packet.HasPts = header.pts.has_value();

  std::span<const std::uint8_t> payload = bytes.subspan(position);
  if (packet.StreamId == kPrivateStream1Id) {
    if (payload.empty()) {
      return;
    }
    packet.SubStreamId = payload[0];
    payload = payload.subspan(1);
    ++position;
    ++tally_.pesHeaders;
    consumer_.StreamSeen(kPrivateStream1Id, packet.SubStreamId);
  } else if (packet.StreamId == kVideoStreamId && !payload.empty()) {
    packet.SubStreamId = payload[0];
  }
  packet.Consumed = position;
  packet.Class = ClassifyStream(packet.StreamId, packet.SubStreamId);
  if (packet.Class == StreamClass::Skipped) {
    tally_.skipped += payload.size();
    return;
  }
  const std::size_t taken = std::min(consumer_.Payload(packet, payload, state_), payload.size());
  tally_.payload += taken;
  tally_.skipped += payload.size() - taken;
}

void PackParser::TakeTimeStamp(const PesHeader& header, std::uint8_t streamId) {
  if (!header.pts) {
    return;
  }
  const std::span<const std::uint8_t, 5> field(*header.pts);
  state_.PacketPts32 = PtsBytesToTicks32(field);
  state_.PacketPtsMs = PtsBytesToMs(field);
  if (streamId == kVideoStreamId) {
    state_.LastVideoPtsMs = state_.PacketPtsMs;
    state_.VideoPtsSeen = true;
  }
}

void PackParser::Warn(const std::string& text) {
  log_.LogMessage(LogCategory::Warning, text, colours::kRed);
}

void PackParser::WarnAtPack(const std::string& text) {
  Warn(text + ", Pack Number: " + std::to_string(state_.PackNumber));
  if (file_ != nullptr && !packDamaged_) {
    packDamaged_ = true;
    consumer_.DamagedSectors(file_->FileName(), packSector_, packSector_);
  }
}

}  // namespace tarvella

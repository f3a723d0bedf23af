// SPDX-License-Identifier: GPL-2.0-or-later
#include "vob/pes_header.h"

#include "media/byte_reader.h"

namespace tarvella {

namespace {

// Second flags byte.
constexpr std::uint8_t kEscrFlag = 0x20;
constexpr std::uint8_t kEsRateFlag = 0x10;
constexpr std::uint8_t kDsmTrickModeFlag = 0x08;
constexpr std::uint8_t kAdditionalCopyInfoFlag = 0x04;
constexpr std::uint8_t kCrcFlag = 0x02;
constexpr std::uint8_t kExtensionFlag = 0x01;

// Flags byte of the PES extension.
constexpr std::uint8_t kPrivateDataFlag = 0x80;
constexpr std::uint8_t kPackHeaderFieldFlag = 0x40;
constexpr std::uint8_t kSequenceCounterFlag = 0x20;
constexpr std::uint8_t kPStdBufferFlag = 0x10;
constexpr std::uint8_t kExtension2Flag = 0x01;

std::optional<std::array<std::uint8_t, 5>> ReadTimeStamp(ByteReader& data) {
  const auto field = data.Bytes<5>();
  if (data.Overrun()) {
    return std::nullopt;
  }
  return field;
}

void SkipExtension(ByteReader& data) {
  const std::uint8_t flags = data.U8();
  if (flags & kPrivateDataFlag) {
    data.Skip(16);
  }
  // The system uses nothing of an embedded pack header; its length byte is
  // read only to step over it, so that the fields after it are found.
  if (flags & kPackHeaderFieldFlag) {
    data.Skip(data.U8());
  }
  if (flags & kSequenceCounterFlag) {
    data.Skip(2);
  }
  if (flags & kPStdBufferFlag) {
    data.Skip(2);
  }
  if (flags & kExtension2Flag) {
    data.Skip(data.U8() & 0x7F);
  }
}

void ReadOptionalFields(ByteReader& data, PesHeader& header) {
  if (header.ptsDtsFlags >= 2) {
    header.pts = ReadTimeStamp(data);
  }
  if (header.ptsDtsFlags == 3) {
    header.dts = ReadTimeStamp(data);
  }
  const std::uint8_t flags = header.flags2;
  if (flags & kEscrFlag) {
    data.Skip(6);
  }
  if (flags & kEsRateFlag) {
    data.Skip(3);
  }
  if (flags & kDsmTrickModeFlag) {
    data.Skip(1);
  }
  if (flags & kAdditionalCopyInfoFlag) {
    data.Skip(1);
  }
  if (flags & kCrcFlag) {
    data.Skip(2);
  }
  if (flags & kExtensionFlag) {
    SkipExtension(data);
  }
}

}  // namespace

PesHeader ParseExtendedPesHeader(std::span<const std::uint8_t> afterLength) {
  PesHeader header;
  if (afterLength.size() < PesHeader::kFixedBytes) {
    header.lengthPastPacket = true;
    header.payloadOffset = afterLength.size();
    return header;
  }
  header.flags2 = afterLength[1];
  header.headerDataLength = afterLength[2];
  header.ptsDtsFlags = header.flags2 >> 6;

  std::size_t dataLength = header.headerDataLength;
  const std::size_t available = afterLength.size() - PesHeader::kFixedBytes;
  if (dataLength > available) {
    header.lengthPastPacket = true;
    dataLength = available;
  }
  ByteReader data(afterLength.subspan(PesHeader::kFixedBytes, dataLength));
  ReadOptionalFields(data, header);
  header.fieldsPastLength = data.Overrun();
  header.optionalFieldBytes = data.Position();
  header.stuffingBytes = dataLength - data.Position();
  header.payloadOffset = PesHeader::kFixedBytes + dataLength;
  return header;
}

}  // namespace tarvella

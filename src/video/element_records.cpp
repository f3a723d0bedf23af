// SPDX-License-Identifier: GPL-2.0-or-later
#include "video/element_records.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <system_error>
#include <vector>

#include "media/little_endian.h"
#include "media/read_block_size.h"

namespace tarvella {
namespace {

// Fills a record's payload value by value.
class PayloadBuilder {
 public:
  explicit PayloadBuilder(std::uint16_t tag) { record_.tag = tag; }
  PayloadBuilder& Put32(std::uint32_t value) { return Put(value, 4); }
  PayloadBuilder& Put64(std::uint64_t value) { return Put(value, 8); }
  PayloadBuilder& Put32s(std::initializer_list<std::uint32_t> values) {
    for (const auto value : values) {
      Put32(value);
    }
    return *this;
  }
  PayloadBuilder& PutByte(std::uint32_t value) { return Put(value, 1); }
  ElementRecord Done() const { return record_; }

 private:
  PayloadBuilder& Put(std::uint64_t value, std::size_t bytes) {
    StoreLittleEndian(std::span(record_.payload).subspan(record_.size), value, bytes);
    record_.size += bytes;
    return *this;
  }
  ElementRecord record_;
};

// The filled part of a record's payload: a value that does not lie wholly
// inside it reads as zero.
LittleEndianReader FilledPayload(const ElementRecord& record, std::size_t offset) {
  return LittleEndianReader(
      std::span(record.payload).first(std::min(record.size, record.payload.size())), offset);
}

}  // namespace

std::optional<std::size_t> ElementPayloadSize(std::uint16_t tag) {
  switch (tag) {
    case element_tag::kSameSequenceHeader:
    case element_tag::kSameSequenceExtension:
    case element_tag::kEndOfWalk:
      return 0;
    case element_tag::kSequenceHeader:
    case element_tag::kSequenceExtension:
    case element_tag::kPicture:
      return 52;
    case element_tag::kSequenceDisplayExtension:
      return 36;
    case element_tag::kGop:
      return 40;
    case element_tag::kPictureCodingExtension:
      return 80;
    case element_tag::kSequenceEnd:
      return 4;
    default:
      return std::nullopt;
  }
}

std::uint32_t ElementRecord::Value32(std::size_t index) const {
  return FilledPayload(*this, index * 4).U32();
}

std::uint64_t ElementRecord::Value64At(std::size_t byteOffset) const {
  return FilledPayload(*this, byteOffset).U64();
}

ElementRecord SequenceHeaderRecord(const SequenceHeader& h, std::uint64_t number) {
  return PayloadBuilder(element_tag::kSequenceHeader)
      .Put32s({start_code::kSequenceHeader, h.horizontal_size, h.vertical_size,
               h.aspect_ratio_information, h.frame_rate_code, h.bit_rate_value, h.marker,
               h.vbv_buffer_size, h.constrained_parameters_flag, h.load_intra_quantiser_matrix,
               h.load_non_intra_quantiser_matrix})
      .Put64(number)
      .Done();
}

ElementRecord SequenceExtensionRecord(const SequenceExtension& e) {
  return PayloadBuilder(element_tag::kSequenceExtension)
      .Put32s({start_code::kExtension, extension_id::kSequence, e.profile_and_level,
               e.progressive_sequence, e.chroma_format, e.horizontal_size_extension,
               e.vertical_size_extension, e.bit_rate_extension, e.marker,
               e.vbv_buffer_size_extension, e.low_delay, e.frame_rate_extension_n,
               e.frame_rate_extension_d})
      .Done();
}

ElementRecord SequenceDisplayRecord(const SequenceDisplayExtension& e) {
  return PayloadBuilder(element_tag::kSequenceDisplayExtension)
      .Put32s({extension_id::kSequenceDisplay, e.video_format, e.colour_description,
               e.colour_primaries, e.transfer_characteristics, e.matrix_coefficients,
               e.display_horizontal_size, e.marker, e.display_vertical_size})
      .Done();
}

ElementRecord GopRecord(const GopHeader& h, std::uint64_t gopNumber) {
  return PayloadBuilder(element_tag::kGop)
      .Put32s({start_code::kGroup, h.drop_frame_flag, h.hours, h.minutes, h.marker, h.seconds,
               h.pictures, h.closed_gop, h.broken_link, static_cast<std::uint32_t>(gopNumber)})
      .Done();
}

ElementRecord PictureRecord(const PictureHeader& h, std::uint64_t absoluteNumber,
                            std::uint64_t position) {
  return PayloadBuilder(element_tag::kPicture)
      .Put32s({start_code::kPicture, h.temporal_reference, h.picture_coding_type, h.vbv_delay,
               h.full_pel_forward_vector, h.forward_f_code, h.full_pel_backward_vector,
               h.backward_f_code, h.extra_bit_picture, h.extra_information_picture,
               static_cast<std::uint32_t>(absoluteNumber)})
      .Put64(position)
      .Done();
}

ElementRecord PictureCodingRecord(const PictureCodingExtension& e) {
  PayloadBuilder builder(element_tag::kPictureCodingExtension);
  builder.Put32s({start_code::kExtension, extension_id::kPictureCoding});
  for (const auto code : e.f_code) {
    builder.PutByte(code);
  }
  return builder
      .Put32s({e.intra_dc_precision, e.picture_structure, e.top_field_first, e.frame_pred_frame_dct,
               e.concealment_motion_vectors, e.q_scale_type, e.intra_vlc_format, e.alternate_scan,
               e.repeat_first_field, e.chroma_420_type, e.progressive_frame,
               e.composite_display_flag, e.v_axis, e.field_sequence, e.sub_carrier,
               e.burst_amplitude, e.sub_carrier_phase})
      .Done();
}

ElementRecord SequenceEndRecord(std::uint32_t endCodes) {
  return PayloadBuilder(element_tag::kSequenceEnd).Put32(endCodes).Done();
}

ElementRecord EndOfWalkRecord() {
  return PayloadBuilder(element_tag::kEndOfWalk).Done();
}

bool SameSequenceHeader(const ElementRecord& a, const ElementRecord& b) {
  // The last 8 bytes are the running number of the header, which always differs.
  constexpr std::size_t kFields = 44;
  return a.tag == b.tag && a.size == b.size && a.size >= kFields &&
         std::equal(a.payload.begin(), a.payload.begin() + kFields, b.payload.begin());
}

VnfWriter::VnfWriter(const std::filesystem::path& file)
    : file_(file), out_(file, std::ios::binary | std::ios::trunc) {
  const VideoInfoBytes zeros{};
  out_.write(reinterpret_cast<const char*>(zeros.data()), zeros.size());
}

void VnfWriter::Append(const ElementRecord& record) {
  char bytes[2 + ElementRecord::kMaxPayload];
  bytes[0] = static_cast<char>(record.tag & 0xFF);
  bytes[1] = static_cast<char>(record.tag >> 8);
  std::memcpy(bytes + 2, record.payload.data(), record.size);
  out_.write(bytes, static_cast<std::streamsize>(2 + record.size));
}

bool VnfWriter::Finish(const VideoInfoRecord& record) {
  const auto header = SerializeVideoInfo(record);
  out_.seekp(0);
  out_.write(reinterpret_cast<const char*>(header.data()), header.size());
  out_.close();
  return !out_.fail();
}

void VnfWriter::Discard() {
  out_.close();
  std::error_code ignored;
  std::filesystem::remove(file_, ignored);
}

std::optional<VideoInfoRecord> ReadVnfHeader(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  VideoInfoBytes bytes{};
  if (!in.read(reinterpret_cast<char*>(bytes.data()), bytes.size())) {
    return std::nullopt;
  }
  return ParseVideoInfo(bytes);
}

std::optional<VnfDamage> ReadVnfElements(
    const std::filesystem::path& file, const std::function<void(const ElementRecord&)>& visit,
    const std::function<void(std::uint64_t, std::uint64_t)>& progress) {
  std::error_code error;
  const auto fileSize = std::filesystem::file_size(file, error);
  std::ifstream in(file, std::ios::binary);
  std::vector<char> block(ReadBlockSize(error ? 0 : fileSize, 1 << 20));
  in.rdbuf()->pubsetbuf(block.data(), static_cast<std::streamsize>(block.size()));
  in.seekg(static_cast<std::streamoff>(kVideoInfoRecordSize));
  ElementRecord firstHeader;
  firstHeader.tag = element_tag::kSequenceHeader;
  firstHeader.size = 52;
  ElementRecord firstExtension;
  firstExtension.tag = element_tag::kSequenceExtension;
  firstExtension.size = 52;
  bool haveHeader = false;
  bool haveExtension = false;
  std::uint64_t records = 0;
  std::uint64_t bytesRead = kVideoInfoRecordSize;
  for (;;) {
    char tagBytes[2];
    if (!in.read(tagBytes, 2)) {
      return std::nullopt;
    }
    ElementRecord record;
    record.tag = static_cast<std::uint16_t>(static_cast<std::uint8_t>(tagBytes[0]) |
                                            (static_cast<std::uint8_t>(tagBytes[1]) << 8));
    const auto size = ElementPayloadSize(record.tag);
    if (!size) {
      return VnfDamage{record.tag};
    }
    record.size = *size;
    if (!in.read(reinterpret_cast<char*>(record.payload.data()),
                 static_cast<std::streamsize>(record.size))) {
      return VnfDamage{record.tag};
    }
    bytesRead += 2 + record.size;
    if (record.tag == element_tag::kSequenceHeader && !haveHeader) {
      firstHeader = record;
      haveHeader = true;
    } else if (record.tag == element_tag::kSequenceExtension && !haveExtension) {
      firstExtension = record;
      haveExtension = true;
    }
    if (record.tag == element_tag::kSameSequenceHeader) {
      visit(firstHeader);
    } else if (record.tag == element_tag::kSameSequenceExtension) {
      visit(firstExtension);
    } else {
      visit(record);
    }
    if (progress && ++records % 4096 == 0) {
      progress(bytesRead, error ? 0 : fileSize);
    }
  }
}

}  // namespace tarvella

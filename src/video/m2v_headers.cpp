// SPDX-License-Identifier: GPL-2.0-or-later
#include "video/m2v_headers.h"

namespace tarvella {
namespace {

// The next bit without consuming it.
std::uint32_t NextBit(const TBitStream& bits) {
  // The peek reads from a copy because `bits` is const here, so the caller's stream is left where
  // it was and the bit can still be consumed or left for the next field.
  TBitStream copy = bits;
  return copy.ReadBit();
}

// Fills all 64 entries in stream order, 8 bits each (512 bits in all), with no reordering of the
// entries.
void ReadMatrix(TBitStream& bits, std::array<std::uint8_t, 64>& matrix) {
  for (auto& value : matrix) {
    value = static_cast<std::uint8_t>(bits.ReadBits(8));
  }
}

// The extra information loops of the picture and slice headers: a 1 bit announces one more byte.
// Returns the first byte, and stops at the end of the bytes.
std::uint32_t SkipExtraInformation(TBitStream& bits) {
  std::uint32_t first = 0;
  bool any = false;
  // Overrun is tested first so that a stream that ran out cannot keep the loop going. The peek
  // leaves the terminating 0 bit unread for the caller, which reads it as extra_bit_picture or
  // goes on to extra_bit_slice. For example, with bits 1, 0xAB, 1, 0xCD, 0 the loop reads two
  // bytes, returns 0xAB and stops before the 0.
  while (!bits.Overrun() && NextBit(bits) == 1) {
    bits.ReadBit();
    const std::uint32_t byte = bits.ReadBits(8);
    // Only the first byte is kept; any further bytes are read only to move past them.
    if (!any) {
      first = byte;
      any = true;
    }
  }
  return first;
}

}  // namespace

// The fixed part is 12+12+4+4+18+1+10+1+1 = 63 bits before the optional intra matrix, then one
// more flag. That makes 64 bits (8 bytes) with no matrices and 1088 bits (136 bytes) with both.
// Unlike most parses here, `header` is not cleared first, so a matrix whose load flag is 0 keeps
// whatever the caller's struct held.
bool ParseSequenceHeader(std::span<const std::uint8_t> bytes, SequenceHeader& header) {
  TBitStream bits(bytes);
  header.horizontal_size = bits.ReadBits(12);
  header.vertical_size = bits.ReadBits(12);
  header.aspect_ratio_information = bits.ReadBits(4);
  header.frame_rate_code = bits.ReadBits(4);
  header.bit_rate_value = bits.ReadBits(18);
  header.marker = bits.ReadBits(1);
  header.vbv_buffer_size = bits.ReadBits(10);
  header.constrained_parameters_flag = bits.ReadBits(1);
  header.load_intra_quantiser_matrix = bits.ReadBits(1);
  // The intra load flag decides whether 64 bytes come next, so the non-intra flag sits either 1 or
  // 513 bits after it.
  if (header.load_intra_quantiser_matrix != 0) {
    ReadMatrix(bits, header.intra_quantiser_matrix);
  }
  header.load_non_intra_quantiser_matrix = bits.ReadBits(1);
  if (header.load_non_intra_quantiser_matrix != 0) {
    ReadMatrix(bits, header.non_intra_quantiser_matrix);
  }
  return !bits.Overrun();
}

// 1+5+6+1+6+6+1+1 = 27 bits, so four bytes hold a whole GOP header; every field is assigned, so no
// clearing is needed.
bool ParseGopHeader(std::span<const std::uint8_t> bytes, GopHeader& header) {
  TBitStream bits(bytes);
  header.drop_frame_flag = bits.ReadBits(1);
  header.hours = bits.ReadBits(5);
  header.minutes = bits.ReadBits(6);
  header.marker = bits.ReadBits(1);
  header.seconds = bits.ReadBits(6);
  header.pictures = bits.ReadBits(6);
  header.closed_gop = bits.ReadBits(1);
  header.broken_link = bits.ReadBits(1);
  return !bits.Overrun();
}

bool ParsePictureHeader(std::span<const std::uint8_t> bytes, PictureHeader& header) {
  TBitStream bits(bytes);
  header = {};
  header.temporal_reference = bits.ReadBits(10);
  header.picture_coding_type = bits.ReadBits(3);
  header.vbv_delay = bits.ReadBits(16);
  // The fixed part is 29 bits. P and B pictures add the 4 forward bits and B pictures also the 4
  // backward bits, so a B header reaches 37 bits before its extra information.
  if (header.picture_coding_type == picture_type::kP ||
      header.picture_coding_type == picture_type::kB) {
    header.full_pel_forward_vector = bits.ReadBits(1);
    header.forward_f_code = bits.ReadBits(3);
  }
  if (header.picture_coding_type == picture_type::kB) {
    header.full_pel_backward_vector = bits.ReadBits(1);
    header.backward_f_code = bits.ReadBits(3);
  }
  header.extra_information_picture = SkipExtraInformation(bits);
  // Consumes the 0 bit that SkipExtraInformation stopped in front of.
  header.extra_bit_picture = bits.ReadBit();
  return !bits.Overrun();
}

// The identifier is the high nibble of the first byte; 0x14, for example, gives 1. An empty span
// gives 0, which matches no extension_id constant.
std::uint32_t PeekExtensionId(std::span<const std::uint8_t> bytes) {
  return bytes.empty() ? 0 : bytes[0] >> 4;
}

bool ParseSequenceExtension(std::span<const std::uint8_t> bytes, SequenceExtension& extension) {
  TBitStream bits(bytes);
  // Skips the 4-bit identifier that PeekExtensionId already read; the remaining fields bring the
  // extension to 48 bits, 6 bytes.
  bits.ReadBits(4);
  extension.profile_and_level = bits.ReadBits(8);
  extension.progressive_sequence = bits.ReadBits(1);
  extension.chroma_format = bits.ReadBits(2);
  extension.horizontal_size_extension = bits.ReadBits(2);
  extension.vertical_size_extension = bits.ReadBits(2);
  extension.bit_rate_extension = bits.ReadBits(12);
  extension.marker = bits.ReadBits(1);
  extension.vbv_buffer_size_extension = bits.ReadBits(8);
  extension.low_delay = bits.ReadBits(1);
  extension.frame_rate_extension_n = bits.ReadBits(2);
  extension.frame_rate_extension_d = bits.ReadBits(5);
  return !bits.Overrun();
}

bool ParseSequenceDisplayExtension(std::span<const std::uint8_t> bytes,
                                   SequenceDisplayExtension& extension) {
  TBitStream bits(bytes);
  // Cleared so that the three colour fields stay 0 when colour_description is 0; the extension is
  // 37 bits without them and 61 with them.
  extension = {};
  bits.ReadBits(4);
  extension.video_format = bits.ReadBits(3);
  extension.colour_description = bits.ReadBits(1);
  if (extension.colour_description != 0) {
    extension.colour_primaries = bits.ReadBits(8);
    extension.transfer_characteristics = bits.ReadBits(8);
    extension.matrix_coefficients = bits.ReadBits(8);
  }
  extension.display_horizontal_size = bits.ReadBits(14);
  extension.marker = bits.ReadBits(1);
  extension.display_vertical_size = bits.ReadBits(14);
  return !bits.Overrun();
}

bool ParseSequenceScalableExtension(std::span<const std::uint8_t> bytes,
                                    SequenceScalableExtension& extension) {
  TBitStream bits(bytes);
  extension = {};
  bits.ReadBits(4);
  extension.scalable_mode = bits.ReadBits(2);
  extension.layer_id = bits.ReadBits(4);
  // Spatial mode reads sizes and factors, and temporal mode reads the mux fields. Data
  // partitioning and any other mode read nothing after layer_id.
  if (extension.scalable_mode == scalable_mode::kSpatial) {
    extension.lower_layer_prediction_horizontal_size = bits.ReadBits(14);
    bits.ReadBits(1);  // marker
    extension.lower_layer_prediction_vertical_size = bits.ReadBits(14);
    extension.horizontal_subsampling_factor_m = bits.ReadBits(5);
    extension.horizontal_subsampling_factor_n = bits.ReadBits(5);
    extension.vertical_subsampling_factor_m = bits.ReadBits(5);
    extension.vertical_subsampling_factor_n = bits.ReadBits(5);
  }
  if (extension.scalable_mode == scalable_mode::kTemporal) {
    extension.picture_mux_enable = bits.ReadBits(1);
    if (extension.picture_mux_enable != 0) {
      // mux_to_progressive_sequence is present only when picture_mux_enable is set; otherwise it
      // stays 0 from the clear above.
      extension.mux_to_progressive_sequence = bits.ReadBits(1);
    }
    extension.picture_mux_order = bits.ReadBits(3);
    extension.picture_mux_factor = bits.ReadBits(3);
  }
  return !bits.Overrun();
}

bool ParsePictureCodingExtension(std::span<const std::uint8_t> bytes,
                                 PictureCodingExtension& extension) {
  TBitStream bits(bytes);
  extension = {};
  bits.ReadBits(4);
  // The four f_codes are read as 4-bit values in array order, 16 bits in all.
  for (auto& code : extension.f_code) {
    code = bits.ReadBits(4);
  }
  extension.intra_dc_precision = bits.ReadBits(2);
  extension.picture_structure = bits.ReadBits(2);
  extension.top_field_first = bits.ReadBits(1);
  extension.frame_pred_frame_dct = bits.ReadBits(1);
  extension.concealment_motion_vectors = bits.ReadBits(1);
  extension.q_scale_type = bits.ReadBits(1);
  extension.intra_vlc_format = bits.ReadBits(1);
  extension.alternate_scan = bits.ReadBits(1);
  extension.repeat_first_field = bits.ReadBits(1);
  extension.chroma_420_type = bits.ReadBits(1);
  extension.progressive_frame = bits.ReadBits(1);
  extension.composite_display_flag = bits.ReadBits(1);
  // Without composite display data the extension is 4+16+2+2+10 = 34 bits; the composite fields
  // add 20 more.
  if (extension.composite_display_flag != 0) {
    extension.v_axis = bits.ReadBits(1);
    extension.field_sequence = bits.ReadBits(3);
    extension.sub_carrier = bits.ReadBits(1);
    extension.burst_amplitude = bits.ReadBits(7);
    extension.sub_carrier_phase = bits.ReadBits(8);
  }
  return !bits.Overrun();
}

// Not cleared first, so a matrix whose flag is 0 keeps the caller's contents. The worst case, all
// four loaded, is 4 + 4×(1+512) = 2056 bits, 257 bytes.
bool ParseQuantMatrixExtension(std::span<const std::uint8_t> bytes,
                               QuantMatrixExtension& extension) {
  TBitStream bits(bytes);
  bits.ReadBits(4);
  for (std::size_t i = 0; i < extension.load.size(); ++i) {
    extension.load[i] = bits.ReadBits(1);
    if (extension.load[i] != 0) {
      ReadMatrix(bits, extension.matrix[i]);
    }
  }
  return !bits.Overrun();
}

bool ParsePictureDisplayExtension(std::span<const std::uint8_t> bytes,
                                  const SequenceExtension& sequence,
                                  const PictureCodingExtension& coding,
                                  PictureDisplayExtension& extension) {
  TBitStream bits(bytes);
  extension = {};
  bits.ReadBits(4);
  if (sequence.progressive_sequence != 0) {
    // The offset count follows sequence and picture flags. For a progressive sequence,
    // repeat_first_field with top_field_first gives 3, repeat_first_field alone gives 2, and
    // neither gives 1. For an interlaced field picture it is 1; for an interlaced frame picture it
    // is 3 with repeat_first_field, else 2.
    extension.offsets = coding.repeat_first_field != 0 ? (coding.top_field_first != 0 ? 3 : 2) : 1;
  } else if (coding.picture_structure != picture_structure::kFrame) {
    extension.offsets = 1;
  } else {
    extension.offsets = coding.repeat_first_field != 0 ? 3 : 2;
  }
  for (int i = 0; i < extension.offsets; ++i) {
    // Each offset is a 16-bit two's-complement value followed by a marker bit; the int16_t cast
    // sign-extends it, so 0xFFF0 is stored as -16.
    extension.frame_centre_horizontal_offset[i] = static_cast<std::int16_t>(bits.ReadBits(16));
    bits.ReadBits(1);
    extension.frame_centre_vertical_offset[i] = static_cast<std::int16_t>(bits.ReadBits(16));
    bits.ReadBits(1);
  }
  return !bits.Overrun();
}

bool ParsePictureSpatialScalableExtension(std::span<const std::uint8_t> bytes,
                                          PictureSpatialScalableExtension& extension) {
  TBitStream bits(bytes);
  // After the 4-bit identifier, 10+1+15+1+15+2+1+1 bits follow, 50 in all. The 15-bit offsets are
  // stored raw, without sign extension.
  bits.ReadBits(4);
  extension.lower_layer_temporal_reference = bits.ReadBits(10);
  bits.ReadBits(1);
  extension.lower_layer_horizontal_offset = bits.ReadBits(15);
  bits.ReadBits(1);
  extension.lower_layer_vertical_offset = bits.ReadBits(15);
  extension.spatial_temporal_weight_code_table_index = bits.ReadBits(2);
  extension.lower_layer_progressive_frame = bits.ReadBits(1);
  extension.lower_layer_deinterlaced_field_select = bits.ReadBits(1);
  return !bits.Overrun();
}

bool ParsePictureTemporalScalableExtension(std::span<const std::uint8_t> bytes,
                                           PictureTemporalScalableExtension& extension) {
  TBitStream bits(bytes);
  // 4+2+10+1+10 = 27 bits; the bit between the two references is skipped without being checked.
  bits.ReadBits(4);
  extension.reference_select_code = bits.ReadBits(2);
  extension.forward_temporal_reference = bits.ReadBits(10);
  bits.ReadBits(1);
  extension.backward_temporal_reference = bits.ReadBits(10);
  return !bits.Overrun();
}

bool ParseSliceHeader(std::span<const std::uint8_t> bytes, const SliceContext& context,
                      SliceHeader& header) {
  TBitStream bits(bytes);
  header = {};
  // Pictures taller than 2800 lines carry the high bits of the row here.
  if (context.vertical_size > 2800) {
    header.slice_vertical_position_extension = bits.ReadBits(3);
  }
  if (context.data_partitioning) {
    header.priority_breakpoint = bits.ReadBits(7);
  }
  header.quantiser_scale_code = bits.ReadBits(5);
  // A 1 here is the intra_slice_flag itself, so it is read as a field rather than skipped. When it
  // is 0 the header goes straight to the final bit.
  if (NextBit(bits) == 1) {
    header.intra_slice_flag = bits.ReadBits(1);
    header.intra_slice = bits.ReadBits(1);
    bits.ReadBits(7);  // reserved_bits
    SkipExtraInformation(bits);
  }
  // After the optional extra information, this consumes the 0 bit that ends the slice header.
  bits.ReadBit();  // extra_bit_slice
  return !bits.Overrun();
}

}  // namespace tarvella

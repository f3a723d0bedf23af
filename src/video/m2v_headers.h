// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "media/bit_stream.h"

namespace tarvella {

// Start code values of the MPEG video syntax (the byte after 00 00 01).
namespace start_code {
inline constexpr std::uint8_t kPicture = 0x00;
// Every value from kFirstSlice through kLastSlice, inclusive, starts a slice; the slice number is
// the code value itself.
inline constexpr std::uint8_t kFirstSlice = 0x01;
inline constexpr std::uint8_t kLastSlice = 0xAF;
inline constexpr std::uint8_t kUserData = 0xB2;
inline constexpr std::uint8_t kSequenceHeader = 0xB3;
inline constexpr std::uint8_t kExtension = 0xB5;
inline constexpr std::uint8_t kSequenceEnd = 0xB7;
inline constexpr std::uint8_t kGroup = 0xB8;
// B9 and above belong to the system layer (pack headers, PES packets).
inline constexpr std::uint8_t kFirstSystem = 0xB9;
}  // namespace start_code

// extension_start_code_identifier values.
namespace extension_id {
// These match the high nibble that PeekExtensionId returns. Identifiers 4 and 6 have no constant
// here and select no parse.
inline constexpr std::uint32_t kSequence = 1;
inline constexpr std::uint32_t kSequenceDisplay = 2;
inline constexpr std::uint32_t kQuantMatrix = 3;
inline constexpr std::uint32_t kSequenceScalable = 5;
inline constexpr std::uint32_t kPictureDisplay = 7;
inline constexpr std::uint32_t kPictureCoding = 8;
inline constexpr std::uint32_t kPictureSpatialScalable = 9;
inline constexpr std::uint32_t kPictureTemporalScalable = 10;
}  // namespace extension_id

namespace picture_type {
// The coding type decides whether ParsePictureHeader reads the forward vector fields (P and B) and
// the backward ones (B only).
inline constexpr std::uint32_t kI = 1;
inline constexpr std::uint32_t kP = 2;
inline constexpr std::uint32_t kB = 3;
}  // namespace picture_type

namespace picture_structure {
inline constexpr std::uint32_t kTopField = 1;
inline constexpr std::uint32_t kBottomField = 2;
// ParsePictureDisplayExtension treats any structure other than kFrame as a single field, with one
// offset.
inline constexpr std::uint32_t kFrame = 3;
}  // namespace picture_structure

// The headers as ISO/IEC 13818-2 lays them out, each parsed from the bytes that follow its start
// code value. A parse returns false when the bytes ran out before the header did (a header cut
// off by the end of the file); the fields read up to then are kept.

struct SequenceHeader {
  // Only 12 bits wide, so at most 4095. The size extension bits from SequenceExtension are kept
  // apart and are not combined here.
  std::uint32_t horizontal_size = 0;
  std::uint32_t vertical_size = 0;
  std::uint32_t aspect_ratio_information = 0;
  std::uint32_t frame_rate_code = 0;
  // An 18-bit value; TM2VStream multiplies it by 400 to get bits per second.
  std::uint32_t bit_rate_value = 0;
  // Stored as read; no parse checks that a marker bit is 1.
  std::uint32_t marker = 0;
  std::uint32_t vbv_buffer_size = 0;
  std::uint32_t constrained_parameters_flag = 0;
  std::uint32_t load_intra_quantiser_matrix = 0;
  std::uint32_t load_non_intra_quantiser_matrix = 0;
  // Both matrices stay zero unless their load flag was set and 64 bytes were read.
  std::array<std::uint8_t, 64> intra_quantiser_matrix{};
  std::array<std::uint8_t, 64> non_intra_quantiser_matrix{};
};
// `bytes` starts right after the start code value, so the first bit read is the top bit of
// horizontal_size.
bool ParseSequenceHeader(std::span<const std::uint8_t> bytes, SequenceHeader& header);

struct SequenceExtension {
  std::uint32_t profile_and_level = 0;
  // Read later by ParsePictureDisplayExtension to choose how many frame centre offsets a picture
  // carries.
  std::uint32_t progressive_sequence = 0;
  std::uint32_t chroma_format = 0;
  std::uint32_t horizontal_size_extension = 0;
  std::uint32_t vertical_size_extension = 0;
  std::uint32_t bit_rate_extension = 0;
  std::uint32_t marker = 0;
  std::uint32_t vbv_buffer_size_extension = 0;
  std::uint32_t low_delay = 0;
  std::uint32_t frame_rate_extension_n = 0;
  std::uint32_t frame_rate_extension_d = 0;
};

struct SequenceDisplayExtension {
  std::uint32_t video_format = 0;
  std::uint32_t colour_description = 0;
  std::uint32_t colour_primaries = 0;
  std::uint32_t transfer_characteristics = 0;
  std::uint32_t matrix_coefficients = 0;
  // A 14-bit field, as is display_vertical_size.
  std::uint32_t display_horizontal_size = 0;
  std::uint32_t marker = 0;
  std::uint32_t display_vertical_size = 0;
};

namespace scalable_mode {
// Zero is also the field's default, so a cleared SequenceScalableExtension looks like data
// partitioning; TM2VStream therefore also checks whether one was parsed.
inline constexpr std::uint32_t kDataPartitioning = 0;
inline constexpr std::uint32_t kSpatial = 1;
// Mode 2 has no constant, and the parse reads no mode-specific fields for it.
inline constexpr std::uint32_t kTemporal = 3;
}  // namespace scalable_mode

struct SequenceScalableExtension {
  std::uint32_t scalable_mode = 0;
  std::uint32_t layer_id = 0;
  std::uint32_t lower_layer_prediction_horizontal_size = 0;
  std::uint32_t lower_layer_prediction_vertical_size = 0;
  std::uint32_t horizontal_subsampling_factor_m = 0;
  std::uint32_t horizontal_subsampling_factor_n = 0;
  std::uint32_t vertical_subsampling_factor_m = 0;
  std::uint32_t vertical_subsampling_factor_n = 0;
  std::uint32_t picture_mux_enable = 0;
  std::uint32_t mux_to_progressive_sequence = 0;
  std::uint32_t picture_mux_order = 0;
  std::uint32_t picture_mux_factor = 0;
};

struct GopHeader {
  std::uint32_t drop_frame_flag = 0;
  std::uint32_t hours = 0;
  std::uint32_t minutes = 0;
  std::uint32_t marker = 0;
  std::uint32_t seconds = 0;
  // A 6-bit picture count within the second of the time code.
  std::uint32_t pictures = 0;
  std::uint32_t closed_gop = 0;
  std::uint32_t broken_link = 0;
};
bool ParseGopHeader(std::span<const std::uint8_t> bytes, GopHeader& header);

struct PictureHeader {
  std::uint32_t temporal_reference = 0;
  std::uint32_t picture_coding_type = 0;
  std::uint32_t vbv_delay = 0;
  std::uint32_t full_pel_forward_vector = 0;
  std::uint32_t forward_f_code = 0;
  std::uint32_t full_pel_backward_vector = 0;
  std::uint32_t backward_f_code = 0;
  std::uint32_t extra_bit_picture = 0;
  // The first extra_information_picture byte; the standard reserves them all.
  std::uint32_t extra_information_picture = 0;
};
bool ParsePictureHeader(std::span<const std::uint8_t> bytes, PictureHeader& header);

struct PictureCodingExtension {
  std::array<std::uint32_t, 4> f_code{};  // [0][0], [0][1], [1][0], [1][1]
  std::uint32_t intra_dc_precision = 0;
  std::uint32_t picture_structure = 0;
  std::uint32_t top_field_first = 0;
  std::uint32_t frame_pred_frame_dct = 0;
  std::uint32_t concealment_motion_vectors = 0;
  std::uint32_t q_scale_type = 0;
  std::uint32_t intra_vlc_format = 0;
  std::uint32_t alternate_scan = 0;
  std::uint32_t repeat_first_field = 0;
  std::uint32_t chroma_420_type = 0;
  std::uint32_t progressive_frame = 0;
  std::uint32_t composite_display_flag = 0;
  std::uint32_t v_axis = 0;
  std::uint32_t field_sequence = 0;
  std::uint32_t sub_carrier = 0;
  std::uint32_t burst_amplitude = 0;
  std::uint32_t sub_carrier_phase = 0;
};

struct QuantMatrixExtension {
  std::array<std::uint32_t, 4> load{};  // intra, non-intra, chroma intra, chroma non-intra
  // matrix[i] is filled only when load[i] is nonzero.
  std::array<std::array<std::uint8_t, 64>, 4> matrix{};
};

struct PictureDisplayExtension {
  // After a parse this is 1, 2 or 3, and only that many entries of the arrays below are filled.
  int offsets = 0;
  // Holds the sign-extended 16-bit offset read by ParsePictureDisplayExtension.
  std::array<std::int32_t, 3> frame_centre_horizontal_offset{};
  std::array<std::int32_t, 3> frame_centre_vertical_offset{};
};

struct PictureSpatialScalableExtension {
  std::uint32_t lower_layer_temporal_reference = 0;
  std::uint32_t lower_layer_horizontal_offset = 0;
  std::uint32_t lower_layer_vertical_offset = 0;
  std::uint32_t spatial_temporal_weight_code_table_index = 0;
  std::uint32_t lower_layer_progressive_frame = 0;
  std::uint32_t lower_layer_deinterlaced_field_select = 0;
};

struct PictureTemporalScalableExtension {
  std::uint32_t reference_select_code = 0;
  std::uint32_t forward_temporal_reference = 0;
  std::uint32_t backward_temporal_reference = 0;
};

// The extensions start with their 4-bit identifier, which the caller has peeked to choose the
// parse; these read it again.
std::uint32_t PeekExtensionId(std::span<const std::uint8_t> bytes);
bool ParseSequenceExtension(std::span<const std::uint8_t> bytes, SequenceExtension& extension);
bool ParseSequenceDisplayExtension(std::span<const std::uint8_t> bytes,
                                   SequenceDisplayExtension& extension);
bool ParseSequenceScalableExtension(std::span<const std::uint8_t> bytes,
                                    SequenceScalableExtension& extension);
bool ParsePictureCodingExtension(std::span<const std::uint8_t> bytes,
                                 PictureCodingExtension& extension);
bool ParseQuantMatrixExtension(std::span<const std::uint8_t> bytes,
                               QuantMatrixExtension& extension);
// The number of frame centre offsets depends on the sequence and the picture.
bool ParsePictureDisplayExtension(std::span<const std::uint8_t> bytes,
                                  const SequenceExtension& sequence,
                                  const PictureCodingExtension& coding,
                                  PictureDisplayExtension& extension);
bool ParsePictureSpatialScalableExtension(std::span<const std::uint8_t> bytes,
                                          PictureSpatialScalableExtension& extension);
bool ParsePictureTemporalScalableExtension(std::span<const std::uint8_t> bytes,
                                           PictureTemporalScalableExtension& extension);

struct SliceHeader {
  std::uint32_t slice_vertical_position_extension = 0;
  std::uint32_t priority_breakpoint = 0;
  std::uint32_t quantiser_scale_code = 0;
  std::uint32_t intra_slice_flag = 0;
  std::uint32_t intra_slice = 0;
};

// What a slice header's layout depends on.
struct SliceContext {
  // The sequence header's height; values above 2800 make ParseSliceHeader read the 3-bit row
  // extension.
  std::uint32_t vertical_size = 0;
  // When true, ParseSliceHeader reads a 7-bit priority_breakpoint before the quantiser scale.
  bool data_partitioning = false;
};
bool ParseSliceHeader(std::span<const std::uint8_t> bytes, const SliceContext& context,
                      SliceHeader& header);

}  // namespace tarvella

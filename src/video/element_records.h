// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>

#include "video/m2v_headers.h"
#include "video/video_info_record.h"

namespace tarvella {

// Tags of the element records of the `.vnf` cache file. Each record is the 16-bit tag followed by
// its payload, a run of little-endian 32-bit values (a few 64-bit) in syntax order.
namespace element_tag {
inline constexpr std::uint16_t kSameSequenceHeader = 14;     // equal to the first one, no payload
inline constexpr std::uint16_t kSameSequenceExtension = 15;  // likewise
inline constexpr std::uint16_t kSequenceHeader = 179;
inline constexpr std::uint16_t kSequenceEnd = 183;
inline constexpr std::uint16_t kGop = 184;
inline constexpr std::uint16_t kSequenceExtension = 194;
inline constexpr std::uint16_t kSequenceDisplayExtension = 195;
inline constexpr std::uint16_t kPictureCodingExtension = 201;
inline constexpr std::uint16_t kPicture = 203;
inline constexpr std::uint16_t kEndOfWalk = 209;
}  // namespace element_tag

// Payload size of a tag; nothing for a tag this format does not have.
std::optional<std::size_t> ElementPayloadSize(std::uint16_t tag);

// One element of the walk as the cache keeps it.
struct ElementRecord {
  static constexpr std::size_t kMaxPayload = 80;

  std::uint16_t tag = 0;
  std::size_t size = 0;
  std::array<std::uint8_t, kMaxPayload> payload{};

  // The 32-bit value at `index` (counted in 32-bit steps) and the 64-bit one at a byte offset.
  std::uint32_t Value32(std::size_t index) const;
  std::uint64_t Value64At(std::size_t byteOffset) const;

  friend bool operator==(const ElementRecord&, const ElementRecord&) = default;
};

ElementRecord SequenceHeaderRecord(const SequenceHeader& header, std::uint64_t number);
ElementRecord SequenceExtensionRecord(const SequenceExtension& extension);
ElementRecord SequenceDisplayRecord(const SequenceDisplayExtension& extension);
ElementRecord GopRecord(const GopHeader& header, std::uint64_t gopNumber);
ElementRecord PictureRecord(const PictureHeader& header, std::uint64_t absoluteNumber,
                            std::uint64_t position);
ElementRecord PictureCodingRecord(const PictureCodingExtension& extension);
ElementRecord SequenceEndRecord(std::uint32_t endCodes);
ElementRecord EndOfWalkRecord();

// Two sequence header records describe the same header: every field but the running number.
bool SameSequenceHeader(const ElementRecord& a, const ElementRecord& b);

// What the picture record says, for the still handling.
inline constexpr std::size_t kPictureTypeIndex = 2;
inline constexpr std::size_t kPicturePositionOffset = 44;

// The `.vnf` file being written during a walk: a header of zeros first, the element records as
// they come, and the finished header at the end. Output failures are found by Finish().
class VnfWriter {
 public:
  explicit VnfWriter(const std::filesystem::path& file);
  bool IsOpen() const { return out_.is_open(); }
  void Append(const ElementRecord& record);
  // Rewrites the header; false when any write failed.
  bool Finish(const VideoInfoRecord& record);
  // Closes and deletes the unfinished file.
  void Discard();

 private:
  std::filesystem::path file_;
  std::ofstream out_;
};

// The header of a `.vnf` file; nothing when it cannot be read or is shorter than 443 bytes.
std::optional<VideoInfoRecord> ReadVnfHeader(const std::filesystem::path& file);

// What went wrong while reading the element records.
struct VnfDamage {
  std::uint16_t tag = 0;  // the unknown (or cut-off) tag
};

// Reads the element records after the header, in file order, handing each to `visit`; tags 14 and
// 15 arrive as copies of the first sequence header and extension records. `progress` gets the
// bytes read so far every few thousand records. Stops at the first unknown tag, or at a record cut
// off by the end of the file, and says which.
std::optional<VnfDamage> ReadVnfElements(
    const std::filesystem::path& file, const std::function<void(const ElementRecord&)>& visit,
    const std::function<void(std::uint64_t bytesRead, std::uint64_t fileSize)>& progress = {});

}  // namespace tarvella

// SPDX-License-Identifier: GPL-2.0-or-later
// A video's .vnf cache file read as the analysis reuses it: the 443-byte
// header of results, then the element records to the end or to the first
// damaged one. A header must read back the same once written again, and
// every record handed out must have its tag's size.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "scratch_folder.h"
#include "video/element_records.h"
#include "video/video_info_record.h"
#include "video/video_problems.h"

namespace tarvella {
namespace {

void CheckHeader(const VideoInfoRecord& header) {
  const VideoInfoBytes written = SerializeVideoInfo(header);
  const auto again = ParseVideoInfo(written);
  if (!again || *again != header) {
    std::abort();
  }
  VideoInfoProblems(header);
}

void CheckRecord(const ElementRecord& record) {
  const auto size = ElementPayloadSize(record.tag);
  if (!size || *size != record.size || record.size > ElementRecord::kMaxPayload) {
    std::abort();
  }
  for (std::size_t index = 0; 4 * index + 4 <= record.size; ++index) {
    record.Value32(index);
  }
}

}  // namespace
}  // namespace tarvella

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tarvella;
  const auto cache = Scratch().Write("VIDEO.m2v.vnf", std::span(data, size));
  const auto header = ReadVnfHeader(cache);
  if (header.has_value() != (size >= kVideoInfoRecordSize)) {
    std::abort();
  }
  if (!header) {
    return 0;
  }
  CheckHeader(*header);
  ReadVnfElements(cache, CheckRecord);
  return 0;
}

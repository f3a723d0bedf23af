#include "video/video_info_record.h"

#include <cstring>
#include <string_view>

#include "media/little_endian.h"

namespace tarvella {
namespace {

constexpr std::string_view kSignature = "MPEG Kestrune Info File";

// Little-endian fields at fixed offsets.
class RecordWriter {
 public:
  explicit RecordWriter(VideoInfoBytes& bytes) : bytes_(bytes) {}
  void Put(std::size_t offset, std::uint64_t value, std::size_t size) {
    StoreLittleEndian(std::span(bytes_).subspan(offset), value, size);
  }
  void PutTime(std::size_t offset, TTimeCode time) {
    bytes_[offset] = time.Hours;
    bytes_[offset + 1] = time.Minutes;
    bytes_[offset + 2] = time.Seconds;
    bytes_[offset + 3] = time.Frames;
  }

 private:
  VideoInfoBytes& bytes_;
};

class RecordReader {
 public:
  explicit RecordReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
  std::uint64_t Get(std::size_t offset, std::size_t size) const {
    return LoadLittleEndian(bytes_.subspan(offset), size);
  }
  std::uint32_t Get32(std::size_t offset) const {
    return static_cast<std::uint32_t>(Get(offset, 4));
  }
  bool Flag(std::size_t offset) const { return bytes_[offset] != 0; }
  TTimeCode Time(std::size_t offset) const {
    return {bytes_[offset], bytes_[offset + 1], bytes_[offset + 2], bytes_[offset + 3]};
  }

 private:
  std::span<const std::uint8_t> bytes_;
};

}  // namespace

VideoInfoBytes SerializeVideoInfo(const VideoInfoRecord& r) {
  VideoInfoBytes bytes{};
  std::memcpy(bytes.data(), kSignature.data(), kSignature.size());
  RecordWriter w(bytes);
  w.PutTime(101, r.firstGopTimeCode);
  w.PutTime(105, r.duration);
  w.Put(109, r.highestFrameCount, 4);
  w.Put(113, r.frameRate, 4);
  w.Put(117, r.aspectCode, 4);
  w.Put(121, r.panScan43, 1);
  w.Put(122, r.vbr, 1);
  w.Put(123, r.mpegVersion, 4);
  w.Put(127, r.line21Field1, 1);
  w.Put(128, r.line21Field2, 1);
  w.Put(129, r.frameRateCode, 4);
  w.Put(133, r.frameCount, 8);
  w.Put(141, r.width, 4);
  w.Put(145, r.height, 4);
  w.Put(149, r.firstBitRate, 4);
  w.Put(153, r.framesCountedPlusTenth, 4);
  w.Put(157, r.sequenceEndCodes, 4);
  w.Put(161, r.lowestBitRate, 4);
  w.Put(165, r.highestBitRate, 4);
  w.Put(169, r.averageBitRate, 4);
  w.Put(173, r.pulldown, 1);
  w.Put(174, r.progressBuffers, 4);
  w.Put(kVideoInfoFileTimeOffset, r.fileTime, 8);
  w.Put(187, r.fields, 4);
  w.Put(191, r.framesCounted, 4);
  w.Put(195, r.displayWidth, 4);
  w.Put(199, r.displayHeight, 4);
  return bytes;
}

std::optional<VideoInfoRecord> ParseVideoInfo(std::span<const std::uint8_t> bytes) {
  if (bytes.size() < kVideoInfoRecordSize) {
    return std::nullopt;
  }
  const RecordReader g(bytes);
  VideoInfoRecord r;
  r.firstGopTimeCode = g.Time(101);
  r.duration = g.Time(105);
  r.highestFrameCount = g.Get32(109);
  r.frameRate = g.Get32(113);
  r.aspectCode = g.Get32(117);
  r.panScan43 = g.Flag(121);
  r.vbr = g.Flag(122);
  r.mpegVersion = g.Get32(123);
  r.line21Field1 = g.Flag(127);
  r.line21Field2 = g.Flag(128);
  r.frameRateCode = g.Get32(129);
  r.frameCount = g.Get(133, 8);
  r.width = g.Get32(141);
  r.height = g.Get32(145);
  r.firstBitRate = g.Get32(149);
  r.framesCountedPlusTenth = g.Get32(153);
  r.sequenceEndCodes = g.Get32(157);
  r.lowestBitRate = g.Get32(161);
  r.highestBitRate = g.Get32(165);
  r.averageBitRate = g.Get32(169);
  r.pulldown = g.Flag(173);
  r.progressBuffers = g.Get32(174);
  r.fileTime = g.Get(kVideoInfoFileTimeOffset, 8);
  r.fields = g.Get32(187);
  r.framesCounted = g.Get32(191);
  r.displayWidth = g.Get32(195);
  r.displayHeight = g.Get32(199);
  return r;
}

}  // namespace tarvella

// SPDX-License-Identifier: GPL-2.0-or-later
#include "video/video_info_record.h"

#include <cstring>
#include <string_view>

#include "media/little_endian.h"

namespace tarvella {
namespace {

// Written at the start of every record; ParseVideoInfo reads the fields without comparing it.
constexpr std::string_view kSignature = "MPEG Kestrune Info File";

// Little-endian fields at fixed offsets.
class RecordWriter {
 public:
  // Holds a reference, so the byte array must outlive the writer.
  explicit RecordWriter(VideoInfoBytes& bytes) : bytes_(bytes) {}
  void Put(std::size_t offset, std::uint64_t value, std::size_t size) {
    StoreLittleEndian(std::span(bytes_).subspan(offset), value, size);
  }
  // One byte per part, in the order hours, minutes, seconds, frames that ReadTime reads back.
  void PutTime(std::size_t offset, TTimeCode time) {
    bytes_[offset] = time.Hours;
    bytes_[offset + 1] = time.Minutes;
    bytes_[offset + 2] = time.Seconds;
    bytes_[offset + 3] = time.Frames;
  }

 private:
  VideoInfoBytes& bytes_;
};

TTimeCode ReadTime(LittleEndianReader& in, std::size_t offset) {
  in.Seek(offset);
  // A braced list reads its elements in order.
  return TTimeCode{in.U8(), in.U8(), in.U8(), in.U8()};
}

}  // namespace

VideoInfoBytes SerializeVideoInfo(const VideoInfoRecord& r) {
  // Zero-initialised, so the bytes between the signature and the first field stay zero.
  VideoInfoBytes bytes{};
  std::memcpy(bytes.data(), kSignature.data(), kSignature.size());
  RecordWriter w(bytes);
  w.PutTime(101, r.firstGopTimeCode);
  w.PutTime(105, r.duration);
  w.Put(109, r.highestFrameCount, 4);
  w.Put(113, r.frameRate, 4);
  w.Put(117, r.aspectCode, 4);
  // Flags take a single byte each, which is why the next field starts one byte later.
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
  // This is the time AnalyseVideo compares with the video's last-write time to accept the cache.
  w.Put(kVideoInfoFileTimeOffset, r.fileTime, 8);
  w.Put(187, r.fields, 4);
  w.Put(191, r.framesCounted, 4);
  w.Put(195, r.displayWidth, 4);
  w.Put(199, r.displayHeight, 4);
  return bytes;
}

std::optional<VideoInfoRecord> ParseVideoInfo(std::span<const std::uint8_t> bytes) {
  // A shorter span gives nullopt; bytes beyond the record size are ignored.
  if (bytes.size() < kVideoInfoRecordSize) {
    return std::nullopt;
  }
  LittleEndianReader g(bytes);
  VideoInfoRecord r;
  r.firstGopTimeCode = ReadTime(g, 101);
  r.duration = ReadTime(g, 105);
  r.highestFrameCount = g.At(109).U32();
  r.frameRate = g.At(113).U32();
  r.aspectCode = g.At(117).U32();
  // Any nonzero byte reads as true.
  r.panScan43 = g.At(121).U8() != 0;
  r.vbr = g.At(122).U8() != 0;
  r.mpegVersion = g.At(123).U32();
  r.line21Field1 = g.At(127).U8() != 0;
  r.line21Field2 = g.At(128).U8() != 0;
  r.frameRateCode = g.At(129).U32();
  r.frameCount = g.At(133).U64();
  r.width = g.At(141).U32();
  r.height = g.At(145).U32();
  r.firstBitRate = g.At(149).U32();
  r.framesCountedPlusTenth = g.At(153).U32();
  r.sequenceEndCodes = g.At(157).U32();
  r.lowestBitRate = g.At(161).U32();
  r.highestBitRate = g.At(165).U32();
  r.averageBitRate = g.At(169).U32();
  r.pulldown = g.At(173).U8() != 0;
  r.progressBuffers = g.At(174).U32();
  r.fileTime = g.At(kVideoInfoFileTimeOffset).U64();
  r.fields = g.At(187).U32();
  r.framesCounted = g.At(191).U32();
  r.displayWidth = g.At(195).U32();
  r.displayHeight = g.At(199).U32();
  return r;
}

}  // namespace tarvella

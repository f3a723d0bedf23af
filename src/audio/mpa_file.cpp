// SPDX-License-Identifier: GPL-2.0-or-later
#include "audio/mpa_file.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>

#include "audio/file_bytes.h"
#include "media/parser_exceptions.h"

namespace tarvella {
namespace {

constexpr std::size_t kBufferSize = 64 * 1024;
constexpr std::uint32_t kSyncMask = 0xFFE00000u;  // eleven leading one bits
constexpr int kHeaderSize = 4;

// The size field of an ID3v2 tag: four bytes of seven bits each.
std::int64_t ID3TagSize(const std::array<std::uint8_t, 4>& size) {
  return (std::int64_t{size[0]} << 21) | (std::int64_t{size[1]} << 14) |
         (std::int64_t{size[2]} << 7) | std::int64_t{size[3]};
}

bool TagAt(const std::vector<std::uint8_t>& bytes, std::size_t offset, const char* tag) {
  return offset + 4 <= bytes.size() && std::memcmp(bytes.data() + offset, tag, 4) == 0;
}

// The frames AnalyseMPA counts: the first valid one is the reference every later frame must
// match in sample rate, layer and channel count; a frame that differs (a mono frame inside a
// stereo stream, a false sync in the audio data) is passed over.
class FrameTally {
 public:
  // True when the frame was counted.
  bool Add(const TMPAFrame& frame) {
    if (!frame.valid) {
      return false;
    }
    if (count_ == 0) {
      reference_ = frame;
    } else if (!Matches(frame)) {
      ++passedOver_;
      return false;
    }
    ++count_;
    totalSamples_ += static_cast<std::uint32_t>(frame.SamplesPerFrame());
    return true;
  }

  // The counted frame just added runs past the end of the file.
  void CutShort(std::int64_t present, int length) {
    cutShort_ = "the last frame is cut short: " + std::to_string(present) + " of its " +
                std::to_string(length) + " bytes are in the file";
  }

  bool Empty() const { return count_ == 0; }

  MPAInfo Result() const {
    if (Empty()) {
      return {};
    }
    MPAInfo info;
    info.version = reference_.version;
    info.layer = reference_.layer;
    info.bitRate = reference_.bitRate;
    info.sampleRate = reference_.sampleRate;
    info.totalSamples = totalSamples_;
    info.frameCount = count_;
    info.channelMode = reference_.channelMode;
    info.emphasis = reference_.emphasis;
    info.crcProtected = reference_.crcProtected;
    info.privateBit = reference_.privateBit;
    info.copyright = reference_.copyright;
    info.original = reference_.original;
    info.problems = Problems();
    return info;
  }

 private:
  bool Matches(const TMPAFrame& frame) const {
    return frame.sampleRate == reference_.sampleRate && frame.layer == reference_.layer &&
           MPAChannelCount(frame.channelMode) == MPAChannelCount(reference_.channelMode);
  }

  std::vector<std::string> Problems() const {
    std::vector<std::string> problems;
    if (reference_.emphasis == kReservedEmphasis) {
      problems.emplace_back("emphasis 2 is reserved");
    }
    if (reference_.bitRate == 0) {
      problems.emplace_back(
          "free-format bit rate: frames are found by their sync words, the count may be off");
    }
    if (passedOver_ > 0) {
      problems.push_back(std::to_string(passedOver_) +
                         (passedOver_ == 1 ? " frame differs" : " frames differ") +
                         " from the first in sample rate, layer or channels and "
                         "were not counted");
    }
    if (!cutShort_.empty()) {
      problems.push_back(cutShort_);
    }
    return problems;
  }

  static constexpr std::uint8_t kReservedEmphasis = 2;

  TMPAFrame reference_;
  std::uint32_t count_ = 0;
  std::uint32_t totalSamples_ = 0;
  std::uint32_t passedOver_ = 0;
  std::string cutShort_;
};

}  // namespace

TMPAFile::TMPAFile(const std::filesystem::path& fileName, FileAccess access)
    : TStdIOCallback(fileName, access), buffer_(kBufferSize) {}

bool TMPAFile::ReadByte(std::uint8_t& byte) {
  if (bufferPosition_ == bufferSize_) {
    bufferSize_ = Read(buffer_);
    bufferPosition_ = 0;
    if (bufferSize_ == 0) {
      return false;
    }
  }
  byte = buffer_[bufferPosition_++];
  return true;
}

std::size_t TMPAFile::ReadBuffered(std::span<std::uint8_t> out) {
  const std::size_t buffered = std::min(out.size(), bufferSize_ - bufferPosition_);
  std::copy_n(buffer_.begin() + static_cast<std::ptrdiff_t>(bufferPosition_), buffered,
              out.begin());
  bufferPosition_ += buffered;
  if (buffered == out.size()) {
    return buffered;
  }
  return buffered + Read(out.subspan(buffered));
}

void TMPAFile::SkipForward(std::int64_t count) {
  const auto buffered = static_cast<std::int64_t>(bufferSize_ - bufferPosition_);
  if (count <= buffered) {
    bufferPosition_ += static_cast<std::size_t>(count);
    return;
  }
  bufferPosition_ = bufferSize_ = 0;
  SeekTo(SeekOrigin::Current, count - buffered, true);
}

void TMPAFile::MoveTo(std::int64_t position) {
  bufferPosition_ = bufferSize_ = 0;
  SeekTo(SeekOrigin::Begin, position, true);
}

std::int64_t TMPAFile::Position() {
  return Tell() - static_cast<std::int64_t>(bufferSize_ - bufferPosition_);
}

bool TMPAFile::SkipID3v2() {
  MoveTo(0);
  window_ = 0;
  std::array<std::uint8_t, 3> id{};
  if (ReadBuffered(id) != id.size()) {
    MoveTo(0);
    return false;
  }
  if (std::memcmp(id.data(), "ID3", 3) != 0) {
    MoveTo(0);
    return false;
  }
  // Version (2 bytes) and flags (1 byte) lie between the identifier and the size.
  MoveTo(6);
  std::array<std::uint8_t, 4> size{};
  if (ReadBuffered(size) != size.size()) {
    MoveTo(0);
    return false;
  }
  // Past the end the file simply has nothing more to read: no frame will be found.
  SkipForward(ID3TagSize(size));
  return true;
}

bool TMPAFile::FindSync() {
  std::uint8_t byte = 0;
  do {
    if (!ReadByte(byte)) {
      return false;
    }
    window_ = (window_ << 8) | byte;
  } while (window_ < kSyncMask);
  return true;
}

const TMPAFrame& TMPAFile::NextFrame() {
  current_ = TMPAFrameParser::Decode(window_);
  while (!current_.valid && FindSync()) {
    current_ = TMPAFrameParser::Decode(window_);
  }
  return current_;
}

void TMPAFile::SkipFrame() {
  if (!current_.valid) {
    return;
  }
  // A length of 0 (free format) must not seek back onto the header just read: the search would
  // find it again forever. The search goes on from behind the header instead.
  const int length = current_.FrameLength();
  if (length > kHeaderSize) {
    SkipForward(length - kHeaderSize);
  }
  window_ = 0;
}

bool TMPAFile::ReadInfoFrame() {
  const std::int64_t start = Position();
  if (FindSync()) {
    static_cast<TMPAFrame&>(info_) = TMPAFrameParser::Decode(window_);
    const int length = info_.FrameLength();
    if (length > kHeaderSize) {
      info_.payload.assign(static_cast<std::size_t>(length - kHeaderSize), 0);
      // A frame cut short by the end of the file holds only what came; the tag is looked for
      // in that, never in the rest of the buffer.
      info_.payload.resize(ReadBuffered(info_.payload));
      const auto offset = static_cast<std::size_t>(MPAInfoTagOffset(info_));
      const bool xing = TagAt(info_.payload, offset, "Xing");
      if (xing || TagAt(info_.payload, offset, "Info")) {
        info_.tag = xing ? MPAInfoTag::Xing : MPAInfoTag::Info;
        window_ = 0;
        return true;
      }
    }
  }
  info_ = TMPALameFrame{};
  window_ = 0;
  MoveTo(start);
  return false;
}

MPAInfo AnalyseMPA(const std::filesystem::path& fileName, bool allFrames) {
  TMPAFile file(fileName, FileAccess::Read);
  if (!file.IsOpen()) {
    throw EParserFileException("Unable to open file " + fileName.string() + " for reading.");
  }
  file.SkipID3v2();
  file.ReadInfoFrame();
  const auto fileSize = static_cast<std::int64_t>(RegularFileSize(fileName));
  FrameTally tally;
  while (file.FindSync()) {
    const TMPAFrame& frame = file.NextFrame();
    if (tally.Add(frame)) {
      const std::int64_t start = file.Position() - kHeaderSize;
      const int length = frame.FrameLength();
      if (start + length > fileSize) {
        tally.CutShort(fileSize - start, length);
      }
    }
    file.SkipFrame();
    if (!allFrames && !tally.Empty()) {
      break;
    }
  }
  return tally.Result();
}

}  // namespace tarvella

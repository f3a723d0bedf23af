// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "audio/mpa_frame.h"
#include "media/std_io_callback.h"

namespace tarvella {

// What AnalyseMPA finds in an .mpa file; every field is 0 (false) when the file holds no valid
// frame. The stream's description (version to the flags) is that of the first counted frame, the
// first valid frame after an ID3v2 tag and a Xing/Info frame.
struct MPAInfo {
  MPAVersion version = MPAVersion::Mpeg1;
  MPALayer layer = MPALayer::LayerI;  // the layer number is layer + 1
  // kbit/s of the first counted frame (0 for free format); a variable bit rate file's average is
  // not kept.
  std::int16_t bitRate = 0;
  std::uint16_t sampleRate = 0;  // Hz
  // Samples per channel of all counted frames; the duration is totalSamples / sampleRate.
  std::uint32_t totalSamples = 0;
  // The first counted frame and every later valid frame with its sample rate, layer and channel
  // count; Xing/Info frames are never counted. 1 when AnalyseMPA was asked for the first frame
  // only.
  std::uint32_t frameCount = 0;
  MPAChannelMode channelMode = MPAChannelMode::Stereo;  // channels: MPAChannelCount(channelMode)
  std::uint8_t emphasis = 0;
  bool crcProtected = false;
  bool privateBit = false;
  bool copyright = false;
  bool original = false;
  // One sentence per thing about the counted frames that cannot be right: the reserved emphasis
  // 2, a free-format bit rate (frames are then found by their sync words alone), valid frames
  // that differ from the first and were not counted, a last frame the file does not hold whole
  // (it is counted). Empty for a sound file.
  std::vector<std::string> problems;
};

// Walks an MPEG audio elementary stream file frame by frame. Reads go through a buffer of its
// own, so that the byte-by-byte sync search and the skips over frame bodies cost one read call
// per buffer, not per byte or per frame.
class TMPAFile : public TStdIOCallback {
 public:
  TMPAFile(const std::filesystem::path& fileName, FileAccess access);

  // Positions the file on the first byte after a leading ID3v2 tag (true), or on byte 0
  // (false). A tag that claims more bytes than the file has leaves the file at its end.
  bool SkipID3v2();

  // Shifts the next byte of the file into the 4-byte window until the window starts with the
  // eleven sync bits; false when the file ends first.
  bool FindSync();

  // The frame in the window; invalid candidates are passed over with FindSync until a valid one
  // is found or the file ends (the result is then invalid).
  const TMPAFrame& NextFrame();

  // Moves to the end of the current frame when it is valid, and clears the window. A frame
  // whose length is unknown (free format) is left after its header only.
  void SkipFrame();

  // True when the next frame is a Xing or Info frame; it is then consumed and kept in
  // InfoFrame(). Otherwise the position is unchanged.
  bool ReadInfoFrame();

  const TMPAFrame& CurrentFrame() const { return current_; }
  const TMPALameFrame& InfoFrame() const { return info_; }

  // Offset in the file of the next byte FindSync would take.
  std::int64_t Position();

 private:
  bool ReadByte(std::uint8_t& byte);
  std::size_t ReadBuffered(std::span<std::uint8_t> out);
  void SkipForward(std::int64_t count);
  void MoveTo(std::int64_t position);

  TMPAFrame current_;
  TMPALameFrame info_;
  std::uint32_t window_ = 0;

  std::vector<std::uint8_t> buffer_;
  std::size_t bufferPosition_ = 0;
  std::size_t bufferSize_ = 0;
};

// Analyses an .mpa file: skips an ID3v2 tag and a Xing/Info frame, then counts frames (all of
// them, or only the first when allFrames is false). Throws EParserFileException when the file
// cannot be opened.
MPAInfo AnalyseMPA(const std::filesystem::path& fileName, bool allFrames);

}  // namespace tarvella

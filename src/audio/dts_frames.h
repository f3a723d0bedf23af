// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tarvella {

// A `.dts` stream file holds DTS Coherent Acoustics core frames back to back. Its attributes are
// those of the core frame header at the start of the file (sync word 7F FE 80 01, then FTYPE 1,
// SHORT 5, CPF 1, NBLKS 7, FSIZE 14, AMODE 6, SFREQ 4, RATE 5 ... LFF 2 bits). Every reader takes
// a file name, opens the file for reading, reads and closes it; a file that cannot be read, or is
// too short for the bytes a reader looks at, gives zeros.

inline constexpr std::uint32_t kDTSCoreSyncWord = 0x7FFE8001;
// Every frame is counted as 16 blocks of 32 samples.
inline constexpr std::uint32_t kDTSSamplesPerFrame = 512;

// The core header of the first frame. Every field is zero when the file does not start with the
// sync word, except `sync`, which keeps the first four bytes as read.
struct DtsHeader {
  std::uint32_t sync = 0;                // bytes 0-3, big-endian
  std::uint8_t frameType = 0;            // FTYPE
  std::uint8_t deficitSamples = 0;       // SHORT + 1, in 5 bits (31 + 1 wraps to 0)
  std::uint16_t sampleBlocks = 0;        // NBLKS + 1
  std::uint32_t frameSize = 0;           // FSIZE + 1, bytes
  std::uint16_t channelArrangement = 0;  // AMODE
  std::uint8_t sampleRateIndex = 0;      // SFREQ - 1 (0 when SFREQ is 0)
  std::uint8_t bitRateIndex = 0;         // RATE

  friend bool operator==(const DtsHeader&, const DtsHeader&) = default;
};

// The header of the first frame (the first 10 bytes). Unless `force` is set, only a file whose
// extension is ".dts" in any case is read; any other gives zeros.
DtsHeader ReadDTSHeader(const std::filesystem::path& file, bool force);

// The file size in whole frames of the first frame's size; when the bytes after the first frame
// are not a second frame, frames of 2048 bytes are counted. 0 without a core frame at the start.
std::uint64_t GetDTSFrameCount(const std::filesystem::path& file);

// Hz by SFREQ of the first frame; 0 without a core frame at the start.
std::uint32_t GetDTSSampleRate(const std::filesystem::path& file);

// 1 when the LFF field of the first header is not 0. The header bytes are taken whether or not
// the sync word is there.
unsigned GetDTSLfeOn(const std::filesystem::path& file);

// Tables.

// Hz by SFREQ 1-15; 0 for SFREQ 0 and anything above 15.
std::uint32_t DTSSampleRate(unsigned sfreq);
// Bits per second by RATE 0-28; 0 for 29-31 (open, variable, lossless) and above.
std::uint32_t DTSBitRate(unsigned rate);
// The channel arrangement text of AMODE 0-14 ("A", "A + B (dual mono)" ...); empty above 14.
std::string_view DTSChannelArrangementText(unsigned amode);
// The channels of AMODE 0-14, without the LFE channel; 0 above 14.
unsigned DTSChannelCount(unsigned amode);

// The LFF field through a bit reader over the 11 header bytes that follow the sync word.
unsigned DTSLfeOnFromHeader(std::span<const std::uint8_t> afterSync);

// Everything a report on one `.dts` file shows.
struct DTSAttributes {
  bool startsWithSync = false;
  DtsHeader header;
  unsigned channelArrangement = 0;  // AMODE
  std::string_view channelText;
  unsigned channels = 0;  // the arrangement's channels plus the LFE channel
  unsigned lfeOn = 0;
  std::uint32_t sampleRate = 0;
  std::uint32_t bitRate = 0;
  std::uint32_t frameSize = 0;  // bytes, of the first frame
  std::uint64_t frameCount = 0;
  std::uint64_t samples = 0;  // frameCount x 512
  // One sentence per value of a file starting with a core frame that cannot be right: a sample
  // rate code that is no core rate (0, 4, 5, 9, 10), a frame under 96 bytes, an arrangement code
  // without an entry, frames of other than 16 sample blocks (samples are counted at 16), no
  // second frame where the first one ends. Empty for a sound file.
  std::vector<std::string> problems;
};

// The values the single readers above give, for any file name (the header is read as if forced);
// all zero, but for header.sync, when the file does not start with a core frame. The duration is
// SizeToTimeCode(false, fps, sampleRate, samples).
DTSAttributes ReadDTSAttributes(const std::filesystem::path& file);

}  // namespace tarvella

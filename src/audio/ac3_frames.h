// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "media/timecode.h"

namespace tarvella {

// An `.ac3` stream file holds AC-3 (ATSC A/52) frames back to back. Its attributes are those of
// its first frame, read from the first bytes of the file:
//   bytes 0-1  sync word 0B 77
//   byte 4     fscod (bits 7-6), frmsizecod (bits 5-0)
//   byte 5     bsmod (bits 2-0)
//   byte 6     acmod (bits 7-5), then the optional mix level fields and lfeon
// The readers below take a file name, open the file for reading, read and close it. A file that
// cannot be read, or is shorter than the bytes a reader looks at (7 for the sample rate code and
// the sample count, 10 for the others), gives 0. The fields are read at their positions whether
// or not the file starts with the sync word; only the sample count insists on it.

inline constexpr std::uint32_t kAC3SamplesPerFrame = 1536;

// fscod (0-3) of the first frame.
unsigned GetAC3SampleRateCode(const std::filesystem::path& file);
// 48000, 44100, 32000 Hz for fscod 0-2; the reserved code 3 counts as 48000; anything else 0.
std::uint32_t GetAC3SampleRate(unsigned fscod);
// acmod (0-7), bsmod (0-7), frmsizecod shifted right by 1 (0-31; 0-18 are bit rates), lfeon (0-1).
unsigned GetAC3ChannelMode(const std::filesystem::path& file);
unsigned GetAC3BsMode(const std::filesystem::path& file);
unsigned GetAC3BitRateIndex(const std::filesystem::path& file);
unsigned GetAC3LfeOn(const std::filesystem::path& file);

// The length in samples: whole frames of the first frame's size in the file size, times 1536.
// 0 when the file does not start with the sync word or its frame size is unknown.
std::uint64_t GetAC3Samples(const std::filesystem::path& file);

// The time code of the last video frame at `fps` that `samples` at the rate of `fscod` cover
// (add one frame for the duration). `realtime` chooses real seconds over non-drop time code at
// a 30-frame rate.
TTimeCode AC3SamplesToTimeCode(unsigned fscod, std::uint64_t samples, double fps, bool realtime);

// Removes leading bytes before the first frame: when the file does not start with the sync word
// but one stands at an offset 1 to 2046 within its first 2048 bytes, the file is rewritten from
// that offset on. The copy goes to the file's name with ".tmp" appended and replaces the file
// only once it is complete; if anything fails the file stays as it was. True when the file was
// corrected; false for a file shorter than 2048 bytes, one that already starts with a frame, one
// without a sync word near its start, and on failure.
bool CorrectAC3Header(const std::filesystem::path& file);

// Tables.

// The frame size in bytes for a sample rate code and frmsizecod; 0 for fscod 3 and for
// frmsizecod above 37. The demultiplexer's duration passes take frame sizes from here too.
std::uint32_t AC3FrameSize(unsigned fscod, unsigned frmsizecod);
// Bits per second at a bit rate index (frmsizecod shifted right by 1); 0 above 18.
std::uint32_t AC3BitRate(unsigned bitRateIndex);
// The service text of bsmod 0-7 ("complete main" ...); empty for anything else.
std::string_view AC3ServiceText(unsigned bsmod);
// The channel text of acmod 0-7 ("1 : 1" ... "3 : 2"); empty for anything else.
std::string_view AC3ChannelModeText(unsigned acmod);
// Full-range channels of acmod 0-7: 2 (1+1 dual mono), 1, 2, 3, 3, 4, 4, 5; 0 for anything else.
unsigned AC3FullRangeChannels(unsigned acmod);

// lfeon follows acmod after the 2-bit fields that acmod calls for (cmixlev, surmixlev, dsurmod),
// so its bit position moves with acmod. Takes the first bytes of a frame; fewer than 8 give 0.
unsigned AC3LfeOnFromHeader(std::span<const std::uint8_t> header);

// The bytes start with the AC-3 sync word 0B 77 (a frame starts there).
bool StartsWithAC3SyncWord(std::span<const std::uint8_t> header);

// Everything a report on one `.ac3` file shows, read with one look at the file.
struct AC3Attributes {
  bool startsWithSync = false;
  unsigned sampleRateCode = 0;  // fscod
  std::uint32_t sampleRate = 0;
  unsigned channelMode = 0;  // acmod
  unsigned bsMode = 0;
  unsigned bitRateIndex = 0;
  std::uint32_t bitRate = 0;
  unsigned lfeOn = 0;
  unsigned channels = 0;  // full-range channels plus the LFE channel
  std::uint32_t frameSize = 0;
  std::uint64_t frameCount = 0;  // whole frames of frameSize in the file; 0 without sync
  std::uint64_t samples = 0;     // as GetAC3Samples
  // One sentence per value of a file starting with the sync word that cannot be right: the
  // reserved sample rate code 3, a frame size code above 37, a bsid above 10 (not an AC-3
  // stream: E-AC-3 has 16), no second frame where the first one ends. Empty for a sound file.
  std::vector<std::string> problems;
};

// The same values as the single readers above give. The duration is
// AC3SamplesToTimeCode(sampleRateCode, samples, fps, false).
AC3Attributes ReadAC3Attributes(const std::filesystem::path& file);

}  // namespace tarvella

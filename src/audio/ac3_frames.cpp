// SPDX-License-Identifier: GPL-2.0-or-later
#include "audio/ac3_frames.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <limits>
#include <string>
#include <system_error>
#include <vector>

#include "audio/file_bytes.h"
#include "media/byte_reader.h"

namespace tarvella {

namespace {

// Ten bytes reach past byte 7, the furthest byte any header field read here lies in.
constexpr std::size_t kShortHeaderBytes = 7;  // through acmod
constexpr std::size_t kHeaderBytes = 10;
// CorrectAC3Header looks for a sync word only within this many leading bytes, and a file shorter
// than this is never corrected.
constexpr std::size_t kCorrectionSearchBytes = 2048;
constexpr std::size_t kCopyChunkBytes = 16000;

// A/52 frame sizes in 16-bit words by frmsizecod, columns 32 kHz, 44.1 kHz, 48 kHz. At 44.1 kHz
// the odd codes carry one word of padding more.
constexpr std::array<std::array<std::uint16_t, 3>, 38> kFrameWords = {{
    {96, 69, 64},       {96, 70, 64},       {120, 87, 80},      {120, 88, 80},
    {144, 104, 96},     {144, 105, 96},     {168, 121, 112},    {168, 122, 112},
    {192, 139, 128},    {192, 140, 128},    {240, 174, 160},    {240, 175, 160},
    {288, 208, 192},    {288, 209, 192},    {336, 243, 224},    {336, 244, 224},
    {384, 278, 256},    {384, 279, 256},    {480, 348, 320},    {480, 349, 320},
    {576, 417, 384},    {576, 418, 384},    {672, 487, 448},    {672, 488, 448},
    {768, 557, 512},    {768, 558, 512},    {960, 696, 640},    {960, 697, 640},
    {1152, 835, 768},   {1152, 836, 768},   {1344, 975, 896},   {1344, 976, 896},
    {1536, 1114, 1024}, {1536, 1115, 1024}, {1728, 1253, 1152}, {1728, 1254, 1152},
    {1920, 1393, 1280}, {1920, 1394, 1280},
}};

// Indexed by frmsizecod >> 1, since each pair of frame size codes shares one bit rate: code 8
// gives index 4, which is 64000 bit/s.
constexpr std::array<std::uint32_t, 19> kBitRates = {
    32000,  40000,  48000,  56000,  64000,  80000,  96000,  112000, 128000, 160000,
    192000, 224000, 256000, 320000, 384000, 448000, 512000, 576000, 640000};

constexpr std::array<std::string_view, 8> kServiceTexts = {
    "complete main", "music and effects", "visually impaired", "hearing impaired",
    "dialogue",      "commentary",        "emergency",         "voice over"};

constexpr std::array<std::string_view, 8> kChannelModeTexts = {"1 : 1", "1 : 0", "2 : 0", "3 : 0",
                                                               "2 : 1", "3 : 1", "2 : 2", "3 : 2"};

// Full-range channels per acmod; the LFE channel is added separately from lfeon, and acmod 0 (1 +
// 1) counts two.
constexpr std::array<unsigned, 8> kFullRangeChannels = {2, 1, 2, 3, 3, 4, 4, 5};

constexpr std::uint16_t kSyncWord = 0x0B77;

// Byte `index` of a frame header; 0 past its end.
std::uint8_t HeaderByte(std::span<const std::uint8_t> header, std::size_t index) {
  return ByteReader(header, index).U8();
}

// fscod is the top two bits of byte 4.
unsigned SampleRateCodeOf(std::span<const std::uint8_t> header) {
  return HeaderByte(header, 4) >> 6;
}
// frmsizecod is the low six bits of the same byte 4.
unsigned FrameSizeCodeOf(std::span<const std::uint8_t> header) {
  return HeaderByte(header, 4) & 0x3F;
}
unsigned BsModeOf(std::span<const std::uint8_t> header) {
  return HeaderByte(header, 5) & 0x07;
}
unsigned ChannelModeOf(std::span<const std::uint8_t> header) {
  // acmod takes bits 7 to 5 of byte 6.
  return HeaderByte(header, 6) >> 5;
}
unsigned BitStreamIdOf(std::span<const std::uint8_t> header) {
  // bsid is the top five bits of byte 5, above the three bits of bsmod.
  return HeaderByte(header, 5) >> 3;
}

// The first `count` bytes of the file, or nothing when it has fewer.
std::vector<std::uint8_t> ReadHead(const std::filesystem::path& file, std::size_t count) {
  // A file shorter than `count` yields an empty vector, which every caller here treats as having
  // no header.
  std::vector<std::uint8_t> head(count);
  if (ReadFileBytes(file, 0, head) != count) {
    head.clear();
  }
  return head;
}

std::uint64_t SamplesOf(std::span<const std::uint8_t> header, std::uint64_t fileSize) {
  // A missing sync word, or a reserved sample rate or frame size code, gives zero samples rather
  // than a guess.
  if (!StartsWithAC3SyncWord(header)) {
    return 0;
  }
  const std::uint32_t frameSize = AC3FrameSize(SampleRateCodeOf(header), FrameSizeCodeOf(header));
  // Only whole frames count: with 256-byte frames a 1000-byte file holds three, and its last 232
  // bytes add no samples.
  return frameSize == 0 ? 0 : fileSize / frameSize * kAC3SamplesPerFrame;
}

// The offset 1 to 2046 of the first sync word in the buffer, 0 when there is none.
std::size_t FirstSyncOffset(std::span<const std::uint8_t> buffer) {
  // Offset 0 is skipped, which lets 0 mean "not found"; the loop stops one byte before the end, so
  // the two-byte read stays inside the buffer.
  for (std::size_t offset = 1; offset + 1 < buffer.size(); ++offset) {
    if (ByteReader(buffer, offset).U16() == kSyncWord) {
      return offset;
    }
  }
  return 0;
}

// bsid 9 and 10 are the half and quarter sample rate forms of AC-3; 16 is E-AC-3, whose header
// carries other fields at these positions.
constexpr unsigned kHighestAC3BitStreamId = 10;

// Whole frames of the first frame's size are counted, so the second frame must start where the
// first one ends.
bool SecondFrameFollows(const std::filesystem::path& file, std::uint32_t frameSize) {
  std::array<std::uint8_t, 2> sync{};
  const std::size_t got = ReadFileBytes(file, frameSize, sync);
  // A file that ends within two bytes of the first frame's end raises no problem; only bytes that
  // are present and are not a sync word do.
  return got < sync.size() || StartsWithAC3SyncWord(sync);
}

std::vector<std::string> ProblemsOf(const std::filesystem::path& file,
                                    std::span<const std::uint8_t> header,
                                    const AC3Attributes& attributes) {
  std::vector<std::string> problems;
  // Each check adds its own sentence, so the list is empty for a header with none of these
  // findings.
  if (attributes.sampleRateCode == 3) {
    problems.emplace_back("sample rate code 3 is reserved: no frame size, no frames");
  }
  const unsigned frameSizeCode = FrameSizeCodeOf(header);
  if (frameSizeCode >= kFrameWords.size()) {
    problems.push_back("frame size code " + std::to_string(frameSizeCode) +
                       " is reserved: no frame size, no bit rate");
  }
  const unsigned bsid = BitStreamIdOf(header);
  if (bsid > kHighestAC3BitStreamId) {
    problems.push_back("bsid " + std::to_string(bsid) +
                       " is not AC-3: the fields are read where AC-3 has them");
  }
  // Without a frame size there is no position at which to check for the second frame.
  if (attributes.frameSize != 0 && !SecondFrameFollows(file, attributes.frameSize)) {
    problems.push_back("no frame starts at byte " + std::to_string(attributes.frameSize) +
                       ", where the first one ends: frames are counted at its size");
  }
  return problems;
}

enum class CopyResult { TargetNotOpened, Incomplete, Complete };

// Copies `source` from `offset` to its end into `target` (created or emptied). Complete when every
// byte arrived and the target on disk has the expected size.
CopyResult CopyTail(const std::filesystem::path& source, std::uint64_t offset,
                    const std::filesystem::path& target, std::uint64_t expectedSize) {
  std::ifstream in(source, std::ios::binary);
  // A source that cannot be opened also gives TargetNotOpened: no target has been touched yet, so
  // the caller removes nothing.
  if (!in) {
    return CopyResult::TargetNotOpened;
  }
  // trunc empties whatever file already stands at the target name.
  std::ofstream out(target, std::ios::binary | std::ios::trunc);
  if (!out) {
    return CopyResult::TargetNotOpened;
  }
  in.seekg(static_cast<std::streamoff>(offset));
  std::vector<char> chunk(kCopyChunkBytes);
  std::uint64_t copied = 0;
  // A short last read sets eof and fail, but gcount is checked first, so the final partial chunk
  // is still written before the loop ends.
  while (in) {
    in.read(chunk.data(), static_cast<std::streamsize>(chunk.size()));
    const std::streamsize got = in.gcount();
    if (got <= 0) {
      break;
    }
    if (!out.write(chunk.data(), got)) {
      return CopyResult::Incomplete;
    }
    copied += static_cast<std::uint64_t>(got);
  }
  out.flush();
  out.close();
  // The copied count must equal the bytes past offset, and the size on disk is checked again after
  // closing, so a short or failed write is never reported as Complete.
  if (in.bad() || out.fail() || copied != expectedSize) {
    return CopyResult::Incomplete;
  }
  std::error_code error;
  const auto written = std::filesystem::file_size(target, error);
  return !error && written == expectedSize ? CopyResult::Complete : CopyResult::Incomplete;
}

// A file too short for the whole header still holds the sample rate code
// and gives a sample count, as the single readers say.
AC3Attributes ShortFileAttributes(const std::filesystem::path& file) {
  AC3Attributes attributes;
  const auto head = ReadHead(file, kShortHeaderBytes);
  if (head.empty()) {
    return attributes;
  }
  // Only the rate, samples and frame count are filled on this path; every other field keeps its
  // default.
  attributes.sampleRateCode = SampleRateCodeOf(head);
  attributes.sampleRate = GetAC3SampleRate(attributes.sampleRateCode);
  // A file shorter than seven bytes has already returned default attributes above.
  attributes.samples = SamplesOf(head, RegularFileSize(file));
  attributes.frameCount = attributes.samples / kAC3SamplesPerFrame;
  return attributes;
}

}  // namespace

bool StartsWithAC3SyncWord(std::span<const std::uint8_t> header) {
  return ByteReader(header).U16() == kSyncWord;
}

unsigned AC3LfeOnFromHeader(std::span<const std::uint8_t> header) {
  // lfeon can lie in byte 7, so a header shorter than eight bytes reports no LFE.
  if (header.size() < 8) {
    return 0;
  }
  const unsigned acmod = ChannelModeOf(header);
  int fields = 0;
  // Example: acmod 7 (3/2) has cmixlev and surmixlev, four bits, so lfeon is bit 0 of byte 6;
  // acmod 1 (mono) has neither, so lfeon is bit 4.
  if ((acmod & 1) != 0 && acmod != 1) {
    ++fields;  // cmixlev: a centre channel beside the front pair
  }
  if ((acmod & 4) != 0) {
    ++fields;  // surmixlev: surround channels
  }
  if (acmod == 2) {
    ++fields;  // dsurmod: plain stereo
  }
  // After acmod (bits 7-5 of byte 6) come `fields` 2-bit fields, then lfeon.
  const int bitsAfterAcmod = 2 * fields;
  if (bitsAfterAcmod <= 4) {
    return (HeaderByte(header, 6) >> (4 - bitsAfterAcmod)) & 1u;
  }
  // Past the end of byte 6 the count goes on in byte 7 from bit 7, so six bits of fields would put
  // lfeon at bit 6.
  return (HeaderByte(header, 7) >> (12 - bitsAfterAcmod)) & 1u;
}

std::uint32_t AC3FrameSize(unsigned fscod, unsigned frmsizecod) {
  if (frmsizecod >= kFrameWords.size()) {
    return 0;
  }
  // The table's columns run 32, 44.1 and 48 kHz, while fscod 0 means 48 kHz, so each code is
  // mapped to its column. Example: fscod 0 and frmsizecod 8 give 128 words, which is 256 bytes.
  static constexpr int kColumnByCode[] = {2, 1, 0};  // 48 kHz, 44.1 kHz, 32 kHz
  if (fscod >= std::size(kColumnByCode)) {
    return 0;
  }
  // Table entries are 16-bit words, hence the factor of 2 to get bytes.
  return 2u * kFrameWords[frmsizecod][static_cast<std::size_t>(kColumnByCode[fscod])];
}

std::uint32_t AC3BitRate(unsigned bitRateIndex) {
  return bitRateIndex < kBitRates.size() ? kBitRates[bitRateIndex] : 0;
}

std::string_view AC3ServiceText(unsigned bsmod) {
  return bsmod < kServiceTexts.size() ? kServiceTexts[bsmod] : std::string_view();
}

std::string_view AC3ChannelModeText(unsigned acmod) {
  return acmod < kChannelModeTexts.size() ? kChannelModeTexts[acmod] : std::string_view();
}

unsigned AC3FullRangeChannels(unsigned acmod) {
  return acmod < kFullRangeChannels.size() ? kFullRangeChannels[acmod] : 0;
}

std::uint32_t GetAC3SampleRate(unsigned fscod) {
  // The reserved code 3 reads as 48000 here, while AC3FrameSize gives it no frame size, so such a
  // file gets a rate but no samples.
  static constexpr std::uint32_t kRates[] = {48000, 44100, 32000, 48000};
  return fscod < std::size(kRates) ? kRates[fscod] : 0;
}

unsigned GetAC3SampleRateCode(const std::filesystem::path& file) {
  const auto head = ReadHead(file, kShortHeaderBytes);
  return head.empty() ? 0 : SampleRateCodeOf(head);
}

unsigned GetAC3ChannelMode(const std::filesystem::path& file) {
  const auto head = ReadHead(file, kHeaderBytes);
  return head.empty() ? 0 : ChannelModeOf(head);
}

unsigned GetAC3BsMode(const std::filesystem::path& file) {
  const auto head = ReadHead(file, kHeaderBytes);
  return head.empty() ? 0 : BsModeOf(head);
}

unsigned GetAC3BitRateIndex(const std::filesystem::path& file) {
  const auto head = ReadHead(file, kHeaderBytes);
  // Halving the frame size code gives the bit rate index used by AC3BitRate.
  return head.empty() ? 0 : FrameSizeCodeOf(head) >> 1;
}

unsigned GetAC3LfeOn(const std::filesystem::path& file) {
  return AC3LfeOnFromHeader(ReadHead(file, kHeaderBytes));
}

std::uint64_t GetAC3Samples(const std::filesystem::path& file) {
  const auto head = ReadHead(file, kShortHeaderBytes);
  return head.empty() ? 0 : SamplesOf(head, RegularFileSize(file));
}

TTimeCode AC3SamplesToTimeCode(unsigned fscod, std::uint64_t samples, double fps, bool realtime) {
  // Counts above the largest int64 are clamped before the conversion to a signed value.
  const auto total = static_cast<std::int64_t>(
      std::min<std::uint64_t>(samples, std::numeric_limits<std::int64_t>::max()));
  return SizeToTimeCode(realtime, fps, GetAC3SampleRate(fscod), total);
}

bool CorrectAC3Header(const std::filesystem::path& file) {
  const auto head = ReadHead(file, kCorrectionSearchBytes);
  // A file that already starts with a sync word, or is shorter than the search window, is left as
  // it is.
  if (head.empty() || StartsWithAC3SyncWord(head)) {
    return false;
  }
  const std::size_t offset = FirstSyncOffset(head);
  if (offset == 0) {
    return false;
  }
  const std::uint64_t size = RegularFileSize(file);
  if (size < offset) {
    return false;
  }
  // The file is replaced only by a complete copy; the rename swaps it in one step.
  auto copy = file;
  // The copy is written next to the file, under its name with ".tmp" appended.
  copy += ".tmp";
  const CopyResult copied = CopyTail(file, offset, copy, size - offset);
  std::error_code error;
  if (copied == CopyResult::Complete) {
    // If the rename fails, the copy is removed below and the original stays untouched.
    std::filesystem::rename(copy, file, error);
    if (!error) {
      return true;
    }
  }
  // Only a copy this correction wrote is removed; whatever else stands at its name stays.
  if (copied != CopyResult::TargetNotOpened) {
    // Errors from remove are ignored, since the result is false either way.
    std::filesystem::remove(copy, error);
  }
  return false;
}

AC3Attributes ReadAC3Attributes(const std::filesystem::path& file) {
  AC3Attributes attributes;
  const auto head = ReadHead(file, kHeaderBytes);
  // A file with fewer than ten bytes falls back to the seven-byte reading, which fills fewer
  // fields.
  if (head.empty()) {
    return ShortFileAttributes(file);
  }
  attributes.startsWithSync = StartsWithAC3SyncWord(head);
  attributes.sampleRateCode = SampleRateCodeOf(head);
  attributes.sampleRate = GetAC3SampleRate(attributes.sampleRateCode);
  attributes.channelMode = ChannelModeOf(head);
  attributes.bsMode = BsModeOf(head);
  attributes.bitRateIndex = FrameSizeCodeOf(head) >> 1;
  attributes.bitRate = AC3BitRate(attributes.bitRateIndex);
  attributes.lfeOn = AC3LfeOnFromHeader(head);
  // Example: acmod 7 with lfeon 1 gives 5 + 1 = 6 channels.
  attributes.channels = AC3FullRangeChannels(attributes.channelMode) + attributes.lfeOn;
  attributes.frameSize = AC3FrameSize(attributes.sampleRateCode, FrameSizeCodeOf(head));
  attributes.samples = SamplesOf(head, RegularFileSize(file));
  attributes.frameCount = attributes.samples / kAC3SamplesPerFrame;
  // The problem checks run only for a file that starts with a sync word; otherwise the list stays
  // empty.
  if (attributes.startsWithSync) {
    attributes.problems = ProblemsOf(file, head, attributes);
  }
  return attributes;
}

}  // namespace tarvella

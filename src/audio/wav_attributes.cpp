// SPDX-License-Identifier: GPL-2.0-or-later
#include "audio/wav_attributes.h"

#include <algorithm>

#include "audio/file_bytes.h"
#include "audio/wave_lib.h"

namespace tarvella {

namespace {

constexpr std::uint32_t kLowestSampleRate = 8000;
constexpr std::uint32_t kHighestSampleRate = 384000;
constexpr std::uint16_t kMostChannels = 8;
constexpr std::uint16_t kIntegerPcm = 1;
constexpr std::uint16_t kFloatingPoint = 3;
constexpr std::uint16_t kExtensible = 0xFFFE;
// A data size of this value is taken to run to the end of the file in DataBytesPresent.
constexpr std::uint32_t kUnknownDataSize = 0xFFFFFFFF;

// A chunk id as text; bytes that are not printable show as '?', so that a damaged file cannot
// send control characters to a terminal.
std::string IdText(const WavHeader::ChunkId& id) {
  // For example, the id bytes R, I, 0A hex, F give the text "RI?F", quotes included.
  std::string text = "\"";
  for (const char c : id) {
    const auto byte = static_cast<unsigned char>(c);
    text += byte >= 0x20 && byte < 0x7F ? c : '?';
  }
  return text + '"';
}

// These are the only sizes ReadWAVLayout reads the format fields from; for any other size those
// fields keep their zero defaults.
bool FormatWasRead(const WavHeader& header) {
  return header.formatSize == 16 || header.formatSize == 18 || header.formatSize == 40;
}

bool PlausibleBits(const WavHeader& header) {
  switch (header.bitsPerSample) {
    case 8:
    case 16:
    case 20:
    case 24:
    case 32:
      return true;
    case 64:
      // A 64-bit sample passes only with the floating point tag.
      return header.formatTag == kFloatingPoint;
    default:
      return false;
  }
}

void CheckChunks(const WavHeader& header, std::vector<std::string>& problems) {
  if (header.riffId != ChunkIdOf("RIFF")) {
    problems.push_back("the file starts with " + IdText(header.riffId) + ", not \"RIFF\"");
  }
  if (header.formatId != ChunkIdOf("fmt ")) {
    problems.push_back("the first chunk is " + IdText(header.formatId) +
                       ", not the format chunk \"fmt \"");
  }
  if (!FormatWasRead(header)) {
    problems.push_back("a format chunk of " + std::to_string(header.formatSize) +
                       " bytes is not read (16, 18 or 40 are)");
  }
}

void CheckFormat(const WavHeader& header, std::vector<std::string>& problems) {
  const std::uint16_t tag = header.formatTag;
  if (tag != kIntegerPcm && tag != kFloatingPoint && tag != kExtensible) {
    problems.push_back("format tag " + std::to_string(tag) + " is not PCM");
  }
  if (header.sampleRate < kLowestSampleRate || header.sampleRate > kHighestSampleRate) {
    problems.push_back("sample rate " + std::to_string(header.sampleRate) +
                       " Hz is outside 8000 to 384000 Hz");
  }
  if (header.channels == 0 || header.channels > kMostChannels) {
    problems.push_back(std::to_string(header.channels) + " channels: a WAV file holds 1 to 8");
  }
  if (!PlausibleBits(header)) {
    problems.push_back(std::to_string(header.bitsPerSample) +
                       " bits per sample is none of 8, 16, 20, 24 and 32");
  }
  // Whole bytes per sample, rounded up: 20 bits take 3 bytes, so 2 channels of 20 bits need a
  // block align of 6.
  const std::uint32_t sampleBytes = (header.bitsPerSample + 7u) / 8u;
  const std::uint32_t blockAlign = header.channels * sampleBytes;
  if (header.blockAlign != blockAlign) {
    problems.push_back("block align " + std::to_string(header.blockAlign) + " does not fit " +
                       std::to_string(header.channels) + " channels of " +
                       std::to_string(header.bitsPerSample) + " bits (" +
                       std::to_string(blockAlign) + " bytes)");
  }
  // Uses the stated block align, not the computed one, so a wrong block align is reported once
  // rather than also showing up as a wrong byte rate. The product is formed in 64 bits, since
  // 384000 times a 16-bit block align can exceed 32 bits.
  const std::uint64_t byteRate = std::uint64_t{header.sampleRate} * header.blockAlign;
  if (header.byteRate != byteRate) {
    problems.push_back("byte rate " + std::to_string(header.byteRate) +
                       " is not the sample rate times the block align (" +
                       std::to_string(byteRate) + ")");
  }
}

// The sample bytes the file holds after the data chunk's header, and what is wrong with the
// size the chunk claims.
std::uint64_t DataBytesPresent(const WavLayout& layout, std::uint64_t fileSize,
                               std::vector<std::string>& problems) {
  if (!layout.dataOffset) {
    problems.push_back("the file has no data chunk");
    return 0;
  }
  // Counts the bytes from the data chunk's body to the end of the file; 0 when the file ends at or
  // before that offset.
  const std::uint64_t present = fileSize > *layout.dataOffset ? fileSize - *layout.dataOffset : 0;
  const std::uint32_t claimed = layout.header.dataSize;
  if (claimed > present) {
    problems.push_back("the data chunk claims " + std::to_string(claimed) +
                       " bytes, the file holds " + std::to_string(present));
  }
  // Example: a chunk claiming 1000 bytes in a file that holds 800 after it gives 800, and a claim
  // of FFFFFFFF hex also gives all 800.
  return claimed == kUnknownDataSize ? present : std::min<std::uint64_t>(claimed, present);
}

}  // namespace

WavAttributes ReadWAVAttributes(const std::filesystem::path& file) {
  const WavLayout layout = ReadWAVLayout(file);
  WavAttributes attributes;
  attributes.header = layout.header;
  // For a file without "WAVE", no problems are listed and both sizes stay 0.
  if (layout.header.waveId != ChunkIdOf("WAVE")) {
    return attributes;
  }
  CheckChunks(layout.header, attributes.problems);
  // Without the format fields, every check in CheckFormat would fail on zero values, so only the
  // chunk problems are kept.
  if (!FormatWasRead(layout.header)) {
    return attributes;
  }
  CheckFormat(layout.header, attributes.problems);
  attributes.dataBytes = DataBytesPresent(layout, RegularFileSize(file), attributes.problems);
  // Guards the division. 1000 data bytes at a block align of 4 give 250 sample periods, and a
  // trailing partial period is dropped.
  if (layout.header.blockAlign != 0) {
    attributes.samples = attributes.dataBytes / layout.header.blockAlign;
  }
  return attributes;
}

}  // namespace tarvella

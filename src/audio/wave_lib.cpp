// SPDX-License-Identifier: GPL-2.0-or-later
#include "audio/wave_lib.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <system_error>
#include <vector>

#include "audio/lpcm_groups.h"
#include "media/little_endian.h"

namespace tarvella {

namespace {

// The conversion reads the .pcm file in chunks of at most this many bytes,
// each a whole number of sample groups (257,976 bytes for the 36-byte groups
// of 6-channel 24-bit streams).
constexpr std::size_t kChunkBytes = 258000;

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

File OpenFile(const std::filesystem::path& file, const char* mode) {
#ifdef _WIN32
  const std::wstring wideMode(mode, mode + std::strlen(mode));
  return File(_wfopen(file.c_str(), wideMode.c_str()));
#else
  return File(std::fopen(file.c_str(), mode));
#endif
}

bool SeekFile(std::FILE* file, std::int64_t offset, int origin) {
#ifdef _WIN32
  return _fseeki64(file, offset, origin) == 0;
#else
  return fseeko(file, static_cast<off_t>(offset), origin) == 0;
#endif
}

std::optional<std::uint64_t> TellFile(std::FILE* file) {
#ifdef _WIN32
  const std::int64_t position = _ftelli64(file);
#else
  const std::int64_t position = ftello(file);
#endif
  if (position < 0) {
    return std::nullopt;
  }
  return static_cast<std::uint64_t>(position);
}

bool WriteAll(std::FILE* file, const std::uint8_t* bytes, std::size_t count) {
  return count == 0 || std::fwrite(bytes, 1, count, file) == count;
}

bool WriteHeaderAtStart(std::FILE* wav, const WavHeader& header) {
  const std::array<std::uint8_t, WavHeader::kSize> bytes = header.Encode();
  return SeekFile(wav, 0, SEEK_SET) && WriteAll(wav, bytes.data(), bytes.size());
}

// Reorders the `count` bytes at the start of `buffer` from the .pcm layout
// into the WAV layout and returns the WAV byte count. The buffer holds the
// grown groups of 20-bit streams: they are unpacked from the last one back,
// so no group is overwritten before it is read.
std::size_t ReorderChunk(const LpcmGroupLayout& layout, std::uint8_t* buffer, std::size_t count) {
  const std::size_t groups = count / layout.pcmBytes;
  const std::size_t trailing = count % layout.pcmBytes;
  std::memmove(buffer + groups * layout.wavBytes, buffer + groups * layout.pcmBytes, trailing);
  if (layout.wavBytes == layout.pcmBytes) {
    for (std::size_t g = 0; g < groups; ++g) {
      ReorderLpcmGroup(layout, buffer + g * layout.pcmBytes, buffer + g * layout.wavBytes);
    }
  } else {
    for (std::size_t g = groups; g-- > 0;) {
      ReorderLpcmGroup(layout, buffer + g * layout.pcmBytes, buffer + g * layout.wavBytes);
    }
  }
  return groups * layout.wavBytes + trailing;
}

// Copies the sample bytes of `pcm` after the header of `wav`, reordered;
// `written` counts the WAV bytes. False on a read or write error.
bool StreamSamples(std::FILE* pcm, std::FILE* wav, const LpcmGroupLayout& layout,
                   std::uint64_t& written) {
  const std::size_t groupsPerChunk = kChunkBytes / layout.pcmBytes;
  const std::size_t chunk = groupsPerChunk * layout.pcmBytes;
  std::vector<std::uint8_t> buffer(groupsPerChunk * layout.wavBytes);
  for (;;) {
    const std::size_t count = std::fread(buffer.data(), 1, chunk, pcm);
    if (std::ferror(pcm) != 0) {
      return false;
    }
    const std::size_t bytes = ReorderChunk(layout, buffer.data(), count);
    if (!WriteAll(wav, buffer.data(), bytes)) {
      return false;
    }
    written += bytes;
    if (count < chunk) {
      return true;
    }
  }
}

bool WriteWav(std::FILE* pcm, std::uint64_t pcmSize, std::FILE* wav, const LpcmGroupLayout& layout,
              int sampleRate) {
  const auto header = [&](std::uint64_t dataBytes) {
    return PcmWavHeader(layout.channels, sampleRate, layout.wavBitsPerSample,
                        layout.WavBlockAlign(), dataBytes);
  };
  const std::uint64_t expected =
      pcmSize / layout.pcmBytes * layout.wavBytes + pcmSize % layout.pcmBytes;
  std::uint64_t written = 0;
  if (!WriteHeaderAtStart(wav, header(expected)) || !StreamSamples(pcm, wav, layout, written)) {
    return false;
  }
  // A .pcm file that changed size while it was read still gets a header
  // that matches its data.
  return written == expected || WriteHeaderAtStart(wav, header(written));
}

// The data size of a WAV file that this conversion wrote for the layout and
// rate, whose data runs to the end of the file; none for any other file.
std::optional<std::uint64_t> OwnWavDataBytes(std::FILE* wav, const LpcmGroupLayout& layout,
                                             int sampleRate) {
  std::array<std::uint8_t, WavHeader::kSize> bytes{};
  if (!SeekFile(wav, 0, SEEK_SET) ||
      std::fread(bytes.data(), 1, bytes.size(), wav) != bytes.size()) {
    return std::nullopt;
  }
  const std::uint64_t dataBytes = LoadLittleEndian(std::span(bytes).subspan(40, 4), 4);
  std::array<std::uint8_t, WavHeader::kSize> expected =
      PcmWavHeader(layout.channels, sampleRate, layout.wavBitsPerSample, layout.WavBlockAlign(),
                   dataBytes)
          .Encode();
  if (bytes != expected || !SeekFile(wav, 0, SEEK_END)) {
    return std::nullopt;
  }
  const std::optional<std::uint64_t> end = TellFile(wav);
  if (!end || *end != WavHeader::kSize + dataBytes) {
    return std::nullopt;
  }
  return dataBytes;
}

bool AppendWav(std::FILE* pcm, const std::filesystem::path& wavFile, const LpcmGroupLayout& layout,
               int sampleRate) {
  File wav = OpenFile(wavFile, "r+b");
  if (wav == nullptr) {
    return false;
  }
  const std::optional<std::uint64_t> dataBytes = OwnWavDataBytes(wav.get(), layout, sampleRate);
  if (!dataBytes) {
    return false;
  }
  const auto header = [&](std::uint64_t bytes) {
    return PcmWavHeader(layout.channels, sampleRate, layout.wavBitsPerSample,
                        layout.WavBlockAlign(), bytes);
  };
  std::uint64_t written = 0;
  // The file is at its end.
  const bool appended = StreamSamples(pcm, wav.get(), layout, written) &&
                        std::fflush(wav.get()) == 0 &&
                        WriteHeaderAtStart(wav.get(), header(*dataBytes + written));
  const bool closed = std::fclose(wav.release()) == 0;
  if (!appended || !closed) {
    // Readers go by the header: the earlier samples stay readable.
    File restore = OpenFile(wavFile, "r+b");
    if (restore != nullptr) {
      WriteHeaderAtStart(restore.get(), header(*dataBytes));
    }
    return false;
  }
  return true;
}

std::uint16_t Le16(const std::uint8_t* bytes) {
  return static_cast<std::uint16_t>(LoadLittleEndian(std::span(bytes, 2), 2));
}

std::uint32_t Le32(const std::uint8_t* bytes) {
  return static_cast<std::uint32_t>(LoadLittleEndian(std::span(bytes, 4), 4));
}

WavHeader::ChunkId IdAt(const std::uint8_t* bytes) {
  return {static_cast<char>(bytes[0]), static_cast<char>(bytes[1]), static_cast<char>(bytes[2]),
          static_cast<char>(bytes[3])};
}

template <std::size_t N>
bool ReadExactly(std::FILE* file, std::array<std::uint8_t, N>& bytes) {
  return std::fread(bytes.data(), 1, N, file) == N;
}

struct ChunkHeader {
  WavHeader::ChunkId id{};
  std::uint32_t size = 0;
};

std::optional<ChunkHeader> ReadChunkHeader(std::FILE* file) {
  std::array<std::uint8_t, 8> bytes{};
  if (!ReadExactly(file, bytes)) {
    return std::nullopt;
  }
  return ChunkHeader{IdAt(bytes.data()), Le32(bytes.data() + 4)};
}

// RIFF chunks start on even offsets: an odd-sized chunk is followed by a pad
// byte.
bool SkipChunkBody(std::FILE* file, std::uint64_t size) {
  return SeekFile(file, static_cast<std::int64_t>(size + (size & 1)), SEEK_CUR);
}

void ReadFormatFields(const std::array<std::uint8_t, 16>& format, WavHeader& header) {
  header.formatTag = Le16(format.data());
  header.channels = Le16(format.data() + 2);
  header.sampleRate = Le32(format.data() + 4);
  header.byteRate = Le32(format.data() + 8);
  header.blockAlign = Le16(format.data() + 12);
  header.bitsPerSample = Le16(format.data() + 14);
}

}  // namespace

bool ConvertPCMToWAV(const std::filesystem::path& pcmFile, int bitsPerSample, int channels,
                     int sampleRate) {
  return ConvertPCMToWAV(pcmFile, WavTarget{}, bitsPerSample, channels, sampleRate);
}

bool ConvertPCMToWAV(const std::filesystem::path& pcmFile, const WavTarget& target,
                     int bitsPerSample, int channels, int sampleRate) {
  const std::optional<LpcmGroupLayout> layout = LpcmLayoutOf(bitsPerSample, channels);
  if (!layout || sampleRate <= 0) {
    return false;
  }
  std::filesystem::path wavFile = target.wavFile;
  if (wavFile.empty()) {
    wavFile = pcmFile;
    wavFile.replace_extension(".wav");
  }
  if (wavFile == pcmFile) {
    return false;
  }
  std::error_code error;
  const std::uintmax_t pcmSize = std::filesystem::file_size(pcmFile, error);
  File pcm = OpenFile(pcmFile, "rb");
  if (error || pcm == nullptr || target.pcmStart > pcmSize ||
      !SeekFile(pcm.get(), static_cast<std::int64_t>(target.pcmStart), SEEK_SET)) {
    return false;
  }
  if (target.append) {
    return AppendWav(pcm.get(), wavFile, *layout, sampleRate);
  }
  File wav = OpenFile(wavFile, "wb");
  if (wav == nullptr) {
    return false;
  }
  bool written = WriteWav(pcm.get(), pcmSize - target.pcmStart, wav.get(), *layout, sampleRate);
  // Closing flushes the last buffered bytes: it can fail too.
  written = std::fclose(wav.release()) == 0 && written;
  if (!written) {
    std::filesystem::remove(wavFile, error);
  }
  return written;
}

WavHeader ReadWAVHeader(const std::filesystem::path& file) {
  return ReadWAVLayout(file).header;
}

WavLayout ReadWAVLayout(const std::filesystem::path& file) {
  WavLayout layout;
  WavHeader& header = layout.header;
  File wav = OpenFile(file, "rb");
  std::array<std::uint8_t, 12> riff{};
  if (wav == nullptr || !ReadExactly(wav.get(), riff)) {
    return layout;
  }
  header.riffId = IdAt(riff.data());
  header.riffSize = Le32(riff.data() + 4);
  header.waveId = IdAt(riff.data() + 8);
  if (header.waveId != ChunkIdOf("WAVE")) {
    return layout;
  }
  const std::optional<ChunkHeader> format = ReadChunkHeader(wav.get());
  if (!format) {
    return layout;
  }
  header.formatId = format->id;
  header.formatSize = format->size;
  if (format->size != 16 && format->size != 18 && format->size != 40) {
    header.dataId = ChunkIdOf("data");
    return layout;
  }
  std::array<std::uint8_t, 16> fields{};
  if (!ReadExactly(wav.get(), fields)) {
    return layout;
  }
  ReadFormatFields(fields, header);
  if (!SkipChunkBody(wav.get(), format->size - fields.size())) {
    return layout;
  }
  while (const std::optional<ChunkHeader> chunk = ReadChunkHeader(wav.get())) {
    if (chunk->id == ChunkIdOf("data")) {
      header.dataId = chunk->id;
      header.dataSize = chunk->size;
      layout.dataOffset = TellFile(wav.get());
      return layout;
    }
    if (!SkipChunkBody(wav.get(), chunk->size)) {
      break;
    }
  }
  return layout;
}

}  // namespace tarvella

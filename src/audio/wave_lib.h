// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>

#include "audio/wav_header.h"

namespace tarvella {

// Where the samples of a .pcm file go.
struct WavTarget {
  // Empty: the .pcm file's name with the extension ".wav".
  std::filesystem::path wavFile;
  // Append to the data of an existing WAV file of the same format, written
  // by this conversion earlier, instead of replacing it.
  bool append = false;
  // The bytes at the start of the .pcm file that are converted already.
  std::uint64_t pcmStart = 0;

  friend bool operator==(const WavTarget&, const WavTarget&) = default;
};

// Turns a .pcm file of DVD LPCM sample bytes (big-endian, in the DVD's
// packing) into a WAV file with the same name and the extension ".wav",
// replacing one that exists. 16-bit streams give 16-bit WAV data; 20- and
// 24-bit streams give 24-bit WAV data, the 20-bit samples in the top 20
// bits. Bytes after the last whole sample group are written unchanged.
//
// Returns false, leaving no .wav file behind, when the format is not one a
// DVD can announce (a reserved quantization or sample rate, no channels),
// when the .pcm file cannot be read or when the .wav file cannot be written
// whole (a failed or short write, a full disk).
bool ConvertPCMToWAV(const std::filesystem::path& pcmFile, int bitsPerSample, int channels,
                     int sampleRate);

// The same into `target`. Appending needs a WAV file whose 44-byte header
// is the one this conversion writes for the format and whose data runs to
// its end; the samples go after its data and its header is updated. When
// appending fails the WAV file keeps its header, so that it still reads as
// before.
bool ConvertPCMToWAV(const std::filesystem::path& pcmFile, const WavTarget& target,
                     int bitsPerSample, int channels, int sampleRate);

// The header of a WAV file, taken from its chunks: the RIFF header, the
// format chunk (of 16, 18 or 40 bytes; any other size leaves the format
// fields 0 and gives a data size of 0), and the header of the data chunk,
// found by skipping the chunks between. Fields the file does not have stay
// 0; a file without a data chunk has a data size of 0. The sizes are those
// the file states, whether or not it holds that many bytes.
WavHeader ReadWAVHeader(const std::filesystem::path& file);

// The header as ReadWAVHeader gives it, with where the sample data starts.
struct WavLayout {
  WavHeader header;
  // Offset of the first byte after the data chunk's header; nothing when
  // no data chunk was found.
  std::optional<std::uint64_t> dataOffset;
};

WavLayout ReadWAVLayout(const std::filesystem::path& file);

}  // namespace tarvella

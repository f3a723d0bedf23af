// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "audio/wav_header.h"

namespace tarvella {

// Everything a report on one WAV file shows: the header as the file states it, the sample data
// the file really holds, and what in the header cannot be right.
struct WavAttributes {
  WavHeader header;
  // Sample bytes present: the data chunk's size, cut at the end of the file. A size of FFFFFFFF
  // hex, the field's largest value, stands for "unknown or larger" (files written while they
  // streamed, and the conversion's own files above 4 GiB): every byte to the end counts then.
  std::uint64_t dataBytes = 0;
  // Whole sample periods of block align bytes in dataBytes; 0 when the block align is 0.
  std::uint64_t samples = 0;
  // One sentence per value that cannot be right; empty for a sound file.
  std::vector<std::string> problems;
};

// Reads the header and the data size of a WAV file and checks them. A sound file has a "RIFF"
// header whose first chunk is a format chunk of 16, 18 or 40 bytes and a data chunk that the
// file holds whole; format tag 1 (integer PCM), 3 (floating point) or FFFE hex (extensible);
// 8,000 to 384,000 samples a second (telephone to the highest studio rates); 1 to 8 channels
// (DVD audio carries at most eight); 8, 16, 20, 24 or 32 bits a sample (64 for floating point);
// a block align of the channels times the whole bytes of a sample, and a byte rate of the sample
// rate times the block align. A file without "WAVE" at byte 8 is no WAV file: it gives its header
// as read and nothing else.
WavAttributes ReadWAVAttributes(const std::filesystem::path& file);

}  // namespace tarvella

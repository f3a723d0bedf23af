// SPDX-License-Identifier: GPL-2.0-or-later
// An audio stream file as the attribute readers and the report read it.
// The first byte chooses the format (AC-3, DTS, MPEG audio, WAV) and, for
// MPEG audio, whether every frame is counted; the rest is the file. The
// readers that look at one value each must agree with the ones that read
// every attribute at once.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <span>

#include "audio/ac3_frames.h"
#include "audio/dts_frames.h"
#include "audio/file_bytes.h"
#include "audio/mpa_file.h"
#include "audio/wav_attributes.h"
#include "audio/wave_lib.h"
#include "scratch_folder.h"

namespace tarvella {
namespace {

void ReadAc3(const std::filesystem::path& file) {
  const AC3Attributes attributes = ReadAC3Attributes(file);
  if (attributes.sampleRateCode != GetAC3SampleRateCode(file) ||
      attributes.channelMode != GetAC3ChannelMode(file) ||
      attributes.bsMode != GetAC3BsMode(file) ||
      attributes.bitRateIndex != GetAC3BitRateIndex(file) ||
      attributes.lfeOn != GetAC3LfeOn(file) || attributes.samples != GetAC3Samples(file)) {
    std::abort();
  }
  AC3SamplesToTimeCode(attributes.sampleRateCode, attributes.samples, 25.0, false);
  AC3SamplesToTimeCode(attributes.sampleRateCode, attributes.samples, 29.97, true);
  // The correction keeps the file from its first frame on.
  const std::uint64_t before = RegularFileSize(file);
  if (CorrectAC3Header(file)) {
    const AC3Attributes corrected = ReadAC3Attributes(file);
    if (!corrected.startsWithSync || RegularFileSize(file) >= before) {
      std::abort();
    }
  }
}

void ReadDts(const std::filesystem::path& file) {
  const DTSAttributes attributes = ReadDTSAttributes(file);
  if (attributes.header != ReadDTSHeader(file, true) ||
      attributes.frameCount != GetDTSFrameCount(file) ||
      attributes.sampleRate != GetDTSSampleRate(file) ||
      (attributes.startsWithSync && attributes.lfeOn != GetDTSLfeOn(file))) {
    std::abort();
  }
}

void ReadWav(const std::filesystem::path& file) {
  const WavAttributes attributes = ReadWAVAttributes(file);
  const WavLayout layout = ReadWAVLayout(file);
  if (layout.header != ReadWAVHeader(file) || attributes.dataBytes > RegularFileSize(file) ||
      (layout.dataOffset && *layout.dataOffset > RegularFileSize(file))) {
    std::abort();
  }
}

}  // namespace
}  // namespace tarvella

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tarvella;
  if (size == 0) {
    return 0;
  }
  const std::uint8_t selector = data[0];
  const std::span<const std::uint8_t> bytes(data + 1, size - 1);
  Scratch().Clear();
  switch (selector % 4) {
    case 0:
      ReadAc3(Scratch().Write("VTS_01_1 0x80.ac3", bytes));
      break;
    case 1:
      ReadDts(Scratch().Write("VTS_01_1 0x88.dts", bytes));
      break;
    case 2:
      AnalyseMPA(Scratch().Write("VTS_01_1 0xC0.mpa", bytes), (selector & 0x04) != 0);
      break;
    default:
      ReadWav(Scratch().Write("VTS_01_1 0xA0.wav", bytes));
      break;
  }
  return 0;
}

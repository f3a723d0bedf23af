// SPDX-License-Identifier: GPL-2.0-or-later
// `tarvella probe` on files whose headers cannot all be right: it reports what the file really
// holds, names every implausible value, and ends with status 1; a sound file of each kind passes
// with status 0 and no warning.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/cli/exit_status.h"
#include "app/cli/probe_command.h"
#include "audio/ac3_dts_fixtures.h"
#include "audio/mpa_test_frames.h"
#include "audio/wav_header.h"
#include "support/scratch_folder.h"
#include "video/m2v_builder.h"

namespace tarvella {
namespace {

using testing::Ac3Fields;
using testing::Ac3HeaderBytes;
using testing::Bytes;
using testing::DtsFields;
using testing::DtsHeaderBytes;
using testing::Frames;
using testing::M2VBuilder;
using testing::MPAFrameBytes;
using testing::MPAHeaderCodes;

// 48 kHz stereo 16-bit: 4 bytes a sample period.
struct WavFields {
  // Format tag 1 is PCM in the WAVE format; WavNotPcm puts 85 here and leaves everything else
  // sound.
  std::uint16_t formatTag = 1;
  std::uint16_t channels = 2;
  std::uint32_t sampleRate = 48000;
  // Kept equal to sampleRate times blockAlign (48000 * 4 = 192000), so a case that changes the
  // rate or the block align changes this too (4,000,000 * 4 = 16,000,000; 48000 * 3 = 144000) and
  // only the named value is implausible.
  std::uint32_t byteRate = 192000;
  std::uint16_t blockAlign = 4;
  std::uint16_t bitsPerSample = 16;
  // The header's claim and the bytes actually written are separate, so a case can claim more than
  // the file holds; 19200 / 4 = 4800 samples, the count SoundWav expects.
  std::uint32_t claimedDataSize = 19200;
  std::size_t dataBytes = 19200;  // what follows the header
};

// The header is built from the PCM values, then formatTag and byteRate are overwritten, since
// PcmWavHeader takes no arguments for them and a case must be able to make them disagree with the
// rest.
Bytes WavFile(const WavFields& f) {
  WavHeader header = PcmWavHeader(f.channels, static_cast<int>(f.sampleRate), f.bitsPerSample,
                                  f.blockAlign, f.claimedDataSize);
  header.formatTag = f.formatTag;
  header.byteRate = f.byteRate;
  const auto encoded = header.Encode();
  Bytes file(encoded.begin(), encoded.end());
  // Appends dataBytes of filler after the encoded header, whatever claimedDataSize says;
  // WavDataSizeOfTheLargestValue uses 4096 - 44 so that header and data make a 4096-byte file.
  file.resize(file.size() + f.dataBytes, 0x11);
  return file;
}

// 100 frames of 448 kbit/s at 48 kHz, 1792 bytes each.
Bytes Ac3File(const Ac3Fields& fields = {}) {
  // 100 * 1536 samples per AC-3 frame gives the 153600 samples SoundAc3 expects; the file is
  // 179200 bytes long.
  return Frames(Ac3HeaderBytes(fields), 1792, 100);
}

// Rewrites the bsid of every frame, stepping 1792 bytes from one frame start to the next, so the
// first frame and every frame after it agree.
Bytes Ac3WithBsid(unsigned bsid) {
  Bytes file = Ac3File();
  for (std::size_t frame = 0; frame < file.size(); frame += 1792) {
    // bsid takes the top five bits of the sixth header byte and the low three bits are kept; for
    // bsid 16 the byte becomes 0x80 plus the kept bits.
    file[frame + 5] = static_cast<std::uint8_t>(bsid << 3 | (file[frame + 5] & 0x07u));
  }
  return file;
}

// Ten frames of FSIZE + 1 bytes.
Bytes DtsFile(const DtsFields& fields = {}) {
  // The FSIZE field holds the frame length minus one, so fields.fsize also sets the stride; with
  // the default fields a frame is 1006 bytes, ten of them 10060, and 10 * 512 = 5120 samples.
  return Frames(DtsHeaderBytes(fields), fields.fsize + 1, 10);
}

// Each pair is a frame header and a repeat count; the runs are appended in order, so {{kStereo,
// 5}, {kMono, 2}, {kStereo, 5}} gives twelve frames with two different ones in the middle.
Bytes MpaFile(std::initializer_list<std::pair<MPAHeaderCodes, int>> runs) {
  Bytes file;
  for (const auto& [codes, frames] : runs) {
    testing::Append(file, MPAFrameBytes(codes), frames);
  }
  return file;
}

// The default codes give the stereo stream that SoundMpa and the other MPA cases start from.
constexpr MPAHeaderCodes kStereo{};
constexpr MPAHeaderCodes kMono{3, 2, 11, 1, false, 3};
// MpaFreeFormat always passes these codes together with an explicit frame length of 500.
constexpr MPAHeaderCodes kFreeFormat{3, 2, 0, 1};

// Only the first frame's header is changed.
Bytes MpaWithEmphasis2() {
  Bytes file = MpaFile({{kStereo, 10}});
  // Emphasis is the two lowest bits of the fourth header byte; OR-ing in 0x02 gives emphasis 2
  // because the stereo header's emphasis bits are zero, as the expected message shows.
  file[3] |= 0x02;
  return file;
}

// Four frames of 672 bytes make 2688; removing 572 leaves 2116, so the fourth frame keeps 100 of
// its 672 bytes, as the expected message says.
Bytes MpaCutShort() {
  Bytes file = MpaFile({{kStereo, 4}});
  file.resize(file.size() - 572);
  return file;
}

// Ten frames of 500 bytes each, built by MPAFrameBytes from the free-format codes and that length.
Bytes MpaFreeFormat() {
  Bytes file;
  for (int i = 0; i < 10; ++i) {
    testing::Append(file, MPAFrameBytes(kFreeFormat, 500));
  }
  return file;
}

// Sequence header, extension and GOP, then five pictures and a sequence end; the first picture has
// coding type 1 (I) and the rest type 2 (P), so SoundM2v counts 5 frames.
Bytes M2vFile(const testing::M2VSequence& sequence = {}) {
  M2VBuilder b;
  b.SequenceHeader(sequence).SequenceExtension().Gop();
  for (std::uint32_t i = 0; i < 5; ++i) {
    b.Picture(i == 0 ? 1 : 2, i);
  }
  return b.SequenceEnd().Take();
}

// Width 0 also zeroes the height, so M2vNoPictureSize has no size at all; any other width keeps
// M2VSequence's default height.
testing::M2VSequence Sequence(std::uint32_t width, std::uint32_t aspect, std::uint32_t rateCode) {
  testing::M2VSequence sequence;
  sequence.width = width;
  sequence.height = width == 0 ? 0 : sequence.height;
  sequence.aspect = aspect;
  sequence.rateCode = rateCode;
  return sequence;
}

// One probe run: name becomes the test name, file is the name written in the scratch folder with
// the extension of the kind of bytes, and values lists JSON keys with the value each must have;
// keys not listed are not checked.
struct DamageCase {
  const char* name;
  const char* file;
  Bytes bytes;
  // Part of the one problem expected; nullptr for a sound file.
  const char* problem;
  // Each value is compared with == against the probe's JSON, so its type must match too: 0 and ""
  // are different expectations.
  std::vector<std::pair<const char*, nlohmann::json>> values;
};

// gtest prints parameters through PrintTo; without it, a failure message would dump the whole byte
// vector instead of the case name.
void PrintTo(const DamageCase& c, std::ostream* out) {
  *out << c.name;
}

std::vector<DamageCase> Cases() {
  // Sample counts come from the data bytes actually present divided by block align: 4052 / 4 =
  // 1013, 38400 / 4 = 9600, 19200 / 3 = 6400, and 0 when block align is 0. Durations read as
  // HH:MM:SS.FF with FF counted in 25 fps frames: 9600 samples at 48 kHz are 0.2 s, 5 frames,
  // hence ".05".
  return {
      {"SoundWav", "a.wav", WavFile({}), nullptr, {{"samples", 4800}, {"sampleRate", 48000}}},
      {"SoundWavWithAChunkAfterTheData",
       "a.wav",
       [] {
         // A LIST chunk placed after the data chunk must not add to the sample count, which stays
         // at 4800.
         Bytes file = WavFile({});
         // Chunk id, a little-endian size of 8, and then exactly those 8 payload bytes.
         const Bytes list = {'L', 'I', 'S', 'T', 8,   0,   0,   0,
                             'I', 'N', 'F', 'O', 'a', 'b', 'c', 'd'};
         file.insert(file.end(), list.begin(), list.end());
         return file;
       }(),
       nullptr,
       {{"samples", 4800}}},
      {"WavDataSizeOfTheLargestValue",
       "a.wav",
       WavFile({.claimedDataSize = 0xFFFFFFFF, .dataBytes = 4096 - 44}),
       "the data chunk claims 4294967295 bytes, the file holds 4052",
       {{"samples", 1013}}},
      {"WavDataPastTheEnd",
       "a.wav",
       WavFile({.claimedDataSize = 1'000'000, .dataBytes = 38400}),
       "the data chunk claims 1000000 bytes, the file holds 38400",
       {{"samples", 9600}, {"duration", "00:00:00.05 (25 fps)"}}},
      {"WavSampleRateZero",
       "a.wav",
       WavFile({.sampleRate = 0, .byteRate = 0}),
       "sample rate 0 Hz",
       {{"sampleRate", 0}, {"samples", 4800}, {"duration", "00:00:00.00 (25 fps)"}}},
      {"WavSampleRateAbsurd",
       "a.wav",
       WavFile({.sampleRate = 4'000'000, .byteRate = 16'000'000}),
       "sample rate 4000000 Hz",
       {{"sampleRate", 4000000}}},
      {"Wav65535Channels",
       "a.wav",
       WavFile({.channels = 65535}),
       "65535 channels",
       {{"channels", 65535}, {"samples", 4800}}},
      {"WavNoChannels", "a.wav", WavFile({.channels = 0}), "0 channels", {{"channels", 0}}},
      {"WavTwelveBits",
       "a.wav",
       WavFile({.bitsPerSample = 12}),
       "12 bits per sample",
       {{"bitsPerSample", 12}}},
      {"WavBlockAlignOff",
       "a.wav",
       WavFile({.byteRate = 144000, .blockAlign = 3}),
       "block align 3",
       {{"samples", 6400}}},
      {"WavNoBlockAlign",
       "a.wav",
       WavFile({.byteRate = 0, .blockAlign = 0}),
       "block align 0",
       {{"samples", 0}}},
      {"WavByteRateOff", "a.wav", WavFile({.byteRate = 1000}), "byte rate 1000", {}},
      {"WavNotPcm", "a.wav", WavFile({.formatTag = 0x55}), "format tag 85", {}},

      {"SoundAc3", "a.ac3", Ac3File(), nullptr, {{"frames", 100}, {"samples", 153600}}},
      {"Ac3ReservedSampleRateCode",
       "a.ac3",
       Ac3File({.fscod = 3}),
       "sample rate code 3 is reserved",
       {{"frameSize", 0}, {"frames", 0}, {"samples", 0}}},
      {"Ac3ReservedFrameSizeCode",
       "a.ac3",
       Ac3File({.frmsizecod = 40}),
       "frame size code 40 is reserved",
       {{"bitRate", 0}, {"frames", 0}}},
      {"Ac3BsidOfAnotherFormat", "a.ac3", Ac3WithBsid(16), "bsid 16", {}},
      {"Ac3NoSecondFrame",
       "a.ac3",
       [] {
         // Byte 1792 is the first byte of the second frame's sync word; zeroing it leaves the
         // first frame sound but breaks the chain of frames.
         Bytes file = Ac3File();
         file[1792] = 0;
         return file;
       }(),
       "no frame starts at byte 1792",
       {}},

      {"SoundDts", "a.dts", DtsFile(), nullptr, {{"frames", 10}, {"samples", 5120}}},
      {"DtsSampleRateCodeZero",
       "a.dts",
       DtsFile({.sfreq = 0}),
       "sample rate code 0",
       {{"sampleRate", 0}, {"frames", 10}}},
      {"DtsReservedSampleRateCode", "a.dts", DtsFile({.sfreq = 9}), "sample rate code 9", {}},
      {"DtsFrameTooSmall",
       "a.dts",
       DtsFile({.fsize = 50}),
       "frame size 51 bytes",
       {{"frameSize", 51}}},
      {"DtsUserDefinedArrangement",
       "a.dts",
       DtsFile({.amode = 20}),
       "channel arrangement 20",
       {{"channelArrangement", ""}}},
      {"DtsEightBlocks", "a.dts", DtsFile({.nblks = 7}), "8 sample blocks", {}},
      {"DtsNoSecondFrame",
       "a.dts",
       [] {
         Bytes file = DtsFile();
         // 1006 is the default DTS frame length (FSIZE + 1), so this clears the first byte of the
         // second frame's sync word.
         file[1006] = 0;
         return file;
       }(),
       "no frame starts at byte 1006",
       {{"frames", 4}}},

      {"SoundMpa", "a.mpa", MpaFile({{kStereo, 10}}), nullptr, {{"frames", 10}}},
      {"MpaReservedEmphasis", "a.mpa", MpaWithEmphasis2(), "emphasis 2 is reserved", {}},
      {"MpaLastFrameCutShort",
       "a.mpa",
       MpaCutShort(),
       "the last frame is cut short: 100 of its 672 bytes",
       {}},
      {"MpaFramesThatDiffer",
       "a.mpa",
       MpaFile({{kStereo, 5}, {kMono, 2}, {kStereo, 5}}),
       "2 frames differ from the first",
       {{"frames", 10}}},
      {"MpaFreeFormat", "a.mpa", MpaFreeFormat(), "free-format", {}},

      {"SoundM2v", "a.m2v", M2vFile(), nullptr, {{"width", 720}, {"frames", 5}}},
      {"M2vReservedAspectCode",
       "a.m2v",
       M2vFile(Sequence(720, 7, 3)),
       "aspect ratio code 7 is reserved",
       {{"aspectCode", 7}}},
      {"M2vForbiddenAspectCode",
       "a.m2v",
       M2vFile(Sequence(720, 0, 3)),
       "no sequence header gives a valid aspect ratio code",
       {{"aspectCode", 0}}},
      {"M2vReservedFrameRateCode",
       "a.m2v",
       M2vFile(Sequence(720, 2, 9)),
       "frame rate code 9 is reserved",
       {{"frameRateCode", 9}}},
      {"M2vNoValidFrameRateCode",
       "a.m2v",
       M2vFile(Sequence(720, 2, 12)),
       "no sequence header gives a valid frame rate code",
       {{"frameRateCode", 0}}},
      {"M2vNoPictureSize",
       "a.m2v",
       M2vFile(Sequence(0, 2, 3)),
       "no sequence header gives a picture size",
       {{"width", 0}, {"height", 0}, {"frames", 5}}},
  };
}

class ProbeDamageTest : public ::testing::TestWithParam<DamageCase> {};

TEST_P(ProbeDamageTest, ReportsWhatTheFileHoldsAndEveryImplausibleValue) {
  const DamageCase& c = GetParam();
  testing::ScratchFolder folder;
  // The extension of c.file is the only kind information the file name gives the probe.
  const std::filesystem::path file = folder.path() / c.file;
  testing::WriteFile(file, c.bytes);
  const bool sound = c.problem == nullptr;

  std::ostringstream jsonOut;
  std::ostringstream jsonErr;
  // The JSON run comes first: its status and its problem count are what the text run is checked
  // against below.
  const int jsonStatus = RunProbe({.file = file, .json = true}, jsonOut, jsonErr);
  EXPECT_EQ(jsonStatus, sound ? kExitSuccess : kExitFailure) << jsonErr.str();
  // With no callback and exceptions off, bad input gives a discarded value instead of throwing, so
  // the next assertion can print the raw output.
  const auto json = nlohmann::json::parse(jsonOut.str(), nullptr, false);
  ASSERT_TRUE(json.is_object()) << jsonOut.str() << jsonErr.str();
  for (const auto& [key, value] : c.values) {
    EXPECT_EQ(json[key], value) << key;
  }
  ASSERT_TRUE(json.contains("valid"));
  ASSERT_TRUE(json["problems"].is_array());
  EXPECT_EQ(json["valid"], sound);
  if (sound) {
    EXPECT_TRUE(json["problems"].empty()) << json["problems"].dump();
  } else {
    // At least one reported problem must contain the expected text; other problems may be reported
    // as well.
    bool named = false;
    for (const auto& problem : json["problems"]) {
      named = named || problem.get<std::string>().find(c.problem) != std::string::npos;
    }
    EXPECT_TRUE(named) << c.problem << " not in " << json["problems"].dump();
  }

  // The text form prints the same values and one warning line per problem.
  std::ostringstream textOut;
  std::ostringstream textErr;
  // The text form must end with the same status as the JSON form.
  EXPECT_EQ(RunProbe({.file = file}, textOut, textErr), jsonStatus);
  EXPECT_NE(textOut.str().find("File: " + file.string()), std::string::npos) << textOut.str();
  if (sound) {
    EXPECT_TRUE(textErr.str().empty()) << textErr.str();
  } else {
    // Each warning goes to stderr with a "tarvella: <path>: " prefix.
    EXPECT_NE(textErr.str().find("tarvella: " + file.string() + ": "), std::string::npos)
        << textErr.str();
    EXPECT_NE(textErr.str().find(c.problem), std::string::npos) << textErr.str();
    // Newlines are counted across all of stderr, so stderr must hold exactly one line per JSON
    // problem and nothing else.
    std::size_t lines = 0;
    for (const char ch : textErr.str()) {
      lines += ch == '\n' ? 1 : 0;
    }
    EXPECT_EQ(lines, json["problems"].size()) << textErr.str();
  }
}

// The generator returns each case's name, so every name in Cases() must be unique and made only of
// letters, digits and underscores, as gtest requires.
INSTANTIATE_TEST_SUITE_P(Headers, ProbeDamageTest, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<DamageCase>& param) {
                           return std::string(param.param.name);
                         });

}  // namespace
}  // namespace tarvella

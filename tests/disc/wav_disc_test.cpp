// SPDX-License-Identifier: GPL-2.0-or-later
// The WAV files `tarvella convert` makes of the LPCM streams of the test
// discs: their samples are the samples ffmpeg decodes from the same VOB
// files, also where a cell boundary cuts a stream inside a sample group,
// and ffprobe reads their headers as the stream's format.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "app/cli/convert_command.h"
#include "app/cli/exit_status.h"
#include "disc/ffmpeg_streams.h"
#include "disc/test_discs.h"
#include "ifo/recording_log.h"
#include "platform/run_program.h"
#include "support/config_folder.h"
#include "support/scratch_folder.h"
#include "vob/pack_parser.h"
#include "vob/vob_input_file.h"
#include "vob/vob_set.h"

namespace tarvella {
namespace {

namespace fs = std::filesystem;

// The samples of an audio file or stream as ffmpeg decodes them, each
// widened to 32 bits (16-bit samples in the top half, 20- and 24-bit ones
// in the top 20 or 24 bits).
std::vector<std::int32_t> FfmpegSamples(const std::string& input, const std::string& map,
                                        const fs::path& folder) {
  const fs::path out = folder / "samples.s32le";
  EXPECT_TRUE(RunProgramQuietly({"ffmpeg", "-v", "error", "-nostdin", "-y", "-i", input, "-map",
                                 map, "-c:a", "pcm_s32le", "-f", "s32le", out.string()}))
      << "ffmpeg could not decode " << map << " of " << input;
  const std::vector<std::uint8_t> bytes = testing::ReadWholeFile(out);
  std::vector<std::int32_t> samples(bytes.size() / 4);
  for (std::size_t i = 0; i < samples.size(); ++i) {
    samples[i] =
        static_cast<std::int32_t>(bytes[4 * i] | bytes[4 * i + 1] << 8 | bytes[4 * i + 2] << 16 |
                                  static_cast<std::uint32_t>(bytes[4 * i + 3]) << 24);
  }
  return samples;
}

// What ffprobe says of the first stream `streams` selects in `input`:
// "codec,sample rate,channels".
std::string FfprobeFormat(const std::string& input, const std::string& streams,
                          const fs::path& folder) {
  const fs::path out = folder / "probe.txt";
  EXPECT_TRUE(RunProgramQuietly({"ffprobe", "-v", "error", "-select_streams", streams,
                                 "-show_entries", "stream=codec_name,sample_rate,channels", "-of",
                                 "csv=p=0", "-o", out.string(), input}));
  std::ifstream in(out);
  std::string line;
  std::getline(in, line);
  return line;
}

std::vector<fs::path> WavFiles(const fs::path& project) {
  std::vector<fs::path> files;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(project)) {
    if (entry.path().extension() == ".wav") {
      files.push_back(entry.path());
    }
  }
  std::sort(files.begin(), files.end());
  return files;
}

// One LPCM stream of a disc, and the WAV format it must give.
struct LpcmStream {
  int titleSet;
  const char* substream;  // "a0"
  const char* wavFormat;  // as ffprobe reads the WAV: "pcm_s24le,96000,2"
};

struct LpcmDisc {
  const char* disc;
  std::vector<LpcmStream> streams;  // every LPCM stream of the disc
  const char* mode = "";            // TitleMode, when not the default
};

class WavDiscTest : public ::testing::TestWithParam<LpcmDisc> {
 protected:
  testing::ConfigFolder config_;
  testing::RuntimeFolder runtime_;
  testing::ScratchFolder out_;
};

TEST_P(WavDiscTest, TheWavSamplesAreTheSamplesFfmpegDecodesFromTheVobs) {
  const fs::path disc = testing::TestDiscFolder(GetParam().disc);
  const fs::path project = out_.path() / "project";
  std::ostringstream out;
  std::ostringstream err;
  std::vector<std::string> settings;
  if (*GetParam().mode != '\0') {
    settings.push_back(std::string("TitleMode=") + GetParam().mode);
  }
  ASSERT_EQ(RunConvert({.source = disc, .destination = project, .settings = settings}, out, err),
            kExitSuccess)
      << err.str();
  // Whole sample groups everywhere: nothing left out.
  EXPECT_EQ(err.str().find("sample group"), std::string::npos) << err.str();
  const std::vector<fs::path> allWavs = WavFiles(project);

  std::size_t matched = 0;
  for (const LpcmStream& stream : GetParam().streams) {
    SCOPED_TRACE("title set " + std::to_string(stream.titleSet) + ", stream " + stream.substream);
    // The stream's files, one per segment, in name order, which is the cell
    // order of the VOB set on the test discs.
    char pattern[64];
    std::snprintf(pattern, sizeof pattern, R"(t%02d_v\d{3}[cx]\d{3}_%s\.wav)", stream.titleSet,
                  stream.substream);
    const std::regex name(pattern);
    std::vector<fs::path> wavs;
    std::copy_if(
        allWavs.begin(), allWavs.end(), std::back_inserter(wavs),
        [&](const fs::path& wav) { return std::regex_match(wav.filename().string(), name); });
    ASSERT_FALSE(wavs.empty());
    matched += wavs.size();

    char ifo[16];
    std::snprintf(ifo, sizeof ifo, "VTS_%02d_0.IFO", stream.titleSet);
    const std::string vobs = testing::FfmpegInput(TitleVobFiles(disc / ifo));
    const std::string id = std::string("i:0x") + stream.substream;
    const std::vector<std::int32_t> theirs = FfmpegSamples(vobs, "0:" + id, out_.path());
    ASSERT_FALSE(theirs.empty());
    // The rate and channel count the stream's own headers give.
    const std::string vobFormat = FfprobeFormat(vobs, id, out_.path());
    ASSERT_TRUE(vobFormat.starts_with("pcm_dvd,")) << vobFormat;

    std::vector<std::int32_t> ours;
    for (const fs::path& wav : wavs) {
      const std::string wavFormat = FfprobeFormat(wav.string(), "a:0", out_.path());
      EXPECT_EQ(wavFormat, stream.wavFormat) << wav;
      EXPECT_EQ(wavFormat.substr(wavFormat.find(',')), vobFormat.substr(vobFormat.find(',')));
      // DeletePCM is on by default: only the WAV file is left.
      fs::path pcm = wav;
      EXPECT_FALSE(fs::exists(pcm.replace_extension(".pcm"))) << pcm;
      const std::vector<std::int32_t> samples = FfmpegSamples(wav.string(), "0:a", out_.path());
      ours.insert(ours.end(), samples.begin(), samples.end());
    }
    // ffmpeg decodes every sample of these streams: they end on a whole
    // sample group, so there is no partial group to drop.
    ASSERT_EQ(ours.size(), theirs.size());
    const auto [mismatch, unused] = std::mismatch(ours.begin(), ours.end(), theirs.begin());
    EXPECT_TRUE(mismatch == ours.end())
        << "first different sample at " << (mismatch - ours.begin()) << " of " << ours.size();
  }
  // No other WAV files.
  EXPECT_EQ(matched, allWavs.size());
}

const std::vector<LpcmStream> kLpcmCutsStreams = {{1, "a0", "pcm_s24le,48000,2"},
                                                  {1, "a1", "pcm_s24le,96000,2"}};

INSTANTIATE_TEST_SUITE_P(LpcmDiscs, WavDiscTest,
                         ::testing::Values(LpcmDisc{"ntsc_16x9", {{1, "a0", "pcm_s16le,48000,2"}}},
                                           LpcmDisc{"audio_formats",
                                                    {{1, "a0", "pcm_s24le,48000,2"},
                                                     {1, "a1", "pcm_s24le,96000,2"},
                                                     {2, "a0", "pcm_s16le,48000,6"}}},
                                           LpcmDisc{"lpcm_cuts", kLpcmCutsStreams, "0"},
                                           LpcmDisc{"lpcm_cuts", kLpcmCutsStreams, "1"}),
                         [](const ::testing::TestParamInfo<LpcmDisc>& param) {
                           const std::string mode = param.param.mode;
                           return std::string(param.param.disc) +
                                  (mode.empty() ? "" : "_TitleMode" + mode);
                         });

// One changed VOB_IDN makes a VOBU of cell 3 a segment of VobID 2, and
// VobID 1 is met again after it: its WAV files go on with the samples after
// that VOBU, so that they and the VobID 2 files hold every sample once.
TEST(DamagedNavPackWavTest, ASegmentMetAgainContinuesItsWavFiles) {
  const fs::path disc = testing::TestDiscFolder("damaged_nav_vobid");
  testing::ConfigFolder config;
  testing::RuntimeFolder runtime;
  testing::ScratchFolder out;
  const fs::path project = out.path() / "project";
  std::ostringstream stdoutText;
  std::ostringstream err;
  ASSERT_EQ(RunConvert({.source = disc, .destination = project}, stdoutText, err), kExitSuccess)
      << err.str();
  EXPECT_EQ(err.str().find("exists!"), std::string::npos) << err.str();
  const fs::path titles = project / "VTS_01" / "Titles";
  const std::string vobs = testing::FfmpegInput(TitleVobFiles(disc / "VTS_01_0.IFO"));
  for (const std::string stream : {"a0", "a1"}) {
    SCOPED_TRACE(stream);
    EXPECT_NE(err.str().find("met again: t01_v001x005_" + stream +
                             ".pcm continued in t01_v001x005_" + stream + ".wav."),
              std::string::npos)
        << err.str();
    const std::vector<std::int32_t> theirs = FfmpegSamples(vobs, "0:i:0x" + stream, out.path());
    const std::vector<std::int32_t> vob1 =
        FfmpegSamples((titles / ("t01_v001x005_" + stream + ".wav")).string(), "0:a", out.path());
    const std::vector<std::int32_t> vob2 =
        FfmpegSamples((titles / ("t01_v002c003_" + stream + ".wav")).string(), "0:a", out.path());
    ASSERT_FALSE(vob2.empty());
    ASSERT_EQ(vob1.size() + vob2.size(), theirs.size());
    // VobID 1 up to the damaged VOBU, VobID 2, then VobID 1 again.
    const auto split = static_cast<std::size_t>(
        std::mismatch(vob1.begin(), vob1.end(), theirs.begin()).first - vob1.begin());
    ASSERT_LE(split + vob2.size(), theirs.size());
    const auto at = [&](std::size_t index) {
      return theirs.begin() + static_cast<std::ptrdiff_t>(index);
    };
    EXPECT_TRUE(std::equal(vob2.begin(), vob2.end(), at(split)));
    EXPECT_TRUE(std::equal(vob1.begin() + static_cast<std::ptrdiff_t>(split), vob1.end(),
                           at(split + vob2.size()), theirs.end()));
  }
}

// Counts the LPCM sample bytes of each cell, per sub-stream.
class LpcmBytesPerCell final : public PacketConsumer {
 public:
  std::size_t Payload(const PacketContext& packet, std::span<const std::uint8_t> payload,
                      PackParseState& state) override {
    constexpr std::size_t kPrivateHeader = 6;
    if (packet.Class == StreamClass::Lpcm && payload.size() > kPrivateHeader) {
      bytes[packet.SubStreamId][state.NavCellID] += payload.size() - kPrivateHeader;
    }
    return 0;
  }
  std::map<int, std::map<int, std::size_t>> bytes;  // sub-stream, CellID
};

// The fixture does what its name says: for each stream a cell boundary
// falls inside a sample group (24-bit stereo: 12 bytes, 20-bit stereo: 10).
TEST(LpcmCutsDiscTest, CellBoundariesFallInsideSampleGroups) {
  LpcmBytesPerCell counts;
  testing::RecordingLog log;
  PackParser parser(counts, log);
  parser.StartPass();
  for (const fs::path& vob : TitleVobFiles(testing::TestDiscFolder("lpcm_cuts") / "VTS_01_0.IFO")) {
    VobInputFile input(vob);
    while (parser.ReadPack(input) != 0) {
    }
  }
  for (const auto& [subStream, group] : std::map<int, std::size_t>{{0xA0, 12}, {0xA1, 10}}) {
    SCOPED_TRACE(subStream);
    ASSERT_EQ(counts.bytes[subStream].size(), 5u);
    std::size_t total = 0;
    int cutsInside = 0;
    for (const auto& [cell, bytes] : counts.bytes[subStream]) {
      total += bytes;
      cutsInside += total % group != 0 ? 1 : 0;
    }
    EXPECT_GE(cutsInside, 1);
    EXPECT_EQ(total % group, 0u) << "the stream ends on a whole group";
  }
}

}  // namespace
}  // namespace tarvella

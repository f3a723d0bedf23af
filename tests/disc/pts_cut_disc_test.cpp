// SPDX-License-Identifier: GPL-2.0-or-later
// Where `tarvella convert` cuts the audio streams of the disc pts_cuts at
// the start of VobIDs 2 and 3, whose first audio packets play before their
// video, compared with what ffprobe and ffmpeg read of the same VOB files:
// in the PTS modes and the Main mode, the file of each later VobID opens
// with the frame the alignment chooses (LPCM at the sample nearest the
// video's start), and the files of a stream joined in VobID order are the
// stream as ffmpeg copies it out, every frame once and in order. In the
// VobID mode each file holds what was read in its VobID.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <ostream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "app/cli/convert_command.h"
#include "app/cli/exit_status.h"
#include "audio_cut_oracle.h"
#include "dvdread_summary.h"
#include "ffmpeg_streams.h"
#include "support/config_folder.h"
#include "support/scratch_folder.h"
#include "test_discs.h"
#include "vob/vob_set.h"

namespace tarvella::testing {
namespace {

namespace fs = std::filesystem;

using Bytes = std::vector<std::uint8_t>;

constexpr int kVobIds = 3;
constexpr int kLpcmBytesPerPeriod = 4;  // 16-bit stereo
constexpr int kLpcmRate = 48000;

enum class AudioKind { Ac3, MpegAudio, Lpcm };

struct AudioStream {
  AudioKind kind;
  const char* name;
  const char* suffix;  // of our files: "_80.ac3"
  const char* id;      // ffmpeg's stream id: "0x80"
  const char* format;  // of ffmpeg's copy
  const char* codec;   // "copy", or the LPCM samples as the WAV holds them
  bool lpcm() const { return kind == AudioKind::Lpcm; }
};

const AudioStream kStreams[] = {
    {AudioKind::Ac3, "AC-3", "_80.ac3", "0x80", "ac3", "copy"},
    {AudioKind::MpegAudio, "MPEG audio", "_c1.mpa", "0x1c1", "mp2", "copy"},
    {AudioKind::Lpcm, "LPCM", "_a2.wav", "0xa2", "s16le", "pcm_s16le"},
};

struct ModeCase {
  const char* name;
  std::vector<std::string> settings;
  // None: the VobID mode, which writes every packet where it is read.
  std::optional<Alignment> alignment;
};

void PrintTo(const ModeCase& mode, std::ostream* out) {
  *out << mode.name;
}

// The bytes of a WAV file's data chunk.
Bytes WavData(const Bytes& wav) {
  std::size_t at = 12;
  while (at + 8 <= wav.size()) {
    const std::size_t size = static_cast<std::size_t>(wav[at + 4]) | wav[at + 5] << 8 |
                             wav[at + 6] << 16 | static_cast<std::size_t>(wav[at + 7]) << 24;
    if (std::string(wav.begin() + static_cast<std::ptrdiff_t>(at),
                    wav.begin() + static_cast<std::ptrdiff_t>(at) + 4) == "data") {
      const std::size_t end = std::min(wav.size(), at + 8 + size);
      return Bytes(wav.begin() + static_cast<std::ptrdiff_t>(at) + 8,
                   wav.begin() + static_cast<std::ptrdiff_t>(end));
    }
    at += 8 + size + (size & 1);
  }
  ADD_FAILURE() << "a WAV file without a data chunk";
  return {};
}

// Our files of one stream, by VobID: the audio bytes of each VobID's files
// (a WAV file's samples) joined in name order.
std::map<int, Bytes> OurFiles(const fs::path& titles, const AudioStream& stream) {
  const std::regex name(std::string(R"(t01_v(\d{3})[cx]\d{3})") +
                        std::regex_replace(stream.suffix, std::regex(R"(\.)"), R"(\.)"));
  std::map<fs::path, int> files;
  for (const fs::directory_entry& entry : fs::directory_iterator(titles)) {
    std::smatch match;
    const std::string file = entry.path().filename().string();
    if (std::regex_match(file, match, name)) {
      files[entry.path()] = std::stoi(match[1]);
    }
  }
  std::map<int, Bytes> byVobId;
  for (const auto& [file, vobId] : files) {
    Bytes bytes = ReadWholeFile(file);
    if (stream.lpcm()) {
      bytes = WavData(bytes);
    }
    byVobId[vobId].insert(byVobId[vobId].end(), bytes.begin(), bytes.end());
  }
  return byVobId;
}

// What ffmpeg and ffprobe read of the disc.
struct DiscReading {
  std::map<int, std::int64_t> videoStarts;                   // by VobID
  std::map<std::string, std::vector<ProbedPacket>> packets;  // by stream id
  std::map<std::string, Bytes> streams;                      // by stream id
};

DiscReading ReadDisc(const fs::path& disc, const fs::path& folder) {
  DiscReading reading;
  const DiscSummary summary = ReadWithLibdvdread(disc);
  if (summary.titles.size() != 1 || summary.titles[0].pgcs.size() != 1) {
    ADD_FAILURE() << "pts_cuts should have one title of one program chain:\n" << Describe(summary);
    return reading;
  }
  const std::vector<CellSummary>& cells = summary.titles[0].pgcs[0].cells;
  const std::vector<fs::path> vobs = TitleVobFiles(disc / "VTS_01_0.IFO");
  const std::string input = FfmpegInput(vobs);
  const std::vector<ProbedPacket> pictures = ProbePackets(input, "v", cells, folder);
  for (int vobId = 1; vobId <= kVobIds; ++vobId) {
    if (const std::optional<std::int64_t> start = VideoStart(pictures, vobId)) {
      reading.videoStarts[vobId] = *start;
    }
  }
  for (const AudioStream& stream : kStreams) {
    const std::vector<ProbedPacket> packets =
        ProbePackets(input, std::string("i:") + stream.id, cells, folder);
    const Bytes copy = ReadWholeFile(FfmpegCopyStream(vobs, std::string("0:i:") + stream.id,
                                                      stream.format, folder, stream.codec));
    // The frames' offsets count in ffmpeg's copy of the stream.
    if (!stream.lpcm() && !packets.empty()) {
      EXPECT_EQ(packets.back().offset + packets.back().size, static_cast<std::int64_t>(copy.size()))
          << stream.name << ": ffprobe's frames do not add up to ffmpeg's copy";
    }
    reading.packets[stream.id] = packets;
    reading.streams[stream.id] = copy;
  }
  return reading;
}

std::optional<std::size_t> FirstDifference(const Bytes& ours, const Bytes& theirs) {
  for (std::size_t i = 0; i < std::min(ours.size(), theirs.size()); ++i) {
    if (ours[i] != theirs[i]) {
      return i;
    }
  }
  if (ours.size() != theirs.size()) {
    return std::min(ours.size(), theirs.size());
  }
  return std::nullopt;
}

// The files joined in VobID order are ffmpeg's copy of the stream.
void ExpectJoinedFilesAreTheStream(const std::map<int, Bytes>& files, const Bytes& stream) {
  Bytes joined;
  for (const auto& [vobId, bytes] : files) {
    joined.insert(joined.end(), bytes.begin(), bytes.end());
  }
  const std::optional<std::size_t> difference = FirstDifference(joined, stream);
  EXPECT_FALSE(difference) << "the files joined (" << joined.size() << " bytes) differ from "
                           << "ffmpeg's copy (" << stream.size() << " bytes) from byte "
                           << difference.value_or(0);
}

// A file of the VobID mode holds what its VobID's packets carry. The AC-3
// header correction removes the tail of the frame before, which the file of
// a later VobID starts with: what stays is the run of the stream from the
// VobID's first frame.
void ExpectAc3FileIsTheRunFromItsFirstFrame(const Bytes& file, const DiscReading& reading,
                                            const AudioStream& ac3, int vobId) {
  const std::vector<ProbedPacket>& frames = reading.packets.at(ac3.id);
  const Bytes& stream = reading.streams.at(ac3.id);
  const std::optional<std::size_t> first = FirstFrame(frames, vobId);
  ASSERT_TRUE(first) << "no AC-3 frame starts in VobID " << vobId;
  const auto from = static_cast<std::size_t>(frames[*first].offset);
  ASSERT_LE(from + file.size(), stream.size());
  EXPECT_TRUE(
      std::equal(file.begin(), file.end(), stream.begin() + static_cast<std::ptrdiff_t>(from)))
      << "the file of VobID " << vobId
      << " is not the run of the stream from its first frame at byte " << from;
}

// The file of `vobId` begins `before` bytes into the stream, at the frame
// the alignment chooses, and opens with that frame's bytes.
void ExpectFileOpensWithTheChosenFrame(const Bytes& file, std::int64_t before,
                                       const DiscReading& reading, const AudioStream& stream,
                                       int vobId, Alignment alignment) {
  const std::vector<ProbedPacket>& frames = reading.packets.at(stream.id);
  const Bytes& theirs = reading.streams.at(stream.id);
  const std::int64_t video = reading.videoStarts.at(vobId);
  const std::optional<std::size_t> frame = CutFrame(frames, vobId, video, alignment);
  ASSERT_TRUE(frame) << "no frame of the stream starts in VobID " << vobId;
  const ProbedPacket& chosen = frames[*frame];
  EXPECT_EQ(before, chosen.offset)
      << "the file of VobID " << vobId << " starts at byte " << before
      << " of the stream, the chosen frame at " << chosen.offset << "\n"
      << DescribeFramesAround(frames, vobId, *frame, video);
  const auto size = static_cast<std::size_t>(chosen.size);
  ASSERT_GE(file.size(), size);
  EXPECT_TRUE(std::equal(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(size),
                         theirs.begin() + static_cast<std::ptrdiff_t>(chosen.offset)))
      << "the file of VobID " << vobId << " does not open with the chosen frame\n"
      << DescribeFramesAround(frames, vobId, *frame, video);
}

// The LPCM files before `vobId` hold `before` bytes of samples: as many
// sample periods as lie before the sample nearest the VobID's video start,
// give or take one.
void ExpectLpcmCutNearTheVideoStart(std::int64_t before, const DiscReading& reading,
                                    const AudioStream& lpcm, int vobId) {
  const std::int64_t video = reading.videoStarts.at(vobId);
  const std::optional<std::int64_t> nearest =
      LpcmCutPeriod(reading.packets.at(lpcm.id), vobId, video, kLpcmBytesPerPeriod, kLpcmRate);
  ASSERT_TRUE(nearest) << "no LPCM packet of VobID " << vobId << " plays up to PTS " << video;
  const std::int64_t periods = before / kLpcmBytesPerPeriod;
  EXPECT_LE(std::llabs(periods - *nearest), 1)
      << "the files before VobID " << vobId << " hold " << periods
      << " sample periods; the sample nearest its video start (PTS " << video << ") is period "
      << *nearest;
}

// ffprobe's LPCM packets hold the samples ffmpeg decodes, and none of our
// files ends inside a sample period (the channels would swap).
void ExpectWholeLpcmPeriods(const std::map<int, Bytes>& files, const DiscReading& reading,
                            const AudioStream& lpcm) {
  std::int64_t periods = 0;
  for (const ProbedPacket& packet : reading.packets.at(lpcm.id)) {
    periods += LpcmPeriods(packet, kLpcmBytesPerPeriod);
  }
  EXPECT_EQ(periods * kLpcmBytesPerPeriod,
            static_cast<std::int64_t>(reading.streams.at(lpcm.id).size()))
      << "ffprobe's LPCM packets do not add up to ffmpeg's samples";
  for (const auto& [vobId, bytes] : files) {
    EXPECT_EQ(bytes.size() % kLpcmBytesPerPeriod, 0u)
        << "VobID " << vobId << " ends inside a period";
  }
}

class PtsCutDiscTest : public ::testing::TestWithParam<ModeCase> {
 protected:
  ConfigFolder config_;
  RuntimeFolder runtime_;
  ScratchFolder out_;
};

TEST_P(PtsCutDiscTest, EachLaterVobIdOpensWithTheFrameItsVideoStartChooses) {
  const ModeCase& mode = GetParam();
  const fs::path disc = TestDiscFolder("pts_cuts");
  const fs::path project = out_.path() / "project";
  std::ostringstream log;
  std::ostringstream err;
  const int status =
      RunConvert({.source = disc, .destination = project, .settings = mode.settings}, log, err);
  ASSERT_EQ(status, kExitSuccess) << err.str();

  const DiscReading reading = ReadDisc(disc, out_.path());
  ASSERT_EQ(reading.videoStarts.size(), static_cast<std::size_t>(kVobIds))
      << "ffprobe found no picture in some VobID";
  for (const AudioStream& stream : kStreams) {
    SCOPED_TRACE(stream.name);
    const std::map<int, Bytes> files = OurFiles(project / "VTS_01" / "Titles", stream);
    ASSERT_EQ(files.size(), static_cast<std::size_t>(kVobIds));
    if (stream.lpcm()) {
      ExpectWholeLpcmPeriods(files, reading, stream);
    }
    const bool ac3InVobIdMode = !mode.alignment && stream.kind == AudioKind::Ac3;
    if (!ac3InVobIdMode) {
      ExpectJoinedFilesAreTheStream(files, reading.streams.at(stream.id));
    }
    std::int64_t before = static_cast<std::int64_t>(files.at(1).size());
    for (int vobId = 2; vobId <= kVobIds; ++vobId) {
      SCOPED_TRACE("VobID " + std::to_string(vobId));
      const Bytes& file = files.at(vobId);
      if (ac3InVobIdMode) {
        ExpectAc3FileIsTheRunFromItsFirstFrame(file, reading, stream, vobId);
      } else if (mode.alignment && stream.lpcm()) {
        ExpectLpcmCutNearTheVideoStart(before, reading, stream, vobId);
      } else if (mode.alignment) {
        ExpectFileOpensWithTheChosenFrame(file, before, reading, stream, vobId, *mode.alignment);
      }
      before += static_cast<std::int64_t>(file.size());
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Modes, PtsCutDiscTest,
    ::testing::Values(ModeCase{"VobId", {"TitleMode=1"}, std::nullopt},
                      ModeCase{"PtsLeft", {"TitleMode=4", "TitlePTSMode=0"}, Alignment::Left},
                      ModeCase{"PtsCenter", {"TitleMode=4", "TitlePTSMode=1"}, Alignment::Center},
                      ModeCase{"PtsRight", {"TitleMode=4", "TitlePTSMode=2"}, Alignment::Right},
                      ModeCase{"Main", {"TitleMode=2", "TitlePTSMode=1"}, Alignment::Center}),
    [](const ::testing::TestParamInfo<ModeCase>& mode) { return std::string(mode.param.name); });

}  // namespace
}  // namespace tarvella::testing

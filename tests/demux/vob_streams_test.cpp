// SPDX-License-Identifier: GPL-2.0-or-later
#include "demux/vob_streams.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "ifo/recording_log.h"
#include "support/scratch_folder.h"

namespace tarvella {
namespace {

namespace fs = std::filesystem;

// Standard MPEG program stream ids: 0xE0 for the first video stream and 0xBD for private stream 1.
constexpr std::uint32_t kVideo = 0xE0;
constexpr std::uint32_t kPrivate1 = 0xBD;

std::string Content(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class VobStreamsTest : public ::testing::Test {
 protected:
  // The hook reads the file while converting it, so each entry holds the file's content at the
  // moment of conversion. That is how the LPCM test sees all three VOB files' worth in one record.
  VobStreamsTest() {
    owner.closeHooks.convertPcm = [this](const ClosedStreamFile& closed) {
      converted.push_back(closed.fileName.filename().string() + ":" + Content(closed.fileName));
    };
  }

  // Opens the entry's file as the demultiplexer does when its NewFile flag
  // is set, and writes one payload.
  void WritePayload(TVobStream& entry, const std::string& name, const std::string& payload) {
    // Every file opened here is flagged for PCM conversion. Per CloseAll's test, only the .pcm
    // file is converted despite that flag.
    if (entry.newFile) {
      // CreateAppend means a file reopened after CloseAll continues what the earlier VOB file
      // wrote.
      entry.stream = TVobFileStream::CreateAppend(scratch.path() / name, owner, 1);
      entry.stream->SetConvertPcmOnClose(true);
      entry.newFile = false;
    }
    entry.stream->Write(std::vector<std::uint8_t>(payload.begin(), payload.end()));
  }

  testing::ScratchFolder scratch;
  testing::RecordingLog log;
  OutputFailures failures{log};
  StreamFileOwner owner{failures, {}};
  TVobStreams streams{owner};
  // "name:content" of every .pcm file handed to the WAV conversion.
  std::vector<std::string> converted;
};

TEST_F(VobStreamsTest, ATripleIsAddedOnceAndStartsWithoutAFile) {
  // Entries are keyed by stream id, substream and angle. The repeat call returns the same entry
  // with newFile still false, so adding an existing triple does not reset it.
  TVobStream& first = streams.AddStream(kPrivate1, 0x80, 0);
  first.newFile = false;
  EXPECT_EQ(&streams.AddStream(kPrivate1, 0x80, 0), &first);
  TVobStream& otherAngle = streams.AddStream(kPrivate1, 0x80, 1);
  EXPECT_EQ(streams.Count(), 2u);
  EXPECT_TRUE(otherAngle.newFile);
  EXPECT_FALSE(otherAngle.stream);

  // Entries stay where they are while the set grows.
  for (std::uint32_t sub = 0x20; sub < 0x40; ++sub) {
    streams.AddStream(kPrivate1, sub, 0);
  }
  EXPECT_EQ(streams.FindExact(kPrivate1, 0x80, 0), &first);
  EXPECT_TRUE(streams.HasStream(kPrivate1, 0x80, 1));
  EXPECT_FALSE(streams.HasStream(kPrivate1, 0x80, 2));
  EXPECT_FALSE(streams.HasStream(kVideo, 0x80, 0));
  EXPECT_EQ(streams.FindExact(kPrivate1, 0x81, 0), nullptr);
}

struct FindCase {
  const char* name;
  std::uint32_t vobId;
  std::uint32_t streamId;
  int expectedAngle;  // -1: no entry
};

class FindForVobTest : public VobStreamsTest, public ::testing::WithParamInterface<FindCase> {};

// Two angles of one video stream, each last fed by its own VobID.
TEST_P(FindForVobTest, PrefersTheEntryOfTheVobIdElseTheLastOne) {
  // Trace: asking for VobID 9 with video finds no video entry of VobID 9, so the later-added angle
  // 2 is returned. Stream 0xC0 has no entry at all, which gives null.
  streams.AddStream(kVideo, 0, 1).vobId = 7;
  streams.AddStream(kPrivate1, 0x80, 0).vobId = 9;
  streams.AddStream(kVideo, 0, 2).vobId = 8;
  const TVobStream* found = streams.FindForVob(GetParam().vobId, GetParam().streamId, 0);
  if (GetParam().expectedAngle < 0) {
    EXPECT_EQ(found, nullptr);
  } else {
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->angle, GetParam().expectedAngle);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, FindForVobTest,
                         ::testing::Values(FindCase{"FirstEntryMatches", 7, kVideo, 1},
                                           FindCase{"LaterEntryMatches", 8, kVideo, 2},
                                           FindCase{"NoMatchGivesTheLater", 9, kVideo, 2},
                                           FindCase{"NoEntryOfTheStream", 7, 0xC0, -1}),
                         [](const ::testing::TestParamInfo<FindCase>& param) {
                           return std::string(param.param.name);
                         });

TEST_F(VobStreamsTest, MarkAllNewAsksEveryStreamForANewFile) {
  streams.AddStream(kVideo, 0, 0).newFile = false;
  streams.AddStream(kPrivate1, 0x80, 0).newFile = false;
  streams.MarkAllNew();
  for (const TVobStream& entry : streams.Entries()) {
    EXPECT_TRUE(entry.newFile);
  }
}

// Only the video and PCM entries opened a file, so CloseAll returns 2. The 0x80 entry has nothing,
// and the 0x20 entry has only a fileName. A second CloseAll finds no entries and returns 0.
TEST_F(VobStreamsTest, CloseAllConvertsCountsOpenFilesAndForgetsEveryEntry) {
  WritePayload(streams.AddStream(kVideo, 0, 0), "t01_v001c001.m2v", "v");
  WritePayload(streams.AddStream(kPrivate1, 0xA0, 0), "t01_v001c001_a0.pcm", "p");
  streams.AddStream(kPrivate1, 0x80, 0);  // met, but no data yet: no file
  streams.AddStream(kPrivate1, 0x20, 0).fileName = scratch.path() / "appended.sup";

  EXPECT_EQ(streams.CloseAll(), 2u);
  EXPECT_EQ(streams.Count(), 0u);
  EXPECT_EQ(converted, std::vector<std::string>{"t01_v001c001_a0.pcm:p"});
  EXPECT_EQ(Content(scratch.path() / "t01_v001c001.m2v"), "v");
  EXPECT_EQ(streams.CloseAll(), 0u);
}

struct DropCase {
  const char* nextVobFile;
  bool dropped;  // the .pcm file is closed unconverted before CloseAll
};

class DropPcmTest : public VobStreamsTest, public ::testing::WithParamInterface<DropCase> {};

// Per the cases, a next file numbered 2 or above drops the PCM file: VTS_01_2, VTS_01_10, and
// lower-case vts_03_9 with a folder. An empty name, _0 and _1 keep it.
TEST_P(DropPcmTest, ClosesPcmFilesUnconvertedWhenTheNextFileContinuesTheSet) {
  WritePayload(streams.AddStream(kPrivate1, 0xA0, 0), "t01_v001c001_a0.pcm", "p");
  WritePayload(streams.AddStream(kPrivate1, 0x80, 0), "t01_v001c001_80.ac3", "a");
  streams.DropPcm(GetParam().nextVobFile);

  EXPECT_EQ(streams.FindExact(kPrivate1, 0xA0, 0)->stream == nullptr, GetParam().dropped);
  EXPECT_TRUE(streams.FindExact(kPrivate1, 0x80, 0)->stream);
  // A dropped PCM entry no longer has a stream, so CloseAll counts only the AC3 file and converts
  // nothing. The dropped file still holds "p" on disk.
  EXPECT_EQ(streams.CloseAll(), GetParam().dropped ? 1u : 2u);
  EXPECT_EQ(converted.empty(), GetParam().dropped);
  EXPECT_EQ(Content(scratch.path() / "t01_v001c001_a0.pcm"), "p");
}

INSTANTIATE_TEST_SUITE_P(NextFiles, DropPcmTest,
                         ::testing::Values(DropCase{"", false}, DropCase{"VTS_01_0.VOB", false},
                                           DropCase{"VTS_01_1.VOB", false},
                                           DropCase{"VTS_01_2.VOB", true},
                                           DropCase{"/disc/VIDEO_TS/vts_03_9.vob", true},
                                           DropCase{"VTS_01_10.VOB", true},
                                           DropCase{"VTS_01_11.vob", true}));

// An LPCM stream of one segment that runs through three VOB files: the
// pass closes every file at each VOB boundary and reopens it by appending;
// the WAV conversion sees the whole stream once, after the last file.
TEST_F(VobStreamsTest, AnLpcmSegmentAcrossVobFilesIsConvertedOnceWhole) {
  // Trace: after files 1 and 2, DropPcm gets VTS_01_2 and VTS_01_3 and closes the PCM file
  // unconverted. After file 3 the next name is empty, so CloseAll converts the whole "1-2-3-"
  // once.
  const std::vector<std::string> vobFiles = {"VTS_01_1.VOB", "VTS_01_2.VOB", "VTS_01_3.VOB"};
  for (std::size_t index = 0; index < vobFiles.size(); ++index) {
    // CloseAll forgets every entry, so each pass adds a new entry with newFile set, and
    // WritePayload reopens the same file by appending.
    TVobStream& lpcm = streams.AddStream(kPrivate1, 0xA0, 0);
    WritePayload(lpcm, "t01_v001c001_a0.pcm", std::to_string(index + 1));
    // newFile was cleared by the first write, so "-" goes to the stream already open.
    WritePayload(lpcm, "t01_v001c001_a0.pcm", "-");
    const std::string next = index + 1 < vobFiles.size() ? vobFiles[index + 1] : "";
    streams.DropPcm(next);
    streams.CloseAll();
  }
  EXPECT_EQ(converted, std::vector<std::string>{"t01_v001c001_a0.pcm:1-2-3-"});
  EXPECT_FALSE(failures.Any());
}

}  // namespace
}  // namespace tarvella

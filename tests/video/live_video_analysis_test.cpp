// SPDX-License-Identifier: GPL-2.0-or-later
// A video analysed while it is written leaves the cache a walk of the
// finished file would leave, whatever pieces it was written in; an analysis
// that did not see the whole file leaves none.

#include "video/live_video_analysis.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "demux/vob_file_stream.h"
#include "ifo/recording_log.h"
#include "media/windows_file_time.h"
#include "project/output_failures.h"
#include "support/file_text.h"
#include "support/scratch_folder.h"
#include "video/m2v_builder.h"
#include "video/video_analysis.h"

namespace tarvella {
namespace {

namespace fs = std::filesystem;
using testing::FileText;
using testing::M2VBuilder;
using Bytes = std::vector<std::uint8_t>;

class LiveVideoAnalysisTest : public ::testing::Test {
 protected:
  void SetUp() override {
    bytes_ = testing::GroupsOfTwelvePictures(4);
    video_ = scratch_.path() / "t01_v001x004.m2v";
    // What a walk of the finished file leaves, from a copy elsewhere.
    const fs::path reference = scratch_.path() / "reference" / video_.filename();
    fs::create_directories(reference.parent_path());
    M2VBuilder::Write(reference, bytes_);
    expected_ = AnalyseVideo(reference);
    expectedElements_ = FileText(VideoCacheFile(reference)).substr(kVideoInfoRecordSize);
  }

  // Writes the bytes in pieces of `piece`, telling the analysis after each.
  void WriteInPieces(LiveVideoAnalysis& analysis, std::size_t piece, std::size_t upTo) {
    std::ofstream out(video_, std::ios::binary | std::ios::app);
    for (std::size_t at = 0; at < upTo; at += piece) {
      const std::size_t size = std::min(piece, upTo - at);
      out.write(reinterpret_cast<const char*>(bytes_.data() + at),
                static_cast<std::streamsize>(size));
      out.flush();
      analysis.Grew(at + size);
    }
  }

  void ExpectTheWalksCache() {
    const fs::path cache = VideoCacheFile(video_);
    ASSERT_TRUE(fs::exists(cache));
    VideoInfoRecord expected = expected_;
    expected.fileTime = LastWriteFileTime(video_);
    EXPECT_EQ(ReadVnfHeader(cache), expected);
    EXPECT_EQ(FileText(cache).substr(kVideoInfoRecordSize), expectedElements_);
    // The analysis that follows takes the cache as it is.
    EXPECT_EQ(AnalyseVideo(video_), expected);
  }

  testing::ScratchFolder scratch_;
  Bytes bytes_;
  fs::path video_;
  VideoInfoRecord expected_;
  std::string expectedElements_;
};

TEST_F(LiveVideoAnalysisTest, CacheEqualsTheWalkOfTheFinishedFile) {
  // Pieces smaller than a header, of odd sizes, and the whole file at once.
  for (const std::size_t piece : {std::size_t{3}, std::size_t{1000}, bytes_.size()}) {
    SCOPED_TRACE(piece);
    fs::remove(video_);
    std::ofstream(video_, std::ios::binary).close();
    LiveVideoAnalysis analysis(video_);
    WriteInPieces(analysis, piece, bytes_.size());
    EXPECT_TRUE(analysis.Finish());
    ExpectTheWalksCache();
  }
}

// The demultiplexer closes its files at the end of each VOB file and
// appends to them from the next one.
TEST_F(LiveVideoAnalysisTest, FollowsAStreamFileClosedAndAppendedTo) {
  testing::RecordingLog log;
  OutputFailures failures{log};
  StreamFileOwner owner{failures, {}};
  const std::size_t half = bytes_.size() / 2;
  const std::span<const std::uint8_t> all(bytes_);
  auto first = TVobFileStream::CreateAppend(video_, owner, 1);
  LiveVideoAnalysis analysis(video_);
  first->SetGrowthListener(&analysis);
  first->Write(all.first(half));
  first->Close();
  auto second = TVobFileStream::CreateAppend(video_, owner, 1);
  second->SetGrowthListener(&analysis);
  second->Write(all.subspan(half));
  second->Close();
  EXPECT_TRUE(analysis.Finish());
  ExpectTheWalksCache();
  EXPECT_FALSE(failures.Any());
}

TEST_F(LiveVideoAnalysisTest, LeavesNoCacheWhenItDidNotSeeTheWholeFile) {
  enum class End { Abandoned, WriteFailed, NothingWritten, NeverFinished };
  for (const End end :
       {End::Abandoned, End::WriteFailed, End::NothingWritten, End::NeverFinished}) {
    SCOPED_TRACE(static_cast<int>(end));
    fs::remove(video_);
    std::ofstream(video_, std::ios::binary).close();
    {
      LiveVideoAnalysis analysis(video_);
      if (end != End::NothingWritten) {
        WriteInPieces(analysis, 500, bytes_.size() / 2);
      }
      if (end == End::Abandoned) {
        analysis.Abandon();
      } else if (end == End::WriteFailed) {
        analysis.WriteFailed();
        EXPECT_FALSE(analysis.Finish());
      } else if (end == End::NothingWritten) {
        EXPECT_FALSE(analysis.Finish());
      }
    }
    EXPECT_FALSE(fs::exists(VideoCacheFile(video_)));
  }
}

}  // namespace
}  // namespace tarvella

// SPDX-License-Identifier: GPL-2.0-or-later
// The `.vnf` cache: written during the walk, reused while the video is unchanged, rebuilt when
// it is stale, refused when damaged, and gone after a cancelled walk.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "media/windows_file_time.h"
#include "support/scratch_folder.h"
#include "video/element_records.h"
#include "video/m2v_builder.h"
#include "video/video_analysis.h"

namespace tarvella {
namespace {

namespace fs = std::filesystem;
using testing::M2VBuilder;
using Bytes = std::vector<std::uint8_t>;

Bytes ReadAll(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// SetUp writes three groups of twelve pictures (36 frames) and dates the video an hour back, so a
// later touch to the current time is a real change. messages_ gathers every text the analysis
// shows.
class VideoCacheTest : public ::testing::Test {
 protected:
  void SetUp() override {
    video_ = scratch_.path() / "t01_v001c001.m2v";
    M2VBuilder::Write(video_, testing::GroupsOfTwelvePictures(3));
    fs::last_write_time(video_, fs::file_time_type::clock::now() - std::chrono::hours(1));
    callbacks_.showMessage = [this](std::string_view text) { messages_.emplace_back(text); };
  }

  // Sets the cache's own time far back, so that a rewrite shows.
  void AgeCache() {
    fs::last_write_time(VideoCacheFile(video_),
                        fs::file_time_type::clock::now() - std::chrono::hours(48));
  }

  tarvella::testing::ScratchFolder scratch_;
  fs::path video_;
  VideoAnalysisCallbacks callbacks_;
  std::vector<std::string> messages_;
};

// AgeCache first moves the cache's time far back, so a rewrite would change it. An equal time,
// equal bytes and no message show the cache was only read.
TEST_F(VideoCacheTest, SecondAnalysisReadsTheCacheAndGivesTheSameRecord) {
  const auto first = AnalyseVideo(video_, callbacks_);
  const auto cache = VideoCacheFile(video_);
  ASSERT_TRUE(fs::exists(cache));
  EXPECT_EQ(first.framesCounted, 36u);
  EXPECT_EQ(first.fileTime, LastWriteFileTime(video_));
  EXPECT_EQ(ReadVnfHeader(cache), first);
  AgeCache();
  const auto cacheTime = fs::last_write_time(cache);
  const Bytes cacheBytes = ReadAll(cache);

  EXPECT_EQ(AnalyseVideo(video_, callbacks_), first);
  EXPECT_EQ(fs::last_write_time(cache), cacheTime);
  EXPECT_EQ(ReadAll(cache), cacheBytes);
  EXPECT_TRUE(messages_.empty());
}

// The walk yields 83 tags. Each group gives a sequence header, an extension and a GOP, plus a
// picture and a coding extension for each of its 12 pictures: 3 × 27 = 81. The sequence end and
// end-of-walk tags follow. In bytes, the first group's two headers take 54 each and the repeated
// ones take 2 each.
TEST_F(VideoCacheTest, CacheHoldsTheElementRecordsOfTheWalk) {
  AnalyseVideo(video_, callbacks_);
  std::vector<std::uint16_t> tags;
  const auto damage = ReadVnfElements(VideoCacheFile(video_), [&](const ElementRecord& record) {
    tags.push_back(record.tag);
    if (tags.size() > 1 && record.tag == element_tag::kSequenceHeader) {
      // A repeated header comes back as a copy of the first.
      EXPECT_EQ(record.Value64At(44), 1u);
    }
  });
  EXPECT_FALSE(damage);
  ASSERT_EQ(tags.size(), 3 * (1 + 1 + 1 + 12 * 2) + 2u);
  EXPECT_EQ(tags[0], element_tag::kSequenceHeader);
  EXPECT_EQ(tags[1], element_tag::kSequenceExtension);
  EXPECT_EQ(tags[2], element_tag::kGop);
  EXPECT_EQ(tags[3], element_tag::kPicture);
  EXPECT_EQ(tags[4], element_tag::kPictureCodingExtension);
  EXPECT_EQ(tags[tags.size() - 2], element_tag::kSequenceEnd);
  EXPECT_EQ(tags.back(), element_tag::kEndOfWalk);
  // Repeated equal headers are stored as the short tags.
  const Bytes bytes = ReadAll(VideoCacheFile(video_));
  // Each GOP element takes 42 bytes and each picture with its coding extension takes 54 + 82, so
  // one group is 42 + 12 × 136 = 1674 bytes.
  constexpr std::size_t kGopElements = 42 + 12 * (54 + 82);
  EXPECT_EQ(bytes.size(),
            kVideoInfoRecordSize + (54 + 54 + kGopElements) + 2 * (2 + 2 + kGopElements) + 6 + 2);
}

// Five groups replace three, giving 60 frames and a new file time. Then touching only the time
// still forces a walk, which shows as a new cache time.
TEST_F(VideoCacheTest, ChangedVideoIsWalkedAgain) {
  const auto first = AnalyseVideo(video_, callbacks_);
  AgeCache();
  M2VBuilder::Write(video_, testing::GroupsOfTwelvePictures(5));
  const auto second = AnalyseVideo(video_, callbacks_);
  EXPECT_EQ(second.framesCounted, 60u);
  EXPECT_NE(second.fileTime, first.fileTime);
  EXPECT_EQ(ReadVnfHeader(VideoCacheFile(video_)), second);

  // Only the time changes: still a new walk, which rewrites the cache.
  AgeCache();
  const auto cacheTime = fs::last_write_time(VideoCacheFile(video_));
  fs::last_write_time(video_, fs::file_time_type::clock::now());
  const auto third = AnalyseVideo(video_, callbacks_);
  EXPECT_EQ(third.framesCounted, 60u);
  EXPECT_EQ(third.fileTime, LastWriteFileTime(video_));
  EXPECT_NE(fs::last_write_time(VideoCacheFile(video_)), cacheTime);
}

// Appending the bytes 99, 0 after the end-of-walk tag forms tag 99. The analysis still returns the
// first record, reports the code once and deletes the cache. The next run writes a new cache with
// no further message.
TEST_F(VideoCacheTest, CacheWithAnUnknownTagIsReportedAndRebuiltNextTime) {
  const auto first = AnalyseVideo(video_, callbacks_);
  {
    std::ofstream out(VideoCacheFile(video_), std::ios::binary | std::ios::app);
    out.put(99).put(0);
  }
  EXPECT_EQ(AnalyseVideo(video_, callbacks_), first);
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_EQ(messages_[0], "Incorrect cache file. Error code: 99");
  // The damaged cache is gone; the next analysis walks and writes a sound one.
  EXPECT_FALSE(fs::exists(VideoCacheFile(video_)));
  EXPECT_EQ(AnalyseVideo(video_, callbacks_), first);
  EXPECT_TRUE(fs::exists(VideoCacheFile(video_)));
  EXPECT_EQ(messages_.size(), 1u);
}

// A three-byte file and a zero-filled file just past the record size are both replaced without any
// message, unlike the unknown tag above.
TEST_F(VideoCacheTest, ShortOrForeignCacheIsReplaced) {
  const auto expected = AnalyseVideo(video_, callbacks_);
  for (const Bytes& cache : {Bytes{1, 2, 3}, Bytes(kVideoInfoRecordSize + 10, 0)}) {
    M2VBuilder::Write(VideoCacheFile(video_), cache);
    EXPECT_EQ(AnalyseVideo(video_, callbacks_), expected);
    EXPECT_EQ(ReadVnfHeader(VideoCacheFile(video_)), expected);
  }
  EXPECT_TRUE(messages_.empty());
}

// aborted answers true at once, so the walk is cancelled and no cache may remain.
TEST_F(VideoCacheTest, CancelledWalkLeavesNoCache) {
  callbacks_.aborted = [] { return true; };
  AnalyseVideo(video_, callbacks_);
  EXPECT_FALSE(fs::exists(VideoCacheFile(video_)));
}

// ProbeVideo with false still counts the 36 frames but leaves only the video in the folder.
TEST_F(VideoCacheTest, ProbeWithoutCacheWritesNothingBesideTheVideo) {
  const auto probe = ProbeVideo(video_, false);
  EXPECT_EQ(probe.info.framesCounted, 36u);
  EXPECT_FALSE(probe.still);
  EXPECT_FALSE(fs::exists(VideoCacheFile(video_)));
  EXPECT_EQ(std::distance(fs::directory_iterator(scratch_.path()), fs::directory_iterator()), 1);
}

}  // namespace
}  // namespace tarvella

// SPDX-License-Identifier: GPL-2.0-or-later
#include "engine/subpicture_conversion.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ifo/recording_log.h"
#include "subpic/subpicture_unit_builder.h"
#include "support/bitmap_reader.h"
#include "support/scratch_folder.h"

namespace tarvella {
namespace {

namespace fs = std::filesystem;
using testing::BitmapReader;
using testing::Bytes;
using testing::FourByTwoUnit;
using testing::RecordingLog;
using testing::ScratchFolder;

class QuietProgress final : public ProgressPort {
 public:
  void SetPosition(std::int64_t position, std::int64_t maximum) override {
    last = {position, maximum};
  }
  void SetStatus(StatusField, std::string_view text) override { status = std::string(text); }
  void Pump() override {}

  std::pair<std::int64_t, std::int64_t> last;
  std::string status;
};

// Append mode creates the file on the first call and adds to its end on later calls, so repeated
// calls build up one .sup stream.
void AppendBytes(const fs::path& file, const Bytes& bytes) {
  std::ofstream(file, std::ios::binary | std::ios::app)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}

// Paths come back relative to `folder` and sorted, so comparisons do not depend on directory
// iteration order; folders themselves are not listed.
std::vector<fs::path> FilesUnder(const fs::path& folder) {
  std::vector<fs::path> files;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    if (entry.is_regular_file()) {
      files.push_back(fs::relative(entry.path(), folder));
    }
  }
  std::sort(files.begin(), files.end());
  return files;
}

// The title segment t01_v001x002 of a project whose subtitle streams were
// written whole: its .dat index, its .sup files and the track it made.
class SubpictureConversionTest : public ::testing::Test {
 protected:
  // One title track named after the segment, with a "-t" suffix, lets the conversion find where to
  // enter the units of t01_v001x002.dat.
  SubpictureConversionTest() {
    fs::create_directories(titles_);
    Track track;
    track.name = "t01_v001x002-t";
    track.videoFile = titles_ / "t01_v001x002.m2v";
    track.domain = VobDomain::Titles;
    // A title set opened on its own: its number is 0, its files are in
    // VTS_01.
    track.titleSet = 0;
    tracks_.Append(std::move(track));
  }

  // Sub-stream 0x20 gives folder "01_English_N" (0x20 - 0x1F = 1) and 0x22 gives "03". The "0"
  // prefix yields two digits only while the difference is below 10.
  fs::path StreamFolder(int subStream) const {
    return titles_ / "t01_v001x002" / ("0" + std::to_string(subStream - 0x1F) + "_English_N");
  }
  // 0x20 maps to t01_v001x002_20.sup and 0x22 to _22.sup; the number also reappears in the bitmap
  // names.
  fs::path SupFile(int subStream) const {
    return titles_ / ("t01_v001x002_" + std::to_string(subStream - 0x20 + 20) + ".sup");
  }

  // Appends a unit of `subStream` met in `cellId`, with its index record.
  void AddUnit(int subStream, int cellId, const Bytes& unit = FourByTwoUnit()) {
    // The offset is the stream's size before this unit is appended, so each record points at the
    // first byte of its own unit; a stream that does not exist yet starts at 0.
    const fs::path sup = SupFile(subStream);
    std::error_code missing;
    const auto size = fs::exists(sup) ? fs::file_size(sup) : 0;
    AppendBytes(sup, unit);
    SubpictureIndexRecord record;
    record.streamId = static_cast<std::uint32_t>(subStream);
    record.folderHandle = index_.Intern(StreamFolder(subStream).string());
    record.supOffset = static_cast<std::uint32_t>(size);
    record.domain = VobDomain::Titles;
    record.vobId = 1;
    record.cellId = static_cast<std::uint32_t>(cellId);
    // Position and start second both grow with the cell, so cell 2 gives position 18000 and start
    // time 0:00:02:00, as the first test checks.
    record.position = 9000u * static_cast<std::uint32_t>(cellId);
    record.descriptionHandle = index_.Intern("English");
    record.startTime = {0, 0, static_cast<std::uint8_t>(cellId), 0};
    record.titleSet = 1;
    record.titleSetFromName = 1;
    record.nameHandle = index_.Intern("t01_v001x002s");
    // An ASSERT in this helper leaves only the helper, so a failed append still lets the calling
    // test go on.
    OutputFailures failures(log_);
    ASSERT_TRUE(index_.AppendIndexRecord(indexFile_, record, failures));
  }

  // The index is closed before the conversion reads it. Bitmaps are written without RLE so the
  // reader can check single pixels. Cancellation reports true once the count of finished units
  // reaches cancelAfter_, and the value -1 turns it off.
  bool Convert(SubpictureConversionOptions options = {}) {
    index_.CloseFiles();
    options.bitmap.rleCompression = false;
    SubpictureConversion conversion(
        tracks_, index_, project_.path(), options,
        {.log = log_,
         .progress = progress_,
         .unitDone = [this](std::int64_t done,
                            std::int64_t) { unitsDone_ = static_cast<int>(done); },
         .cancelled = [this] { return cancelAfter_ >= 0 && unitsDone_ >= cancelAfter_; },
         .failures = failures_},
        [](int) {
          // Every title set is given the same 720×576 picture size, whatever number is asked for.
          return PictureSize{720, 576};
        });
    return conversion.ConvertAll({indexFile_});
  }

  ScratchFolder project_;
  fs::path titles_ = project_.path() / "VTS_01" / "Titles";
  fs::path indexFile_ = titles_ / "t01_v001x002.dat";
  SubpictureIndexFiles index_;
  TrackList tracks_;
  RecordingLog log_;
  OutputFailures failures_{log_};
  QuietProgress progress_;
  int unitsDone_ = 0;
  int cancelAfter_ = -1;
};

// Three units: cells 1 and 2 of stream 0x20 and cell 1 of stream 0x22. Bitmap names combine the
// cell, the stream number and a counter per stream, so the only 0x22 unit is 0001.
TEST_F(SubpictureConversionTest, EveryUnitBecomesABitmapInItsFolderAndAnEntryOfItsTrack) {
  AddUnit(0x20, 1);
  AddUnit(0x22, 1);
  AddUnit(0x20, 2);
  ASSERT_TRUE(Convert());

  const std::vector<fs::path> expected{"t01_v001x002/01_English_N/t01_v001c001_20_0001.bmp",
                                       "t01_v001x002/01_English_N/t01_v001c002_20_0002.bmp",
                                       "t01_v001x002/03_English_N/t01_v001c001_22_0001.bmp"};
  // The streams, their index and the saved entries are gone.
  EXPECT_EQ(FilesUnder(titles_), expected);
  // Under VTS_01 nothing but the three bitmaps may remain, so no stray file outside Titles is left
  // either.
  EXPECT_EQ(FilesUnder(project_.path() / "VTS_01"), [&] {
    std::vector<fs::path> all;
    for (const fs::path& file : expected) {
      all.push_back("Titles" / file);
    }
    return all;
  }());
  const auto bitmap = BitmapReader::Read(titles_ / expected[0]);
  ASSERT_TRUE(bitmap);
  EXPECT_EQ(bitmap->At(10, 20), 1);

  // A title track keeps its streams by position: 0x22 is the third.
  const Track& track = tracks_.At(0);
  // Index 1, for 0x21, exists but stays empty because streams are placed by position; the key of
  // the third stream is 3.
  ASSERT_EQ(track.subpictureStreams.size(), 3u);
  EXPECT_EQ(track.subpictureStreams[0].entries.size(), 2u);
  EXPECT_TRUE(track.subpictureStreams[1].entries.empty());
  ASSERT_EQ(track.subpictureStreams[2].entries.size(), 1u);
  EXPECT_EQ(track.subpictureStreams[2].subStream, 0x22);
  EXPECT_EQ(track.subpictureStreams[2].key, 3);
  EXPECT_EQ(track.subpictureStreams[2].description, "English");
  const SubpictureTrackEntry& second = track.subpictureStreams[0].entries[1];
  EXPECT_EQ(second.name, "t01_v001c002_20_0002");
  EXPECT_EQ(second.startTime, (TTimeCode{0, 0, 2, 0}));
  EXPECT_EQ(second.duration, (TTimeCode{0, 0, 1, 3}));  // 100 × 1024 / 90 ms
  EXPECT_EQ(second.position, 18000u);

  // One item per unit is registered and found by its bitmap name. Its folder name comes from the
  // record's name handle, and its end time is checked as 0:00:01:03, the same value as the entry's
  // duration.
  ASSERT_EQ(tracks_.SubpictureItems().Count(), 3u);
  const TSubPictureItem* item = tracks_.SubpictureItems().FindByName("t01_v001c002_20_0002");
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->file, titles_ / expected[1]);
  EXPECT_EQ(item->folderName, "t01_v001x002s");
  EXPECT_EQ(item->domainKey, 1);
  EXPECT_EQ(item->colours, (std::array<int, 4>{2, 3, 4, 5}));  // colour word 0x1234
  EXPECT_EQ(item->endTime, (TTimeCode{0, 0, 1, 3}));
  EXPECT_EQ(unitsDone_, 3);
  EXPECT_FALSE(failures_.Any());
}

// A segment's stream file may begin with the end of a unit that started in
// the segment before, which has no record: each unit is read where its
// record says.
TEST_F(SubpictureConversionTest, EachUnitIsReadAtItsRecordsOffset) {
  // Seven bytes with no record come first, so the records of both units start at offset 7 and
  // later; reading from 0 would hit the stray bytes.
  AppendBytes(SupFile(0x20), {0x00, 0x07, 0xFF, 0xFF, 0xAA, 0xBB, 0xCC});
  AddUnit(0x20, 1);
  AddUnit(0x20, 2);
  ASSERT_TRUE(Convert());
  for (const char* name : {"t01_v001c001_20_0001.bmp", "t01_v001c002_20_0002.bmp"}) {
    const auto bitmap = BitmapReader::Read(StreamFolder(0x20) / name);
    ASSERT_TRUE(bitmap) << name;
    // The same pixel value in both bitmaps shows each unit was decoded from its own record's
    // offset.
    EXPECT_EQ(bitmap->At(10, 21), 3) << name;
  }
  EXPECT_TRUE(log_.Warnings().empty());
}

// Streams and index go only when every unit they hold is a bitmap.
TEST_F(SubpictureConversionTest, NothingIsDeletedUnlessEveryBitmapWasWritten) {
  // Each case gives what goes wrong, whether deleteSup is on, and the result Convert must return;
  // files are expected kept when deletion is off or the run did not complete.
  enum class Trouble { None, Cancel, FolderTaken };
  struct Case {
    const char* name;
    Trouble trouble;
    bool deleteSup;
    bool complete;
  };
  const Case cases[] = {
      {"AllWritten", Trouble::None, true, true},
      {"DeleteSupOff", Trouble::None, false, true},
      {"Cancelled", Trouble::Cancel, true, false},
      // The folder of the second stream is taken by a file.
      {"FolderTaken", Trouble::FolderTaken, true, false},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    // Each case starts from an empty Titles folder and resets the unit counter and cancellation,
    // so files left by the previous case cannot satisfy this one.
    fs::remove_all(titles_);
    fs::create_directories(titles_);
    unitsDone_ = 0;
    cancelAfter_ = -1;
    AddUnit(0x20, 1);
    AddUnit(0x21, 1);
    if (test.trouble == Trouble::Cancel) {
      // The run is cancelled as soon as the first of the two units is done.
      cancelAfter_ = 1;
    } else if (test.trouble == Trouble::FolderTaken) {
      // A regular file occupies the path of the second stream's folder, so its bitmap cannot be
      // written there.
      fs::create_directories(StreamFolder(0x21).parent_path());
      AppendBytes(StreamFolder(0x21), {1});
    }
    EXPECT_EQ(Convert({.deleteSup = test.deleteSup}), test.complete);
    const bool kept = !test.deleteSup || !test.complete;
    EXPECT_EQ(fs::exists(indexFile_), kept);
    EXPECT_EQ(fs::exists(SupFile(0x20)), kept);
    EXPECT_EQ(fs::exists(SupFile(0x21)), kept);
  }
}

TEST_F(SubpictureConversionTest, UnitsWithoutTheirTrackAreWrittenButEnteredNowhere) {
  // Renaming the track leaves the segment without a matching track: bitmaps are still written,
  // nothing is entered, and exactly one warning names the missing track and the index file.
  tracks_.At(0).name = "t01_v002c001-t";
  AddUnit(0x20, 1);
  AddUnit(0x21, 1);
  ASSERT_TRUE(Convert());
  EXPECT_TRUE(fs::exists(StreamFolder(0x20) / "t01_v001c001_20_0001.bmp"));
  EXPECT_EQ(tracks_.SubpictureItems().Count(), 0u);
  EXPECT_TRUE(tracks_.At(0).subpictureStreams.empty());
  EXPECT_EQ(log_.Warnings(),
            std::vector<std::string>{"No track t01_v001x002-t for the subpictures of "
                                     "t01_v001x002.dat: their bitmaps are written but not "
                                     "entered into a track."});
}

// With mainByTitle on, names use the segment name t01_v001x002 in place of the cell-based part,
// and the counter still runs 0001, 0002.
TEST_F(SubpictureConversionTest, MainByTitleNamesUnitsAfterTheirVobIdFolder) {
  AddUnit(0x20, 1);
  AddUnit(0x20, 2);
  ASSERT_TRUE(Convert({.mainByTitle = true}));
  EXPECT_TRUE(fs::exists(StreamFolder(0x20) / "t01_v001x002_20_0001.bmp"));
  EXPECT_TRUE(fs::exists(StreamFolder(0x20) / "t01_v001x002_20_0002.bmp"));
}

}  // namespace
}  // namespace tarvella

// SPDX-License-Identifier: GPL-2.0-or-later
#include "script/subtitle_lists.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "ifo/recording_log.h"
#include "platform/native_path.h"
#include "support/scratch_folder.h"

namespace tarvella {
namespace {

namespace fs = std::filesystem;

// Tc builds a TTimeCode of hours, minutes, seconds and frames. Each part is narrowed to
// std::uint8_t, so callers must keep every value within 0 to 255.
constexpr TTimeCode Tc(int h, int m, int s, int f) {
  return {static_cast<std::uint8_t>(h), static_cast<std::uint8_t>(m), static_cast<std::uint8_t>(s),
          static_cast<std::uint8_t>(f)};
}

// These colour indexes are the default for every unit. The lists print them unchanged, as "Color
// (1 2 3 4)".
constexpr std::array<int, 4> kColours{1, 2, 3, 4};
// These default contrasts are percentages that the lists print on a 0 to 15 scale: 100 shows as 15
// and 0 as 0. In the contrast case of the line tests, 67, 33 and 7 become 10, 5 and 1.
constexpr std::array<int, 4> kOpaque{100, 100, 100, 0};

// One subtitle as a test describes it. Colours and contrasts have defaults, so most cases give
// only a start and a duration.
struct Unit {
  TTimeCode start;
  TTimeCode duration;
  std::array<int, 4> colours = kColours;
  std::array<int, 4> contrasts = kOpaque;
};

// Title tracks whose stream bitmaps lie in one VobID folder of the scratch
// folder, as "t01_v002c001_2B_0001.bmp" and on.
class SubtitleListsTest : public ::testing::Test {
 protected:
  // Creates the VobID folder that both the items' bitmap paths and the written lists point into.
  SubtitleListsTest() { fs::create_directory(folder_); }

  // Every track gets the same name, so every list is named from the base "t01_v002c001" plus the
  // stream number, which is what ListOf expects.
  Track& AddTrack(VobDomain domain = VobDomain::Titles) {
    Track track;
    track.name = "t01_v002c001-t";
    track.domain = domain;
    return tracks_.Append(track);
  }

  // Adds the units to the stream of `subStream`, each with its item unless
  // its number is in `withoutItem`.
  void AddUnits(Track& track, int subStream, const std::vector<Unit>& units, int resolution = 1,
                const std::vector<int>& withoutItem = {}) {
    // The stream number is set on the stream itself. The expected output shows it as "SubTitle
    // 002B" and in the list's file name.
    TrackSubpictureStream& stream = track.SubpictureStreamOf(subStream);
    stream.subStream = subStream;
    for (std::size_t i = 0; i < units.size(); ++i) {
      // Units are numbered from 1, so bitmap names run _0001, _0002 and on.
      const int number = static_cast<int>(i) + 1;
      TSubPictureItem item;
      item.name = BitmapName(subStream, number);
      item.file = folder_ / (item.name + ".bmp");
      item.resolution = resolution;
      item.width = 720;
      // A resolution of 1 gives 576 lines and any other value gives 480. The PAL list shows (2
      // 574) and the NTSC list shows (2 479).
      item.height = resolution == 1 ? 576 : 480;
      item.colours = units[i].colours;
      item.contrasts = units[i].contrasts;
      // Every unit gets an entry in the stream, but its item is added only when its number is
      // absent from withoutItem. This lets a test make an entry whose bitmap has no item behind
      // it.
      if (std::find(withoutItem.begin(), withoutItem.end(), number) == withoutItem.end()) {
        tracks_.SubpictureItems().Add(item);
      }
      SubpictureTrackEntry entry;
      entry.name = item.name;
      entry.startTime = units[i].start;
      entry.duration = units[i].duration;
      stream.entries.push_back(entry);
    }
  }

  static std::string BitmapName(int subStream, int number) {
    char name[64];
    // The stream is written as two hex digits and the number as four decimal digits. For example,
    // stream 0x2B with number 1 gives "t01_v002c001_2B_0001".
    std::snprintf(name, sizeof name, "t01_v002c001_%02X_%04d", subStream, number);
    return name;
  }

  fs::path ListOf(int subStream) const {
    char name[32];
    // There is one .sst list per stream, in folder_. For example, 0x2B gives
    // "t01_v002c001_2B.sst".
    std::snprintf(name, sizeof name, "t01_v002c001_%02X.sst", subStream);
    return folder_ / name;
  }

  // The rate defaults to PAL's 25 frames per second. Any list that cannot be written is collected
  // in failures_.
  bool Write(double rate = 25.0) { return WriteSubtitleLists(tracks_, rate, failures_); }

  static std::string Read(const fs::path& file) {
    // The file is read in binary mode so the "\r\n" line ends reach the exact comparisons
    // untouched.
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  // The lines after the 14 header lines; an entry line by its number only.
  static std::vector<std::string> Body(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t at = 0;
    // Lines are split on "\r\n" only. Text after the last "\r\n" is dropped, which is harmless
    // because every written line ends in one.
    for (std::size_t end; (end = text.find("\r\n", at)) != std::string::npos; at = end + 2) {
      lines.push_back(text.substr(at, end - at));
    }
    // The 14 header lines are st_format through the second "#" rule. std::min keeps a shorter text
    // from erasing past its end.
    lines.erase(lines.begin(), lines.begin() + std::min<std::size_t>(14, lines.size()));
    for (std::string& line : lines) {
      // Entry lines start with a digit and are cut to their four-digit number. "Color" and
      // "Contrast" lines start with a letter and stay whole.
      if (!line.empty() && std::isdigit(static_cast<unsigned char>(line[0]))) {
        line.resize(4);
      }
    }
    return lines;
  }

  // scratch_ must stay declared before folder_, because folder_'s initializer reads
  // scratch_.path() and members are initialized in declaration order.
  testing::ScratchFolder scratch_;
  fs::path folder_ = scratch_.path() / "t01_v002c001";
  TrackList tracks_;
  testing::RecordingLog log_;
  // failures_ writes to log_, which is declared just before it.
  OutputFailures failures_{log_};
};

// The end time is the last frame shown, start plus duration less one frame. At 25 fps, 10;00 plus
// 2 seconds ends at 11;24, and a one-frame unit at 13;05 ends at 13;05. PAL puts ';' before the
// frames.
TEST_F(SubtitleListsTest, WritesTheWholeListOfAPalStream) {
  AddUnits(AddTrack(), 0x2B,
           {{Tc(0, 0, 10, 0), Tc(0, 0, 2, 0)}, {Tc(0, 0, 13, 5), Tc(0, 0, 0, 1)}});
  ASSERT_TRUE(Write());
  const std::string expected =
      "st_format       2\r\n"
      "Display_Start   non_forced\r\n"
      "TV_Type         PAL\r\n"
      "Pixel_Area      (2 574)\r\n"
      "Display_Area    (0 2 719 574)\r\n"
      "PA              (0 0 0 - - - )\r\n"
      "E1              (255 0 0 - - - )\r\n"
      "E2              (0 0 255 - - - )\r\n"
      "BG              (255 255 255 - - - )\r\n"
      "SubTitle        002B\r\n"
      "Directory       " +
      folder_.string() + kNativeSeparator +
      "\r\n"
      "#############################################################\r\n"
      "SP_NUMBER     START        END       FILE_NAME\r\n"
      "#############################################################\r\n"
      "Color      (1 2 3 4)\r\n"
      "Contrast   (15 15 15 0)\r\n"
      "0001       00:00:10;00  00:00:11;24  t01_v002c001_2B_0001.bmp\r\n"
      "0002       00:00:13;05  00:00:13;05  t01_v002c001_2B_0002.bmp\r\n";
  EXPECT_EQ(Read(ListOf(0x2B)), expected);
  EXPECT_FALSE(failures_.Any());
}

// At 29.97 the frames follow ':'. Start 10:00 plus 2 seconds ends on frame 29, at 00:00:11:29.
TEST_F(SubtitleListsTest, AnNtscListHasItsOwnAreasAndColonsBeforeTheFrames) {
  AddUnits(AddTrack(), 0x20, {{Tc(0, 0, 10, 0), Tc(0, 0, 2, 0)}}, 0);
  ASSERT_TRUE(Write(29.97));
  const std::string text = Read(ListOf(0x20));
  EXPECT_NE(text.find("TV_Type         NTSC\r\n"), std::string::npos);
  EXPECT_NE(text.find("Pixel_Area      (2 479)\r\n"), std::string::npos);
  EXPECT_NE(text.find("Display_Area    (0 2 719 479)\r\n"), std::string::npos);
  EXPECT_NE(text.find("0001       00:00:10:00  00:00:11:29  t01_v002c001_20_0001.bmp\r\n"),
            std::string::npos);
}

struct LinesCase {
  const char* what;
  std::vector<Unit> units;
  std::vector<std::string> body;
};

// gtest prints each parameter by its description rather than as raw bytes.
void PrintTo(const LinesCase& c, std::ostream* out) {
  *out << c.what;
}

class SubtitleListLines : public SubtitleListsTest,
                          public ::testing::WithParamInterface<LinesCase> {};

// The body shows Color and Contrast lines before the first entry, and again only before an entry
// whose values differ from the one before it.
TEST_P(SubtitleListLines, NameColoursAndContrastsWhereTheyChange) {
  AddUnits(AddTrack(), 0x21, GetParam().units);
  ASSERT_TRUE(Write());
  EXPECT_EQ(Body(Read(ListOf(0x21))), GetParam().body) << GetParam().what;
}

constexpr TTimeCode kSecond = Tc(0, 0, 1, 0);

INSTANTIATE_TEST_SUITE_P(
    Cases, SubtitleListLines,
    ::testing::Values(
        LinesCase{"colours and contrasts that never change are named once",
                  {{Tc(0, 0, 1, 0), kSecond}, {Tc(0, 0, 3, 0), kSecond}, {Tc(0, 0, 5, 0), kSecond}},
                  {"Color      (1 2 3 4)", "Contrast   (15 15 15 0)", "0001", "0002", "0003"}},
        LinesCase{"a change of contrasts alone",
                  {{Tc(0, 0, 1, 0), kSecond},
                   {Tc(0, 0, 3, 0), kSecond},
                   {Tc(0, 0, 5, 0), kSecond, kColours, {67, 33, 0, 7}}},
                  {"Color      (1 2 3 4)", "Contrast   (15 15 15 0)", "0001", "0002",
                   "Contrast   (10 5 0 1)", "0003"}},
        LinesCase{"colours that change and change back",
                  {{Tc(0, 0, 1, 0), kSecond},
                   {Tc(0, 0, 3, 0), kSecond, {5, 6, 7, 8}},
                   {Tc(0, 0, 5, 0), kSecond}},
                  {"Color      (1 2 3 4)", "Contrast   (15 15 15 0)", "0001",
                   "Color      (5 6 7 8)", "0002", "Color      (1 2 3 4)", "0003"}}));

// Entry 2 has no item and is left out. The third entry is numbered 0002 but keeps its own bitmap
// name _0003 and its times, 05;00 to 05;24.
TEST_F(SubtitleListsTest, LeavesOutEntriesWithoutAnItemAndNumbersTheRest) {
  AddUnits(AddTrack(), 0x21,
           {{Tc(0, 0, 1, 0), kSecond}, {Tc(0, 0, 3, 0), kSecond}, {Tc(0, 0, 5, 0), kSecond}}, 1,
           {2});
  ASSERT_TRUE(Write());
  const std::string text = Read(ListOf(0x21));
  EXPECT_EQ(Body(text), (std::vector<std::string>{"Color      (1 2 3 4)", "Contrast   (15 15 15 0)",
                                                  "0001", "0002"}));
  EXPECT_NE(text.find("0002       00:00:05;00  00:00:05;24  t01_v002c001_21_0003.bmp"),
            std::string::npos);
}

// Stream 0x20 has no item for its first entry, the menu track is not a title, and no bitmaps exist
// on disk, so the folder holds only the list for 0x22.
TEST_F(SubtitleListsTest, OnlyTitleStreamsWithAFirstItemGetAList) {
  Track& title = AddTrack();
  AddUnits(title, 0x20, {{Tc(0, 0, 1, 0), kSecond}, {Tc(0, 0, 3, 0), kSecond}}, 1, {1});
  AddUnits(title, 0x22, {{Tc(0, 0, 1, 0), kSecond}});
  AddUnits(AddTrack(VobDomain::Menus), 0x23, {{Tc(0, 0, 1, 0), kSecond}});
  ASSERT_TRUE(Write());
  std::vector<std::string> written;
  for (const auto& file : fs::directory_iterator(folder_)) {
    written.push_back(file.path().filename().string());
  }
  EXPECT_EQ(written, std::vector<std::string>{"t01_v002c001_22.sst"});
}

// A folder at the list's path makes creating the list fail. Write returns false, records that one
// path, logs one warning in red, and still writes the list for 0x21.
TEST_F(SubtitleListsTest, AListThatCannotBeCreatedIsReportedAndTheOthersWritten) {
  Track& title = AddTrack();
  AddUnits(title, 0x20, {{Tc(0, 0, 1, 0), kSecond}});
  AddUnits(title, 0x21, {{Tc(0, 0, 1, 0), kSecond}});
  fs::create_directory(ListOf(0x20));  // a folder where the list should go
  EXPECT_FALSE(Write());
  EXPECT_EQ(failures_.Files(), std::vector<fs::path>{ListOf(0x20)});
  ASSERT_EQ(log_.Warnings().size(), 1u);
  EXPECT_EQ(log_.lines[0].colour, colours::kRed);
  EXPECT_TRUE(fs::is_regular_file(ListOf(0x21)));
}

}  // namespace
}  // namespace tarvella

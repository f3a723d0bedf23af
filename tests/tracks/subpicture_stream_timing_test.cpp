// SPDX-License-Identifier: GPL-2.0-or-later
#include "tracks/subpicture_stream_timing.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "ifo/recording_log.h"

namespace tarvella {
namespace {

// Narrows each part to a byte, in hours, minutes, seconds, frames order. The tests keep every part
// within its range.
constexpr TTimeCode Tc(int h, int m, int s, int f) {
  return {static_cast<std::uint8_t>(h), static_cast<std::uint8_t>(m), static_cast<std::uint8_t>(s),
          static_cast<std::uint8_t>(f)};
}

// The rate is passed to the code under test. The NTSC case shows 29.97 counting 30 frames a second
// in time codes.
constexpr double kPal = 25.0;
constexpr double kNtsc = 29.97;

// A unit as the demultiplexer entered it: its start within the track and
// how long its stop command shows it (zero: it has none).
struct UnitIn {
  const char* name;
  TTimeCode start;
  TTimeCode shown;
  // An entry marked true is put at its track's start rather than moved by the track's start.
  bool startMode = false;
};

struct EntryOut {
  TTimeCode start;
  TTimeCode duration;

  friend bool operator==(const EntryOut&, const EntryOut&) = default;
};

// Lets googletest print mismatched entries as h:m:s:f for the start and the duration.
std::ostream& operator<<(std::ostream& out, const EntryOut& entry) {
  const auto text = [](TTimeCode t) {
    return std::to_string(t.Hours) + ":" + std::to_string(t.Minutes) + ":" +
           std::to_string(t.Seconds) + ":" + std::to_string(t.Frames);
  };
  return out << "{" << text(entry.start) << " for " << text(entry.duration) << "}";
}

// One title track with one subpicture stream of `units`, each with its item.
class StreamTimingTest : public ::testing::Test {
 protected:
  // Each entry is linked to its item by name. The item's endTime and the entry's duration both
  // start as the shown time. Every unit goes to sub-stream 0x21 of a title track.
  void Build(const std::vector<UnitIn>& units) {
    track_.domain = VobDomain::Titles;
    TrackSubpictureStream& stream = track_.SubpictureStreamOf(0x21);
    for (const UnitIn& unit : units) {
      TSubPictureItem item;
      item.name = unit.name;
      item.endTime = unit.shown;
      items_.Add(item);
      SubpictureTrackEntry entry;
      entry.name = unit.name;
      entry.startTime = unit.start;
      entry.duration = unit.shown;
      entry.startMode = unit.startMode;
      stream.entries.push_back(entry);
    }
  }

  // Runs the correction once and returns the start and duration of every sub-stream 0x21 entry in
  // stored order. The items are changed in place and are read back through Item.
  std::vector<EntryOut> Correct(const TrackTiming& timing, double rate) {
    CorrectStreamTiming(track_, items_, timing, rate, log_);
    std::vector<EntryOut> out;
    for (const SubpictureTrackEntry& entry : Entries()) {
      out.push_back({entry.startTime, entry.duration});
    }
    return out;
  }

  const std::vector<SubpictureTrackEntry>& Entries() {
    return track_.SubpictureStreamOf(0x21).entries;
  }
  // The name must be one that Build added, since the found pointer is dereferenced as it is.
  const TSubPictureItem& Item(const char* name) { return *items_.FindByName(name); }

  Track track_;
  SubpictureItemList items_;
  // Collects every line the correction logs, for the warning and colour checks.
  testing::RecordingLog log_;
};

struct TimingCase {
  const char* what;
  std::vector<UnitIn> units;
  TrackTiming timing;
  double rate;
  std::vector<EntryOut> expected;
  std::vector<std::string> warnings;
};

// googletest prints a case by its description alone.
void PrintTo(const TimingCase& c, std::ostream* out) {
  *out << c.what;
}

class StreamTimingCases : public StreamTimingTest,
                          public ::testing::WithParamInterface<TimingCase> {};

// Every logged line must be red, not only the warnings.
TEST_P(StreamTimingCases, GivesEveryEntryItsStartAndDuration) {
  const TimingCase& c = GetParam();
  Build(c.units);
  EXPECT_EQ(Correct(c.timing, c.rate), c.expected) << c.what;
  EXPECT_EQ(log_.Warnings(), c.warnings) << c.what;
  for (const auto& line : log_.lines) {
    EXPECT_EQ(line.colour, colours::kRed) << line.text;
  }
}

// A track from zero to one minute, so entries are not shifted.
const TrackTiming kFromZeroToOneMinute{Tc(0, 0, 0, 0), Tc(0, 1, 0, 0)};

// Durations count the last frame too: b's two-second stop becomes 2:01 at 25 frames a second, and
// a from 10 s to the one-minute end gets 50:01. In the shifted track, a's start goes to 1:00:10,
// yet its 7:20 runs from its moved start 1:03:10 to b's 0:10:20 + 1:00:10 = 1:11:05. At 29.97, the
// gap from 10:28 to 11:01 is 3 frames. Units with equal starts give a two frames and push b one
// frame on.
INSTANTIATE_TEST_SUITE_P(
    Cases, StreamTimingCases,
    ::testing::Values(
        TimingCase{"a unit without a stop is shown until the next starts; one with a stop a "
                   "frame longer",
                   {{"a", Tc(0, 0, 10, 0), {}}, {"b", Tc(0, 0, 15, 0), Tc(0, 0, 2, 0)}},
                   kFromZeroToOneMinute,
                   kPal,
                   {{Tc(0, 0, 10, 0), Tc(0, 0, 5, 0)}, {Tc(0, 0, 15, 0), Tc(0, 0, 2, 1)}},
                   {}},
        TimingCase{"the last unit without a stop is shown through the track's end",
                   {{"a", Tc(0, 0, 10, 0), {}}},
                   kFromZeroToOneMinute,
                   kPal,
                   {{Tc(0, 0, 10, 0), Tc(0, 0, 50, 1)}},
                   {}},
        TimingCase{"entries move by the track's start; one starting with its track is put there",
                   {{"a", Tc(0, 0, 3, 0), {}, true}, {"b", Tc(0, 0, 10, 20), Tc(0, 0, 1, 0)}},
                   {Tc(0, 1, 0, 10), Tc(0, 2, 0, 0)},
                   kPal,
                   {{Tc(0, 1, 0, 10), Tc(0, 0, 7, 20)}, {Tc(0, 1, 11, 5), Tc(0, 0, 1, 1)}},
                   {}},
        TimingCase{"an NTSC time code counts 30 frames a second",
                   {{"a", Tc(0, 0, 10, 28), {}}, {"b", Tc(0, 0, 11, 1), Tc(0, 0, 1, 29)}},
                   kFromZeroToOneMinute,
                   kNtsc,
                   {{Tc(0, 0, 10, 28), Tc(0, 0, 0, 3)}, {Tc(0, 0, 11, 1), Tc(0, 0, 2, 0)}},
                   {}},
        TimingCase{"a next unit that starts earlier leaves one frame, not hours",
                   {{"a", Tc(0, 0, 15, 0), {}}, {"b", Tc(0, 0, 10, 0), Tc(0, 0, 1, 0)}},
                   kFromZeroToOneMinute,
                   kPal,
                   {{Tc(0, 0, 15, 0), Tc(0, 0, 0, 1)}, {Tc(0, 0, 10, 0), Tc(0, 0, 1, 1)}},
                   {}},
        TimingCase{"a last unit past the track's end is shown for one frame",
                   {{"a", Tc(0, 1, 30, 0), {}}},
                   kFromZeroToOneMinute,
                   kPal,
                   {{Tc(0, 1, 30, 0), Tc(0, 0, 0, 1)}},
                   {}},
        TimingCase{"two units at one start: the first two frames, the second a frame later",
                   {{"a", Tc(0, 0, 10, 0), Tc(0, 0, 2, 0)}, {"b", Tc(0, 0, 10, 0), Tc(0, 0, 2, 0)}},
                   kFromZeroToOneMinute,
                   kPal,
                   {{Tc(0, 0, 10, 0), Tc(0, 0, 0, 2)}, {Tc(0, 0, 10, 1), Tc(0, 0, 2, 1)}},
                   {"Correction: Subpictures have the same Start Time: a, b"}},
        TimingCase{"a unit running into the next ends on the next one's start",
                   {{"a", Tc(0, 0, 10, 0), Tc(0, 0, 5, 0)}, {"b", Tc(0, 0, 12, 0), {}}},
                   kFromZeroToOneMinute,
                   kPal,
                   {{Tc(0, 0, 10, 0), Tc(0, 0, 2, 1)}, {Tc(0, 0, 12, 0), Tc(0, 0, 48, 1)}},
                   {"Correction: Subpictures duration has intersection: a, b"}},
        TimingCase{
            "one start reached by two start modes is cut, not separated",
            {{"a", Tc(0, 0, 0, 0), Tc(0, 0, 2, 0), true}, {"b", Tc(0, 0, 0, 0), Tc(0, 0, 2, 0)}},
            {Tc(0, 0, 10, 0), Tc(0, 1, 0, 0)},
            kPal,
            {{Tc(0, 0, 10, 0), Tc(0, 0, 0, 1)}, {Tc(0, 0, 10, 0), Tc(0, 0, 2, 1)}},
            {"Correction: Subpictures duration has intersection: a, b"}},
        TimingCase{"a unit ending before the next starts is left as it is",
                   {{"a", Tc(0, 0, 10, 0), Tc(0, 0, 1, 0)}, {"b", Tc(0, 0, 12, 0), Tc(0, 0, 1, 0)}},
                   kFromZeroToOneMinute,
                   kPal,
                   {{Tc(0, 0, 10, 0), Tc(0, 0, 1, 1)}, {Tc(0, 0, 12, 0), Tc(0, 0, 1, 1)}},
                   {}}));

// displayStop is set only on the item whose unit had a stop command. A unit shown until the next
// one keeps it false.
TEST_F(StreamTimingTest, OnlyAUnitWithAStopWritesIt) {
  Build({{"a", Tc(0, 0, 10, 0), {}}, {"b", Tc(0, 0, 15, 0), Tc(0, 0, 2, 0)}});
  Correct(kFromZeroToOneMinute, kPal);
  EXPECT_FALSE(Item("a").displayStop);
  EXPECT_TRUE(Item("b").displayStop);
}

// With equal starts, a's item data spans frames 0 to 1, matching its two-frame entry. b's item
// ends two frames earlier: 2:00 less two frames at 25 fps is 1:23.
TEST_F(StreamTimingTest, SameStartShortensTheItemsToo) {
  Build({{"a", Tc(0, 0, 10, 0), Tc(0, 0, 2, 0)}, {"b", Tc(0, 0, 10, 0), Tc(0, 0, 2, 0)}});
  Correct(kFromZeroToOneMinute, kPal);
  EXPECT_EQ(Item("a").dataStartTime, Tc(0, 0, 0, 0));
  EXPECT_EQ(Item("a").dataEndTime, Tc(0, 0, 0, 1));
  EXPECT_EQ(Item("b").endTime, Tc(0, 0, 1, 23));
}

// Shortening a stop time of less than two frames would wrap to 00:59:59.
TEST_F(StreamTimingTest, SameStartKeepsTheSecondItemAtLeastOneFrame) {
  // Stops of 0, 1 and 2 frames would reach zero or below after losing two frames, so each one ends
  // at one frame instead.
  for (const TTimeCode shown : {Tc(0, 0, 0, 0), Tc(0, 0, 0, 1), Tc(0, 0, 0, 2)}) {
    SCOPED_TRACE(shown.Frames);
    items_.Clear();
    track_ = {};
    Build({{"a", Tc(0, 0, 10, 0), {}}, {"b", Tc(0, 0, 10, 0), shown}});
    Correct(kFromZeroToOneMinute, kPal);
    EXPECT_EQ(Item("b").endTime, Tc(0, 0, 0, 1));
  }
}

// a's entry is cut to 2:01 to reach b's start at 12 s, and its item ends one frame before that, at
// 2:00.
TEST_F(StreamTimingTest, OverlapEndsTheItemAFrameBeforeItsNewDuration) {
  Build({{"a", Tc(0, 0, 10, 0), Tc(0, 0, 5, 0)}, {"b", Tc(0, 0, 12, 0), {}}});
  Correct(kFromZeroToOneMinute, kPal);
  EXPECT_EQ(Item("a").endTime, Tc(0, 0, 2, 0));
}

// The cut-down duration of one frame has no frame left to end before.
TEST_F(StreamTimingTest, OverlapAtOneFrameKeepsTheItemEndAtOneFrame) {
  Build({{"a", Tc(0, 0, 0, 0), Tc(0, 0, 2, 0), true}, {"b", Tc(0, 0, 0, 0), {}}});
  Correct({Tc(0, 0, 10, 0), Tc(0, 1, 0, 0)}, kPal);
  EXPECT_EQ(Item("a").endTime, Tc(0, 0, 0, 1));
}

// Entries that name no item are still timed and warned about. Asking for sub-stream 0x22 leaves
// three streams with the first one empty, and the duplicate start moves the second orphan one
// frame on, to 1:01.
TEST_F(StreamTimingTest, PlaceholderStreamsAndEntriesWithoutItemsAreBorne) {
  track_.domain = VobDomain::Titles;
  TrackSubpictureStream& stream = track_.SubpictureStreamOf(0x22);
  SubpictureTrackEntry orphan;
  orphan.name = "gone";
  orphan.startTime = Tc(0, 0, 1, 0);
  orphan.duration = Tc(0, 0, 1, 0);
  stream.entries = {orphan, orphan};
  CorrectStreamTiming(track_, items_, kFromZeroToOneMinute, kPal, log_);
  ASSERT_EQ(track_.subpictureStreams.size(), 3u);
  EXPECT_TRUE(track_.subpictureStreams[0].entries.empty());
  EXPECT_EQ(stream.entries[1].startTime, Tc(0, 0, 1, 1));
  EXPECT_EQ(log_.Warnings(), std::vector<std::string>{
                                 "Correction: Subpictures have the same Start Time: gone, gone"});
}

// The last frame shown is the start plus the duration less one frame: 10 s + 2 s − 1 frame is
// 11:24 at 25 fps and 11:29 at 30. A zero duration stays on the start.
TEST(SubpictureEntryLastFrame, IsStartAndDurationLessOneFrameNeverBeforeTheStart) {
  SubpictureTrackEntry entry;
  entry.startTime = Tc(0, 0, 10, 0);
  entry.duration = Tc(0, 0, 2, 0);
  EXPECT_EQ(SubpictureEntryLastFrame(entry, kPal), Tc(0, 0, 11, 24));
  EXPECT_EQ(SubpictureEntryLastFrame(entry, kNtsc), Tc(0, 0, 11, 29));
  entry.duration = {};
  EXPECT_EQ(SubpictureEntryLastFrame(entry, kPal), Tc(0, 0, 10, 0));
}

}  // namespace
}  // namespace tarvella

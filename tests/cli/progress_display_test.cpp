// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/cli/progress_display.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "app/cli/terminal_host.h"

namespace tarvella {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// One rendering: state and elapsed time go in, the line must match exactly at the given width; the
// bar is 20 cells and its fixed part takes 53 columns.
struct LineCase {
  const char* what;
  ProgressState state;
  std::chrono::milliseconds elapsed;
  std::size_t columns;
  const char* line;
};

void PrintTo(const LineCase& test, std::ostream* out) {
  *out << test.what;
}

class ProgressLineTest : public ::testing::TestWithParam<LineCase> {};

// Quarter run: 30 s for 25% leaves 30 * 75 / 25 = 90 s, printed 1:30, with 5 of the 20 cells
// filled. 3723 s prints as 1:02:03 once past an hour. 150 of 100 clamps to a full bar and 0:00
// left.
TEST_P(ProgressLineTest, ShowsTheRunFileAndTimes) {
  EXPECT_EQ(ProgressLineText(GetParam().state, GetParam().elapsed, GetParam().columns),
            GetParam().line)
      << GetParam().what;
}

// At 60 columns "  Open" brings the line to 59 and " V" would pass 60; at 57 columns "  M" reaches
// 56, and the two bytes of "ü" would take it to 58.
INSTANTIATE_TEST_SUITE_P(
    States, ProgressLineTest,
    ::testing::Values(
        LineCase{"nothing reported yet",
                 {},
                 0ms,
                 80,
                 "[--------------------]   0%  0:00 elapsed  --:-- left"},
        LineCase{"a quarter of the run in 30 s leaves 90 s",
                 {"Open VOB file: VTS_01_1.VOB", 50, 200, 25, 100},
                 30s,
                 100,
                 "[#####---------------]  25%  0:30 elapsed  1:30 left  Open VOB file: "
                 "VTS_01_1.VOB 25%"},
        LineCase{"the end of a long run",
                 {"", 7, 7, 100, 100},
                 3723s,
                 80,
                 "[####################] 100%  1:02:03 elapsed  0:00 left"},
        // The scanner moves only the current bar: no estimate from it, it
        // starts again with every file.
        LineCase{"only the current bar moves",
                 {"Scanning VOB file: VTS_01_1.VOB", 50, 100, 0, 0},
                 5s,
                 100,
                 "[##########----------]  50%  0:05 elapsed  --:-- left  Scanning VOB file: "
                 "VTS_01_1.VOB"},
        LineCase{"a position past its maximum",
                 {"", 0, 0, 150, 100},
                 1s,
                 80,
                 "[####################] 100%  0:01 elapsed  0:00 left"},
        LineCase{"a narrow terminal cuts the file name",
                 {"Open VOB file: VTS_01_1.VOB", 0, 0, 0, 0},
                 0ms,
                 60,
                 "[--------------------]   0%  0:00 elapsed  --:-- left  Open"},
        // A cut inside "ü" (two bytes) would leave half a character.
        LineCase{"a cut never splits a character",
                 {"M\xC3\xBC", 0, 0, 0, 0},
                 0ms,
                 57,
                 "[--------------------]   0%  0:00 elapsed  --:-- left  M"},
        LineCase{"line ends in a name stay on the line",
                 {"a\nb\rc", 0, 0, 0, 0},
                 0ms,
                 80,
                 "[--------------------]   0%  0:00 elapsed  --:-- left  a b c"}));

// A clock the test moves by hand.
struct ManualClock {
  Clock::time_point now{};
  // The returned function reads now through this, so the ManualClock must outlive the display that
  // holds it.
  ProgressDisplay::Clock Function() {
    return [this] { return now; };
  }
};

// A fixed terminal width for the display's Columns function.
ProgressDisplay::Columns Width(std::size_t columns) {
  return [columns] { return columns; };
}

std::size_t Count(const std::string& text, std::string_view part) {
  std::size_t count = 0;
  // Restarts one byte after each match, so overlapping matches count too; here it counts the '\r'
  // that begins each redraw.
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
    ++count;
  }
  return count;
}

// Off a terminal no progress line or escape code is written, PrintAbove passes its text through
// unchanged, and the state is still tracked, as total 10 shows.
TEST(ProgressDisplayTest, OffATerminalDrawsNothingAndPrintsPlainly) {
  std::ostringstream out;
  ManualClock clock;
  ProgressDisplay display(out, /*terminal=*/false, clock.Function(), Width(80));
  display.SetFile("Open VOB file: VTS_01_1.VOB");
  display.SetProgress(ProgressBar::Total, 10, 100);
  clock.now += 1s;
  display.Tick();
  display.PrintAbove("I   10:00:00   Starting ...\n");
  display.Finish();
  EXPECT_EQ(out.str(), "I   10:00:00   Starting ...\n");
  EXPECT_EQ(display.State().total, 10);
}

// 50 of 1000 is 5%, one cell; only the current bar moved, so there is no estimate, and "\x1b[K"
// erases what an earlier, longer line left to the right.
TEST(ProgressDisplayTest, RedrawsAtMostEveryHundredMilliseconds) {
  std::ostringstream out;
  ManualClock clock;
  ProgressDisplay display(out, /*terminal=*/true, clock.Function(), Width(80));
  for (int pack = 1; pack <= 50; ++pack) {
    clock.now += 1ms;
    display.SetProgress(ProgressBar::Current, pack, 1000);
  }
  EXPECT_EQ(Count(out.str(), "\r"), 1u) << "the first figure is drawn at once, then 49 ms pass";
  clock.now += 60ms;  // 110 ms after the first draw
  display.Tick();
  EXPECT_EQ(Count(out.str(), "\r"), 2u);
  EXPECT_TRUE(out.str().ends_with("  5%  0:00 elapsed  --:-- left\x1b[K")) << out.str();
}

// The first draw is cleared from the stream; PrintAbove then returns to column 0, erases the whole
// line ("\x1b[2K"), writes the log line and redraws; 50% reached in 0 s gives 0:00 left.
TEST(ProgressDisplayTest, PrintsLogLinesAboveTheLineAndRedrawsIt) {
  std::ostringstream out;
  ManualClock clock;
  ProgressDisplay display(out, /*terminal=*/true, clock.Function(), Width(80));
  display.SetProgress(ProgressBar::Total, 50, 100);
  out.str("");
  display.PrintAbove("W   10:00:00   Delete previous project folder.\n");
  EXPECT_EQ(out.str(),
            "\r\x1b[2KW   10:00:00   Delete previous project folder.\n"
            "\r[##########----------]  50%  0:00 elapsed  0:00 left\x1b[K");
}

// After Finish, later progress draws nothing, PrintAbove writes plainly and a second Finish adds
// no erase sequence.
TEST(ProgressDisplayTest, FinishTakesTheLineAwayForGood) {
  std::ostringstream out;
  ManualClock clock;
  ProgressDisplay display(out, /*terminal=*/true, clock.Function(), Width(80));
  display.SetProgress(ProgressBar::Total, 1, 2);
  display.Finish();
  out.str("");
  clock.now += 1s;
  display.SetProgress(ProgressBar::Total, 2, 2);
  display.PrintAbove("done\n");
  display.Finish();
  EXPECT_EQ(out.str(), "done\n");
}

TEST(ProgressDisplayTest, AFinishBeforeAnyDrawWritesNothing) {
  std::ostringstream out;
  // Built without a clock or width function; no progress is set, so nothing has been drawn to
  // erase.
  ProgressDisplay display(out, /*terminal=*/true);
  display.Finish();
  EXPECT_EQ(out.str(), "");
}

// The first log line is written plainly because no progress line exists yet, and "I" is added in
// front of the Info text; later log lines erase and redraw the line; status 0 appears after the
// bar, status 1 does not, and EndProgress leaves only the erase sequence.
TEST(TerminalHostProgressTest, StatusPanelZeroIsTheFileAndLogLinesGoAbove) {
  std::ostringstream out;
  ManualClock clock;
  TerminalHost host(
      out, {.progress = true, .terminal = true, .clock = clock.Function(), .columns = Width(100)});
  // Opening a disc sets the status but moves no bar: no line yet.
  host.SetStatus(0, "Load IFO File: VIDEO_TS.IFO");
  host.ShowLogLine(
      {LogCategory::Info, "  10:00:00   DVD Opened Ok. 1 VTS loaded.", colours::kDarkBlue});
  host.SetStatus(0, "Open VOB file: VTS_01_1.VOB");
  host.SetStatus(1, "VOB ID: 1");
  host.SetProgress(ProgressBar::Total, 30, 100);
  host.ShowLogLine({LogCategory::Info, "  10:00:00   Finish Demuxing.", colours::kGreen});
  host.EndProgress();
  EXPECT_EQ(out.str(),
            "I   10:00:00   DVD Opened Ok. 1 VTS loaded.\n"
            "\r[######--------------]  30%  0:00 elapsed  0:00 left  Open VOB file: "
            "VTS_01_1.VOB\x1b[K"
            "\r\x1b[2KI   10:00:00   Finish Demuxing.\n"
            "\r[######--------------]  30%  0:00 elapsed  0:00 left  Open VOB file: "
            "VTS_01_1.VOB\x1b[K"
            "\r\x1b[2K");
}

// info and scan keep their plain output: no progress line unless asked for.
TEST(TerminalHostProgressTest, WithoutTheProgressOptionBarsShowNothing) {
  std::ostringstream out;
  // progress is left false, so neither SetStatus, SetProgress nor Pump writes anything, even on a
  // terminal.
  TerminalHost host(out, {.terminal = true});
  host.SetStatus(0, "Scanning VOB file: VTS_01_1.VOB");
  host.SetProgress(ProgressBar::Current, 10, 100);
  host.Pump();
  EXPECT_EQ(out.str(), "");
}

TEST(TerminalHostInterruptTest, PumpTurnsTheInterruptIntoOneAbort) {
  std::ostringstream out;
  TerminalHost host(out, {});
  bool requested = false;
  int aborts = 0;
  // The first function is polled by Pump and the second is the abort; the abort runs once, on the
  // first Pump that sees the request, and later Pumps with the request still set neither abort
  // again nor print again.
  host.WatchInterrupt([&] { return requested; }, [&] { ++aborts; });
  host.Pump();
  EXPECT_EQ(aborts, 0);
  requested = true;
  host.Pump();
  host.Pump();
  EXPECT_EQ(aborts, 1);
  EXPECT_EQ(out.str(),
            "Interrupted: stopping after the current step (Ctrl+C again ends at once).\n");
}

}  // namespace
}  // namespace tarvella

// SPDX-License-Identifier: GPL-2.0-or-later
#include "engine/log_model.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "support/recording_host.h"

namespace tarvella {
namespace {

namespace fs = std::filesystem;

// Tests LogModel, which keeps a list of timestamped, coloured log lines, shows them through the
// host and writes them to the project's Tarvella.log. The LogModelTest fixture gives each test its
// own temporary folder and a LogContext whose lambdas read the fixture's fields at every call. A
// test can therefore change auto-save, project folder, abort state or clock between calls, and the
// model sees the change at once. Lines go in through LogMessage or AddReloadedLine and come out
// through Lines(), the RecordingHost, the auto-saved file, SaveAs, SaveLog, Open and the copy, cut
// and count calls. Files hold one line per message: a category letter, the caption and CRLF.
std::string ReadFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A fresh folder of its own, so that test runs in parallel do not meet.
fs::path NewTempFolder() {
  std::random_device random;
  // create_directory returns false when the name already exists, so the loop draws another number
  // until it makes a folder no other run uses.
  for (;;) {
    const fs::path folder =
        fs::temp_directory_path() / ("tarvella_log_test_" + std::to_string(random()));
    if (fs::create_directory(folder)) {
      return folder;
    }
  }
}

void WriteFile(const fs::path& file, std::string_view text) {
  // Binary mode keeps the CRLF line ends exactly as given, on every platform.
  std::ofstream out(file, std::ios::binary);
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

// A log model wired to run state the test controls, a fixed clock and a fresh
// project folder.
class LogModelTest : public ::testing::Test {
 protected:
  // root and project_folder are initialized in member order before this body runs, so the project
  // folder is created inside the new temporary folder.
  LogModelTest() { fs::create_directories(project_folder); }

  // Removes the whole temporary folder, whatever a test left or spoiled in it.
  ~LogModelTest() override { fs::remove_all(root); }

  // The lambdas capture this, so each call reads the field's value at that moment, not its value
  // at construction.
  LogContext Context() {
    return {[this] { return auto_save_log; }, [this] { return project_folder; },
            [this] { return aborted; }, [this] { return now; }};
  }

  fs::path ProjectLog() const { return project_folder / "Tarvella.log"; }

  const fs::path root = NewTempFolder();
  fs::path project_folder = root / "Project";
  testing::RecordingHost host;
  int auto_save_log = 0;
  bool aborted = false;
  // A fixed clock: every line logged in a test carries the stamp 09:05:07.
  TimeOfDay now{9, 5, 7};
  // Last in member order, so the host and every field the context reads exist before the model is
  // built.
  LogModel log{host, Context()};
};

// The caption is two spaces, the zero-padded time and three spaces before the text, so 9, 5, 7
// gives "  09:05:07   ". A message logged without a colour is black.
TEST_F(LogModelTest, ReportedLineCarriesTimeStampColourAndCategory) {
  log.LogMessage(LogCategory::Warning, "Scenarist loader not found.", colours::kRed);
  log.LogMessage(LogCategory::Info, "Starting ...");

  ASSERT_EQ(log.Lines().size(), 2u);
  EXPECT_EQ(log.Lines()[0].caption, "  09:05:07   Scenarist loader not found.");
  EXPECT_EQ(log.Lines()[0].category, LogCategory::Warning);
  EXPECT_EQ(log.Lines()[0].colour, colours::kRed);
  EXPECT_EQ(log.Lines()[1].colour, colours::kBlack);
  EXPECT_EQ(host.LogCaptions(),
            (std::vector<std::string>{"  09:05:07   Scenarist loader not found.",
                                      "  09:05:07   Starting ..."}));
}

// Each added line sits between two pumps of the host.
TEST_F(LogModelTest, PumpsBeforeAndAfterAddingALine) {
  log.LogMessage(LogCategory::Info, "Demuxing...");
  EXPECT_EQ(host.calls, (std::vector<std::string>{"Pump", "ShowLogLine", "Pump"}));
}

TEST_F(LogModelTest, AfterCancelOnlyRedLinesAppearButTheFileGetsEveryLine) {
  // AutoSaveLog 2 writes each line to the project log as it is logged.
  auto_save_log = 2;
  // Cancel is handled in the pump before the first line is added.
  host.on_pump = [this] { aborted = true; };

  const std::vector<Colour> colours_in_use = {colours::kBlack, colours::kDarkBlue, colours::kGreen,
                                              colours::kRed, colours::kBlue};
  // Five lines in five colours are logged after the abort: only the red one is listed and shown,
  // but the file receives all five as Info lines.
  for (const Colour colour : colours_in_use) {
    log.LogMessage(LogCategory::Info, "line", colour);
  }

  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_EQ(log.Lines()[0].colour, colours::kRed);
  ASSERT_EQ(host.log_lines.size(), 1u);
  EXPECT_EQ(host.log_lines[0].colour, colours::kRed);
  std::string expected;
  // Five identical Info lines, one per colour logged.
  for (std::size_t count = 0; count < colours_in_use.size(); ++count) {
    expected += "I   09:05:07   line\r\n";
  }
  EXPECT_EQ(ReadFile(ProjectLog()), expected);
}

struct LineByLineCase {
  LogCategory category;
  const char* expected;
};

class LineByLineFormatTest : public LogModelTest,
                             public ::testing::WithParamInterface<LineByLineCase> {};

// The earlier line stays and the new one is appended after it: its letter, or no letter for Plain,
// then the caption and CRLF.
TEST_P(LineByLineFormatTest, AppendsOneLinePerMessageToTheProjectLog) {
  auto_save_log = 2;
  WriteFile(ProjectLog(), "I   08:00:00   earlier run\r\n");

  log.LogMessage(GetParam().category, "Finish Demuxing.", colours::kGreen);

  EXPECT_EQ(ReadFile(ProjectLog()),
            std::string("I   08:00:00   earlier run\r\n") + GetParam().expected + "\r\n");
}

INSTANTIATE_TEST_SUITE_P(
    Categories, LineByLineFormatTest,
    ::testing::Values(LineByLineCase{LogCategory::Info, "I   09:05:07   Finish Demuxing."},
                      LineByLineCase{LogCategory::Warning, "W   09:05:07   Finish Demuxing."},
                      LineByLineCase{LogCategory::Plain, "   09:05:07   Finish Demuxing."}));

// With 0 and 1 nothing is written while logging; the other tests show 2 writing each line.
TEST_F(LogModelTest, OnlyAutoSaveAlwaysWritesWhileLogging) {
  for (const int setting : {0, 1}) {
    auto_save_log = setting;
    log.LogMessage(LogCategory::Info, "Starting ...");
    EXPECT_FALSE(fs::exists(ProjectLog())) << "AutoSaveLog " << setting;
  }
}

TEST_F(LogModelTest, CreatesTheProjectLogWhenMissing) {
  auto_save_log = 2;
  log.LogMessage(LogCategory::Info, "Starting ...");
  EXPECT_EQ(ReadFile(ProjectLog()), "I   09:05:07   Starting ...\r\n");
}

struct UnwritableLogCase {
  const char* name;
  // Changes the project folder so that writing the log fails.
  void (*spoil)(const fs::path& project_folder);
};

class UnwritableLogTest : public LogModelTest,
                          public ::testing::WithParamInterface<UnwritableLogCase> {};

// Three failing writes give one red warning that names Tarvella.log plus three ordinary lines, and
// no exception escapes LogMessage.
TEST_P(UnwritableLogTest, ReportsOnceAndKeepsLogging) {
  auto_save_log = 2;
  GetParam().spoil(project_folder);

  for (int count = 0; count < 3; ++count) {
    EXPECT_NO_THROW(log.LogMessage(LogCategory::Info, "Demuxing..."));
  }

  int warnings = 0;
  int messages = 0;
  for (const LogLine& line : log.Lines()) {
    if (line.category == LogCategory::Warning) {
      ++warnings;
      EXPECT_EQ(line.colour, colours::kRed);
      EXPECT_NE(line.caption.find("Tarvella.log"), std::string::npos) << line.caption;
    } else {
      ++messages;
    }
  }
  EXPECT_EQ(warnings, 1);
  EXPECT_EQ(messages, 3);
}

INSTANTIATE_TEST_SUITE_P(
    Causes, UnwritableLogTest,
    ::testing::Values(UnwritableLogCase{"MissingProjectFolder",
                                        [](const fs::path& folder) { fs::remove_all(folder); }},
                      // Write permissions do not stop root, a folder in the way stops everyone.
                      UnwritableLogCase{"FolderInTheWay",
                                        [](const fs::path& folder) {
                                          fs::create_directory(folder / "Tarvella.log");
                                        }}),
    [](const auto& test_info) { return std::string(test_info.param.name); });

// A successful write in between resets the once-only report, so the failure before it and the one
// after it each give a warning.
TEST_F(LogModelTest, LogFileThatBecomesWritableGetsLinesAgainAndANewFailureIsReported) {
  auto_save_log = 2;
  fs::remove_all(project_folder);
  log.LogMessage(LogCategory::Info, "Load IFO File: VIDEO_TS.IFO");

  fs::create_directories(project_folder);
  log.LogMessage(LogCategory::Info, "Starting ...");
  // Only lines logged while the file can be written reach it; the earlier line and its warning are
  // not added afterwards.
  EXPECT_EQ(ReadFile(ProjectLog()), "I   09:05:07   Starting ...\r\n");

  fs::remove_all(project_folder);
  log.LogMessage(LogCategory::Info, "Demuxing...");

  int warnings = 0;
  for (const LogLine& line : log.Lines()) {
    warnings += line.category == LogCategory::Warning ? 1 : 0;
  }
  EXPECT_EQ(warnings, 2);
}

// An empty project folder means no log file is written. The working directory is moved into the
// folder first, so a write to a relative path would appear there.
TEST_F(LogModelTest, WithoutAProjectFolderNothingIsWrittenAnywhere) {
  auto_save_log = 2;
  const fs::path folder = project_folder;
  project_folder.clear();
  const fs::path previous = fs::current_path();
  fs::current_path(folder);

  log.LogMessage(LogCategory::Info, "Load IFO File: VIDEO_TS.IFO");

  // Restored before the folder is removed by the destructor, so later tests run in the original
  // directory.
  fs::current_path(previous);
  EXPECT_FALSE(fs::exists(folder / "Tarvella.log"));
  EXPECT_EQ(log.Lines().size(), 1u);
}

// A list with one line of each category; the plain one can only come from a
// reloaded file.
void FillWithEveryCategory(LogModel& log) {
  log.LogMessage(LogCategory::Info, "Starting ...", colours::kDarkBlue);
  log.LogMessage(LogCategory::Warning, "Delete previous project folder.", colours::kRed);
  // The caption is stored as given, stamp included, instead of taking one from the clock.
  log.AddReloadedLine(LogCategory::Plain, "  07:00:00   kept from an older log");
}

// SaveAs writes N for Plain, so every saved line starts with a letter.
TEST_F(LogModelTest, SaveAsWritesLetterAndCaptionForEveryCategory) {
  FillWithEveryCategory(log);
  const fs::path file = project_folder / "saved.log";
  log.SaveAs(file);
  EXPECT_EQ(ReadFile(file),
            "I   09:05:07   Starting ...\r\n"
            "W   09:05:07   Delete previous project folder.\r\n"
            "N   07:00:00   kept from an older log\r\n");
}

// Opening what SaveAs wrote gives back the same categories and captions, all in black, and shows
// every line through the new host.
TEST_F(LogModelTest, SaveAsThenOpenGivesTheSameCategoriesAndCaptions) {
  FillWithEveryCategory(log);
  const fs::path file = project_folder / "saved.log";
  log.SaveAs(file);

  testing::RecordingHost other_host;
  LogModel reopened(other_host, Context());
  reopened.Open(file);

  ASSERT_EQ(reopened.Lines().size(), log.Lines().size());
  for (std::size_t index = 0; index < log.Lines().size(); ++index) {
    EXPECT_EQ(reopened.Lines()[index].category, log.Lines()[index].category) << index;
    EXPECT_EQ(reopened.Lines()[index].caption, log.Lines()[index].caption) << index;
    EXPECT_EQ(reopened.Lines()[index].colour, colours::kBlack) << index;
  }
  EXPECT_EQ(other_host.log_lines.size(), log.Lines().size());
}

// SaveLog writes the Info and Warning lines as SaveAs does; only the Plain line differs.
TEST_F(LogModelTest, EndOfRunSaveMarksLinesByTheirIcon) {
  FillWithEveryCategory(log);
  const fs::path file = ProjectLogFile(project_folder);
  log.SaveLog(file);
  // The plain line has no icon and so no letter; Open skips it.
  EXPECT_EQ(ReadFile(file),
            "I   09:05:07   Starting ...\r\n"
            "W   09:05:07   Delete previous project folder.\r\n"
            "   07:00:00   kept from an older log\r\n");
}

// Both save calls throw LogFileError when the folder is missing, and the list keeps its one line.
TEST_F(LogModelTest, SavingToAnUnwritablePlaceThrows) {
  log.LogMessage(LogCategory::Info, "Starting ...");
  const fs::path file = project_folder / "missing" / "Tarvella.log";
  EXPECT_THROW(log.SaveLog(file), LogFileError);
  EXPECT_THROW(log.SaveAs(file), LogFileError);
  EXPECT_EQ(log.Lines().size(), 1u);
}

// Open drops the lines of this run. It strips the letter and one space, so "W   10:00:00   old
// warning" becomes a Warning with caption "  10:00:00   old warning".
TEST_F(LogModelTest, OpenReplacesTheList) {
  log.LogMessage(LogCategory::Info, "from this run");
  const fs::path file = project_folder / "old.log";
  WriteFile(file, "W   10:00:00   old warning\r\n");

  log.Open(file);

  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_EQ(log.Lines()[0].category, LogCategory::Warning);
  EXPECT_EQ(log.Lines()[0].caption, "  10:00:00   old warning");
}

// A missing file throws before the list changes.
TEST_F(LogModelTest, OpenOfAFileThatCannotBeReadThrowsAndKeepsTheList) {
  log.LogMessage(LogCategory::Info, "from this run");
  EXPECT_THROW(log.Open(project_folder / "no such.log"), LogFileError);
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_EQ(log.Lines()[0].caption, "  09:05:07   from this run");
}

// With the run aborted, Open adds no line to the list or to the host, though the file holds two.
TEST_F(LogModelTest, OpenAfterAnAbortedRunAddsNothing) {
  const fs::path file = project_folder / "old.log";
  WriteFile(file, "I   10:00:00   old line\r\nW   10:00:01   old warning\r\n");
  aborted = true;

  log.Open(file);

  EXPECT_TRUE(log.Lines().empty());
  EXPECT_TRUE(host.log_lines.empty());
}

struct ParseCase {
  const char* name;
  std::string_view contents;
  // Only category and caption are given; the test expects black for every parsed line.
  std::vector<LogLine> expected;
};

class ParseLogFileTest : public ::testing::TestWithParam<ParseCase> {};

// Reading stops at the first empty line, so "three", which follows the blank line, is dropped.
TEST_P(ParseLogFileTest, ReadsTheLinesUpToTheFirstEmptyOne) {
  const std::vector<LogLine> lines = ParseLogFile(GetParam().contents);
  ASSERT_EQ(lines.size(), GetParam().expected.size());
  for (std::size_t index = 0; index < lines.size(); ++index) {
    EXPECT_EQ(lines[index].category, GetParam().expected[index].category) << index;
    EXPECT_EQ(lines[index].caption, GetParam().expected[index].caption) << index;
    EXPECT_EQ(lines[index].colour, colours::kBlack) << index;
  }
}

// A line whose first character is not I, W or N is skipped, lower case included. The letter and
// the one character after it are removed, so "N plain" gives "plain" and "I" alone gives an empty
// caption. LF-only ends and a last line without an end are read too, and empty text gives no
// lines.
INSTANTIATE_TEST_SUITE_P(
    Files, ParseLogFileTest,
    ::testing::Values(
        ParseCase{
            "ThirdLineEmpty",
            "I   10:00:00   one\r\nW   10:00:01   two\r\n\r\nI   10:00:02   three\r\n",
            {{LogCategory::Info, "  10:00:00   one"}, {LogCategory::Warning, "  10:00:01   two"}}},
        ParseCase{"OtherFirstCharactersSkipped",
                  "   10:00:00   no icon\r\nX other\r\ni lower case\r\nN plain\r\n",
                  {{LogCategory::Plain, "plain"}}},
        ParseCase{"LastLineWithoutLineEnd",
                  "I one\r\nW two",
                  {{LogCategory::Info, "one"}, {LogCategory::Warning, "two"}}},
        ParseCase{"LineFeedOnly",
                  "I one\nW two\n",
                  {{LogCategory::Info, "one"}, {LogCategory::Warning, "two"}}},
        ParseCase{
            "LetterOnly", "I\r\nW \r\n", {{LogCategory::Info, ""}, {LogCategory::Warning, ""}}},
        ParseCase{"Empty", "", {}}),
    [](const auto& test_info) { return std::string(test_info.param.name); });

// Lines "I line0" to "I line<count - 1>".
void FillNumbered(LogModel& log, int count) {
  // Reloaded lines carry no stamp, so the captions are exactly line0, line1 and so on.
  for (int index = 0; index < count; ++index) {
    log.AddReloadedLine(LogCategory::Info, "line" + std::to_string(index));
  }
}

TEST_F(LogModelTest, CopyGivesTheSelectedLinesInListOrder) {
  FillNumbered(log, 4);
  // The indices are unsorted, repeated and out of range: 2 and 0 are copied once each in list
  // order and 9 is ignored, giving line0 then line2. Copying leaves the list whole.
  const std::vector<std::size_t> selected = {2, 0, 2, 9};
  EXPECT_EQ(log.CopyText(selected), "I line0\r\nI line2\r\n");
  EXPECT_EQ(log.Lines().size(), 4u);
}

TEST_F(LogModelTest, CutAndDeleteRemoveTheSelectedLines) {
  FillNumbered(log, 5);
  // Cutting 3 and 1 returns them in list order and leaves line0, line2 and line4. Deleting 0 twice
  // and 7 then removes only line0.
  const std::vector<std::size_t> cut = {3, 1};
  EXPECT_EQ(log.Cut(cut), "I line1\r\nI line3\r\n");

  const std::vector<std::size_t> deleted = {0, 0, 7};
  log.Delete(deleted);

  ASSERT_EQ(log.Lines().size(), 2u);
  EXPECT_EQ(log.Lines()[0].caption, "line2");
  EXPECT_EQ(log.Lines()[1].caption, "line4");

  // New empties the list.
  log.New();
  EXPECT_TRUE(log.Lines().empty());
}

TEST_F(LogModelTest, CountTextGivesDisplayedAndSelectedLines) {
  FillNumbered(log, 12);
  // There are 12 lines, and only 0, 5 and 11 of the selection count, because 11 repeats and 12 is
  // past the end; so 3 lines are selected.
  const std::vector<std::size_t> selected = {0, 5, 11, 11, 12};
  EXPECT_EQ(log.CountText(selected), "12 Messages Displayed\r\n3 Messages Selected");
}

}  // namespace
}  // namespace tarvella

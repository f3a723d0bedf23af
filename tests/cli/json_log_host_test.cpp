// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/cli/json_log_host.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <ctime>
#include <regex>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include "support/recording_host.h"

namespace tarvella {
namespace {

using nlohmann::json;

struct JsonLineCase {
  LogLine line;
  const char* category;
  const char* colour;
  const char* text;
};

class JsonLogLineTest : public ::testing::TestWithParam<JsonLineCase> {};

TEST_P(JsonLogLineTest, CarriesCategoryWebColourTextAndTime) {
  const std::string written = JsonLogLine(GetParam().line, "2026-12-13T10:00:00.000+01:00");
  EXPECT_EQ(written.find('\n'), std::string::npos) << "one object per line";
  const json object = json::parse(written);
  EXPECT_EQ(object.at("category"), GetParam().category);
  EXPECT_EQ(object.at("colour"), GetParam().colour);
  EXPECT_EQ(object.at("text"), GetParam().text);
  EXPECT_EQ(object.at("time"), "2026-12-13T10:00:00.000+01:00");
}

INSTANTIATE_TEST_SUITE_P(
    Lines, JsonLogLineTest,
    ::testing::Values(
        JsonLineCase{{LogCategory::Info, "  10:00:00   Starting ...", colours::kBlack},
                     "Info",
                     "#000000",
                     "Starting ..."},
        // Stored colours are 0x00BBGGRR: red is 0x0000FF.
        JsonLineCase{
            {LogCategory::Warning, "  10:00:00   Scenarist loader not found.", colours::kRed},
            "Warning",
            "#FF0000",
            "Scenarist loader not found."},
        JsonLineCase{
            {LogCategory::Info, "  23:59:59   Source path: /d/VIDEO_TS", colours::kDarkBlue},
            "Info",
            "#000064",
            "Source path: /d/VIDEO_TS"},
        JsonLineCase{{LogCategory::Info, "  10:00:00   Finish Demuxing.", colours::kGreen},
                     "Info",
                     "#008000",
                     "Finish Demuxing."},
        // A caption kept from a reloaded file has no time stamp to take off.
        JsonLineCase{{LogCategory::Plain, "note without time", colours::kBlack},
                     "Plain",
                     "#000000",
                     "note without time"},
        JsonLineCase{{LogCategory::Info, "  10:00:00   \"quoted\" \\ and\ttab", colours::kBlack},
                     "Info",
                     "#000000",
                     "\"quoted\" \\ and\ttab"},
        // A Latin-1 byte from a disc label is not UTF-8.
        JsonLineCase{{LogCategory::Info, "  10:00:00   Label \xE9t\xE9", colours::kBlack},
                     "Info",
                     "#000000",
                     "Label \xEF\xBF\xBDt\xEF\xBF\xBD"}));

TEST(JsonLogLineTest, KeysComeInTheDocumentedOrder) {
  EXPECT_EQ(JsonLogLine({LogCategory::Warning, "  10:00:00   x", colours::kRed}, "t"),
            R"({"category":"Warning","colour":"#FF0000","text":"x","time":"t"})");
}

TEST(JsonLogLineTest, LocalTimeIsIso8601WithMillisecondsAndOffset) {
  EXPECT_TRUE(std::regex_match(LocalIsoTime(),
                               std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}[+-]\d\d:\d\d)")))
      << LocalIsoTime();
}

TEST(JsonLogLineTest, OffsetFromUtcAcrossDayAndYearEnds) {
  struct Case {
    const char* name;
    int localYear, localDay, localHour, localMinute;
    int utcYear, utcDay, utcHour, utcMinute;
    const char* offset;
  };
  const Case cases[] = {
      {"same day east", 126, 40, 14, 5, 126, 40, 13, 5, "+01:00"},
      {"UTC", 126, 40, 13, 5, 126, 40, 13, 5, "+00:00"},
      {"half hour west", 126, 40, 9, 35, 126, 40, 13, 5, "-03:30"},
      {"next day east", 126, 41, 0, 30, 126, 40, 22, 30, "+02:00"},
      {"new year east", 127, 0, 8, 0, 126, 364, 23, 0, "+09:00"},
      {"old year west", 126, 364, 19, 0, 127, 0, 3, 0, "-08:00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::tm local{};
    local.tm_year = c.localYear;
    local.tm_yday = c.localDay;
    local.tm_hour = c.localHour;
    local.tm_min = c.localMinute;
    std::tm utc{};
    utc.tm_year = c.utcYear;
    utc.tm_yday = c.utcDay;
    utc.tm_hour = c.utcHour;
    utc.tm_min = c.utcMinute;
    EXPECT_EQ(IsoOffset(local, utc), c.offset);
  }
}

TEST(JsonLogHostTest, WritesEachLineMessageAndQuestionAndHandsEverythingOn) {
  testing::RecordingHost inner;
  inner.default_answer = AskAnswer::Cancel;
  std::ostringstream file;
  const auto start = std::chrono::steady_clock::time_point{};
  JsonLogHost host(
      inner, file, [] { return std::string("T"); }, [start] { return start; });
  host.ShowLogLine({LogCategory::Info, "  10:00:00   one", colours::kBlack});
  host.SetStatus(0, "Open VOB file: VTS_01_1.VOB");
  host.Pump();
  EXPECT_EQ(host.Ask("Folder /p/ is not empty !\r\nDo you really want to delete this folder ?",
                     "Warning!", AskButtons::OkCancel, MessageIcon::Warning),
            AskAnswer::Cancel);
  host.ShowMessage("All operations were completed successfully!", "Finishing ...",
                   MessageIcon::Information);
  host.ShowLogLine({LogCategory::Warning, "  10:00:01   two", colours::kRed});

  EXPECT_EQ(
      file.str(),
      R"({"category":"Info","colour":"#000000","text":"one","time":"T"})"
      "\n"
      R"({"question":{"caption":"Warning!","text":"Folder /p/ is not empty !\r\nDo you really want to delete this folder ?","answer":"Cancel","time":"T"}})"
      "\n"
      R"({"message":{"caption":"Finishing ...","text":"All operations were completed successfully!","icon":"information","time":"T"}})"
      "\n"
      R"({"category":"Warning","colour":"#FF0000","text":"two","time":"T"})"
      "\n");
  EXPECT_EQ(inner.calls, (std::vector<std::string>{"ShowLogLine", "SetStatus", "Pump", "Ask",
                                                   "ShowMessage", "ShowLogLine"}));
  EXPECT_FALSE(host.Failed());
}

std::vector<json> Records(const std::string& text) {
  std::vector<json> records;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    records.push_back(json::parse(line));
  }
  return records;
}

TEST(JsonLogHostTest, ProgressRecordsComeAtMostEveryIntervalAndAtTheEnd) {
  testing::RecordingHost inner;
  std::ostringstream file;
  auto now = std::chrono::steady_clock::time_point{};
  JsonLogHost host(
      inner, file, [] { return std::string("T"); }, [&now] { return now; });
  using std::chrono::milliseconds;
  host.SetStatus(0, "Open VOB file: VTS_01_1.VOB");
  host.SetProgress(ProgressBar::Total, 0, 10000);  // at 0 ms: the first record
  now += milliseconds(100);
  host.SetProgress(ProgressBar::Current, 10, 100);  // too soon
  now += milliseconds(150);
  host.SetProgress(ProgressBar::Total, 2500, 10000);  // 250 ms: due
  host.SetProgress(ProgressBar::Current, 20, 100);
  now += milliseconds(50);
  host.SetProgress(ProgressBar::Total, 10000, 10000);  // full: always written
  host.SetProgress(ProgressBar::Total, 10000, 10000);  // nothing new
  now += milliseconds(1000);
  host.Pump();  // a pump alone writes nothing

  const std::vector<json> records = Records(file.str());
  ASSERT_EQ(records.size(), 3u) << file.str();
  EXPECT_EQ(records[0].at("progress"),
            json::parse(R"({"fraction":0.0,"current":"Open VOB file: VTS_01_1.VOB",
                            "currentFraction":0.0,"elapsedSeconds":0.0,"secondsLeft":null})"));
  // A quarter done in 0.25 s: 0.75 s left.
  EXPECT_EQ(records[1].at("progress"),
            json::parse(R"({"fraction":0.25,"current":"Open VOB file: VTS_01_1.VOB",
                            "currentFraction":0.1,"elapsedSeconds":0.25,"secondsLeft":0.75})"));
  EXPECT_EQ(records[2].at("progress").at("fraction"), 1.0);
  EXPECT_EQ(records[2].at("progress").at("currentFraction"), 0.2);
  EXPECT_EQ(records[2].at("progress").at("secondsLeft"), 0.0);
  // The terminal still sees every move.
  EXPECT_EQ(inner.progress.size(), 6u);
}

// A stream buffer on a full disk: every write fails.
class FullDiskBuffer : public std::streambuf {
 protected:
  int_type overflow(int_type) override { return traits_type::eof(); }
  std::streamsize xsputn(const char*, std::streamsize) override { return 0; }
};

TEST(JsonLogHostTest, AFailedWriteIsRememberedAndTheLineStillShown) {
  testing::RecordingHost inner;
  FullDiskBuffer full;
  std::ostream file(&full);
  JsonLogHost host(inner, file);
  host.ShowLogLine({LogCategory::Info, "  10:00:00   one", colours::kBlack});
  EXPECT_TRUE(host.Failed());
  EXPECT_EQ(inner.log_lines.size(), 1u);
}

}  // namespace
}  // namespace tarvella

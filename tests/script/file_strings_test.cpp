// SPDX-License-Identifier: GPL-2.0-or-later
#include "script/file_strings.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "ifo/recording_log.h"
#include "script/windows_1252.h"
#include "support/file_text.h"
#include "support/scratch_folder.h"

namespace tarvella {
namespace {

namespace fs = std::filesystem;

// Each row pairs a UTF-8 input with the code-page bytes ToWindows1252 must give and whether
// anything was lost. Every character the page cannot hold, and every sequence that does not
// decode, becomes one "?" and sets lossy. The broken-sequence row shows that the byte after a bad
// lead byte is kept and read on its own: "(" survives after the "?".
TEST(Windows1252Test, KeepsWhatThePageHoldsAndMarksTheRest) {
  const struct {
    std::string utf8;
    std::string bytes;
    bool lossy;
  } cases[] = {
      {"plain/ASCII.m2v", "plain/ASCII.m2v", false},
      {"caf\xC3\xA9", "caf\xE9", false},                  // é, Latin-1
      {"\xC3\xBF", "\xFF", false},                        // ÿ, the last Latin-1 code
      {"\xE2\x82\xAC 5", "\x80 5", false},                // €
      {"\xE2\x80\x9Cq\xE2\x80\x9D", "\x93q\x94", false},  // typographic quotes
      {"\xC5\xB8", "\x9F", false},                        // Ÿ
      {"\xE6\x97\xA5\xE6\x9C\xAC", "??", true},           // two CJK characters
      {"\xC2\x81", "?", true},                            // a C1 control: no place
      {"\xF0\x9F\x8E\xAC!", "?!", true},                  // outside the BMP
      {"a\xC3", "a?", true},                              // cut off
      {"\xC3(", "?(", true},                              // broken sequence
      {"\xC0\xAF", "?", true},                            // overlong "/"
      {"\xED\xA0\x80", "?", true},                        // a surrogate
  };
  for (const auto& c : cases) {
    const Windows1252Text text = ToWindows1252(c.utf8);
    EXPECT_EQ(text.bytes, c.bytes) << c.utf8;
    EXPECT_EQ(text.lossy, c.lossy) << c.utf8;
  }
}

// Builds a two-level script through the free writing helpers. The number each helper takes is the
// depth, written as that many tabs. A block's braces sit at the same depth as its header, and
// WriteEmptyBlock writes its header, "{" and "}" all at one depth. The page holds both é and €, so
// nothing is lossy and the log stays empty.
TEST(FileStringsTest, WritesIndentedLinesInTheCodePageEndingInCrLf) {
  testing::ScratchFolder scratch;
  testing::RecordingLog log;
  const fs::path file = scratch.path() / "project" / "script.scp";
  TFileStrings writer(log);
  writer.Create(file);  // the last folder level is made
  WriteValue(writer, 0, "Object", "Version");
  OpenBlock(writer, 0);
  WriteName(writer, 1, "caf\xC3\xA9 \xE2\x82\xAC");
  WriteEmptyBlock(writer, 1, "Data", "List");
  CloseBlock(writer, 0);
  writer.Close();
  EXPECT_EQ(testing::FileText(file),
            "Object=Version\r\n{\r\n\tName=caf\xE9 \x80\r\n\tData=List\r\n\t{\r\n\t}\r\n}\r\n");
  EXPECT_TRUE(log.lines.empty());
}

// Add(depth, text) puts depth tabs in front of the text, and Add(text) puts none. The same lossy
// text written twice still gives only one warning. That warning quotes the original UTF-8 text,
// not its "?" form.
TEST(FileStringsTest, NamesEachTextThatLostACharacterOnce) {
  testing::ScratchFolder scratch;
  testing::RecordingLog log;
  const fs::path file = scratch.path() / "script.scp";
  TFileStrings writer(log);
  writer.Create(file);
  const std::string cjk = "File=/p/\xE6\x97\xA5.m2v";
  writer.Add(2, cjk);
  writer.Add(2, cjk);
  writer.Add("Name=plain");
  writer.Close();
  EXPECT_EQ(testing::FileText(file), "\t\tFile=/p/?.m2v\r\n\t\tFile=/p/?.m2v\r\nName=plain\r\n");
  ASSERT_EQ(log.Warnings().size(), 1U);
  EXPECT_NE(log.Warnings()[0].find(cjk), std::string::npos) << log.Warnings()[0];
}

// Create must empty an existing file rather than append to it or write over its start. Otherwise
// the tail of the older, longer script would follow the new line.
TEST(FileStringsTest, CreateTruncatesAnEarlierScript) {
  testing::ScratchFolder scratch;
  testing::RecordingLog log;
  const fs::path file = scratch.path() / "script.scp";
  std::ofstream(file) << "an older and longer script";
  TFileStrings writer(log);
  writer.Create(file);
  writer.Add("}");
  writer.Close();
  EXPECT_EQ(testing::FileText(file), "}\r\n");
}

// Create reports failure by throwing a ScriptFileError of kind Create that carries the path it was
// given. ADD_FAILURE flags any row whose Create returned normally instead.
TEST(FileStringsTest, AFileThatCannotBeCreatedIsAnError) {
  testing::ScratchFolder scratch;
  testing::RecordingLog log;
  const struct {
    const char* what;
    fs::path file;
  } cases[] = {
      // Only the last folder level is made.
      {"two folder levels missing", scratch.path() / "a" / "b" / "script.scp"},
      {"a folder in the file's place", scratch.path()},
  };
  for (const auto& c : cases) {
    TFileStrings writer(log);
    try {
      writer.Create(c.file);
      ADD_FAILURE() << c.what;
    } catch (const ScriptFileError& error) {
      EXPECT_EQ(error.kind(), ScriptFileError::Kind::Create) << c.what;
      EXPECT_EQ(error.file(), c.file) << c.what;
    }
  }
}

#ifndef _WIN32
// /dev/full opens, but every write to it fails for lack of space. The failure may show in Add or
// only in Close, so the lambda calls both and the test only asks that one of them throws. Each
// line is a tab, 25 characters and CR LF, which is 28 bytes, so the loop writes about 2.8 MB.
TEST(FileStringsTest, AFullDiskIsAWriteError) {
  if (!fs::exists("/dev/full")) {
    GTEST_SKIP() << "no /dev/full";
  }
  testing::RecordingLog log;
  TFileStrings writer(log);
  writer.Create("/dev/full");
  const auto fill = [&writer] {
    for (int line = 0; line < 100000; ++line) {
      writer.Add(1, "Name=a line of the script");
    }
    writer.Close();
  };
  EXPECT_THROW(fill(), ScriptFileError);
}
#endif

}  // namespace
}  // namespace tarvella

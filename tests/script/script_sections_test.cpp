// SPDX-License-Identifier: GPL-2.0-or-later
#include "script/script_sections.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "ifo/recording_log.h"
#include "script/script_file_name.h"
#include "support/file_text.h"
#include "support/scratch_folder.h"
#include "support/script_grammar.h"

namespace tarvella {
namespace {

namespace fs = std::filesystem;

// The lines a writer puts into a script file.
std::string Written(const std::function<void(TFileStrings&)>& write) {
  // Each call gets its own scratch folder and log, and the file is read back only after Close.
  testing::ScratchFolder scratch;
  testing::RecordingLog log;
  const fs::path file = scratch.path() / "script.scp";
  TFileStrings writer(log);
  writer.Create(file);
  write(writer);
  writer.Close();
  return testing::FileText(file);
}

std::string VersionBlock(int version) {
  return Written([version](TFileStrings& writer) { WriteVersionBlock(writer, version); });
}

// Versions 2 and 3 write the classic values with data format 4 and 5. Versions 4 and 7 both write
// the HD values. Any other version writes the classic block without a data format line. Every
// block must also pass the grammar check.
TEST(VersionBlockTest, FollowsTheScenaristVersion) {
  const std::string classic =
      "Object=Version\r\n{\r\n\tName=MODIFIER VERSION\r\n\tMajor Version=1\r\n"
      "\tMinor Version=2\r\n\tBug Fix Version=0\r\n";
  const std::string classicEnd = "\tBuild Version=19980918\r\n\tEdition Version=1000\r\n}\r\n";
  const std::string hd =
      "Object=Version\r\n{\r\n\tName=MODIFIER VERSION\r\n\tMajor Version=4\r\n"
      "\tMinor Version=2\r\n\tBug Fix Version=1\r\n\tData Format Version=6\r\n"
      "\tBuild Version=20060210\r\n\tEdition Version=1500\r\n}\r\n";
  const struct {
    int version;
    std::string block;
  } cases[] = {
      {2, classic + "\tData Format Version=4\r\n" + classicEnd},
      {3, classic + "\tData Format Version=5\r\n" + classicEnd},
      {4, hd},
      {7, hd},
      // Versions the options never store write no data format version.
      {1, classic + classicEnd},
      {-2, classic + classicEnd},
  };
  for (const auto& c : cases) {
    const std::string block = VersionBlock(c.version);
    EXPECT_EQ(block, c.block) << c.version;
    EXPECT_EQ(testing::ScriptGrammarError(block), std::nullopt) << c.version;
  }
}

// Passing {} gives an empty contents callback. The list still gets its header and both braces,
// which the grammar requires.
TEST(DataFolderSectionTest, AnEmptyListIsItsHeaderAndTwoBraces) {
  const std::string section =
      Written([](TFileStrings& writer) { WriteDataFolderSection(writer, {}); });
  EXPECT_EQ(section,
            "Object=Data Folder\r\n{\r\n\tName=Data\r\n\tData=List\r\n\t{\r\n\t}\r\n}\r\n");
  EXPECT_EQ(testing::ScriptGrammarError(section), std::nullopt);
}

// Depth 0 holds the Data Folder object and depth 1 its Data=List, so the callback is called with
// depth 2. It must close every block it opens to keep the section well formed.
TEST(DataFolderSectionTest, ContentsGoInsideTheListOneLevelDeeper) {
  int contentsDepth = -1;
  const std::string section = Written([&contentsDepth](TFileStrings& writer) {
    WriteDataFolderSection(writer, [&contentsDepth](TFileStrings& inside, int depth) {
      contentsDepth = depth;
      WriteValue(inside, depth, "Item", "Data Folder");
      OpenBlock(inside, depth);
      WriteName(inside, depth + 1, "VTS01");
      CloseBlock(inside, depth);
    });
  });
  EXPECT_EQ(contentsDepth, 2);
  EXPECT_EQ(section,
            "Object=Data Folder\r\n{\r\n\tName=Data\r\n\tData=List\r\n\t{\r\n"
            "\t\tItem=Data Folder\r\n\t\t{\r\n\t\t\tName=VTS01\r\n\t\t}\r\n\t}\r\n}\r\n");
  EXPECT_EQ(testing::ScriptGrammarError(section), std::nullopt);
}

// With nameAsFolder, the name is the last non-empty folder name plus ".scp", and trailing
// separators are ignored. Without nameAsFolder, or for a root or an empty path, the name is
// "script.scp".
TEST(ScriptFileNameTest, NamedAfterTheProjectFolderOrScript) {
  const struct {
    const char* folder;
    bool nameAsFolder;
    const char* name;
  } cases[] = {
      {"/work/MyDisc", true, "MyDisc.scp"},
      {"/work/MyDisc/", true, "MyDisc.scp"},
      {"/work/MyDisc//", true, "MyDisc.scp"},
#ifndef _WIN32
      // libstdc++ on Windows reads a narrow path in the C runtime's code
      // page, not as UTF-8: a name outside ASCII does not come back intact.
      {"/work/My Disc \xC3\xA9t\xC3\xA9/", true, "My Disc \xC3\xA9t\xC3\xA9.scp"},
#endif
      {"/work/MyDisc/", false, "script.scp"},
      // A root has no name of its own: never ".scp".
      {"/", true, "script.scp"},
      {"", true, "script.scp"},
#ifdef _WIN32
      {"C:\\", true, "script.scp"},
      {"C:\\Projects\\MyDisc\\", true, "MyDisc.scp"},
#endif
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ScriptFileName(c.folder, c.nameAsFolder), c.name) << c.folder;
  }
  // ScriptFilePath joins the folder with the name ScriptFileName gives.
  EXPECT_EQ(ScriptFilePath("/work/MyDisc/", true), fs::path("/work/MyDisc/MyDisc.scp"));
}

}  // namespace
}  // namespace tarvella

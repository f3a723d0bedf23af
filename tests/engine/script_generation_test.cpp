// SPDX-License-Identifier: GPL-2.0-or-later
#include "engine/script_generation.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "platform/memory_settings_store.h"
#include "script/script_types.h"
#include "support/fake_drive_roots.h"
#include "support/file_text.h"
#include "support/recording_host.h"
#include "support/scratch_folder.h"
#include "support/script_grammar.h"

namespace tarvella {
namespace {

namespace fs = std::filesystem;

// Each test builds a fresh scratch folder, recording host, in-memory settings store and fake drive
// roots, then an Engine over them; the engine is declared after those members, so the language
// constructs it after every object it is given.
class ScriptGenerationTest : public ::testing::Test {
 protected:
  // The project path ends in a slash, and the tests expect the script inside that folder under the
  // folder's own name, scratch/MyDisc/MyDisc.scp. The user files folder is only named here; a test
  // that needs it creates it.
  ScriptGenerationTest() {
    engine.Settings().SetFolder = 0;
    engine.Settings().LastOpenProjectPath = (scratch.path() / "MyDisc").string() + "/";
    steps.userFilesFolder = scratch.path() / "user";
  }

  // The texts of the log lines, in order, that contain `part`.
  std::vector<std::string> LogLinesWith(std::string_view part) const {
    // Collects matching captions by substring, so a line counts wherever in its caption `part`
    // appears. An empty result means no such line was logged.
    std::vector<std::string> found;
    for (const LogLine& line : host.log_lines) {
      if (line.caption.find(part) != std::string::npos) {
        found.push_back(line.caption);
      }
    }
    return found;
  }

  testing::ScratchFolder scratch;
  testing::RecordingHost host;
  MemorySettingsStore store;
  testing::FakeDriveRoots roots;
  Engine engine{host, store, roots, {}};
  ScriptSteps steps;
};

// With Data off, the preparation step must still run, while writing the data folder is a test
// failure. The expected text pins the CRLF line ends, the tab indent and Data Format Version 4.
TEST_F(ScriptGenerationTest, WithoutDataTheScriptHoldsOnlyTheVersionBlock) {
  engine.Settings().Data = false;
  bool prepared = false;
  steps.prepareData = [&prepared] { prepared = true; };
  steps.writeDataFolder = [](TFileStrings&, int) { ADD_FAILURE() << "no data folder"; };

  const fs::path script = GenerateScript(engine, steps);

  EXPECT_EQ(script, scratch.path() / "MyDisc" / "MyDisc.scp");
  EXPECT_TRUE(prepared);
  EXPECT_EQ(testing::FileText(script),
            "Object=Version\r\n{\r\n\tName=MODIFIER VERSION\r\n\tMajor Version=1\r\n"
            "\tMinor Version=2\r\n\tBug Fix Version=0\r\n\tData Format Version=4\r\n"
            "\tBuild Version=19980918\r\n\tEdition Version=1000\r\n}\r\n");
  // The start message is checked for exactly one occurrence, so a second logging would also fail.
  EXPECT_EQ(LogLinesWith("Starting Scenarist script file generation ...").size(), 1U);
  EXPECT_TRUE(LogLinesWith("Generate Data Editor script...").empty());
  EXPECT_FALSE(engine.Failures().Any());
}

// ScenaristVersion 3 raises Data Format Version from 4 to 5, and ScriptNameAsFolder off gives the
// fixed name script.scp instead of the folder's name.
TEST_F(ScriptGenerationTest, WritesTheDataFolderThenAppendsTheUsersFiles) {
  engine.Settings().ScenaristVersion = 3;
  engine.Settings().ScriptNameAsFolder = false;
  std::vector<std::string> order;
  steps.prepareData = [&order] { order.push_back("prepare"); };
  // The callback checks that the Data Editor line was already logged when it runs. The expected
  // text shows its item two tabs deep, inside the List block of the Data Folder object.
  steps.writeDataFolder = [&order, this](TFileStrings& writer, int depth) {
    order.push_back("data folder");
    EXPECT_EQ(LogLinesWith("Generate Data Editor script...").size(), 1U);
    WriteValue(writer, depth, ScriptTypes::kItem, ScriptTypes::kDataFolderItem);
    OpenBlock(writer, depth);
    WriteName(writer, depth + 1, "VTS01");
    CloseBlock(writer, depth);
  };
  fs::create_directory(steps.userFilesFolder);
  std::ofstream(steps.userFilesFolder / "vm.txt", std::ios::binary)
      << "Object=Version\r\n{\r\n}\r\n";

  const fs::path script = GenerateScript(engine, steps);

  EXPECT_EQ(script.filename(), "script.scp");
  EXPECT_EQ(order, (std::vector<std::string>{"prepare", "data folder"}));
  const std::string text = testing::FileText(script);
  EXPECT_NE(text.find("\tData Format Version=5\r\n"), std::string::npos);
  EXPECT_NE(text.find("}\r\nObject=Data Folder\r\n{\r\n\tName=Data\r\n\tData=List\r\n\t{\r\n"
                      "\t\tItem=Data Folder\r\n\t\t{\r\n\t\t\tName=VTS01\r\n\t\t}\r\n\t}\r\n}\r\n"
                      "Object=Version\r\n{\r\n}\r\n"),
            std::string::npos);
  EXPECT_TRUE(text.ends_with("}\r\n}\r\nObject=Version\r\n{\r\n}\r\n"));
  // Besides the exact substrings, the whole text must also parse under the script grammar helper.
  EXPECT_EQ(testing::ScriptGrammarError(text), std::nullopt);
  EXPECT_FALSE(fs::exists(steps.userFilesFolder / "vm.txt"));

  // The bar of the step: before and after the version block, after the data
  // folder, then emptied.
  std::vector<std::int64_t> positions;
  // Only the Current bar is kept. A report with maximum 0 is taken as emptying the bar and
  // recorded as -1, so the expected list ends with -1.
  for (const auto& progress : host.progress) {
    if (progress.bar == ProgressBar::Current) {
      positions.push_back(progress.maximum == 0 ? -1 : progress.position);
    }
  }
  EXPECT_EQ(positions, (std::vector<std::int64_t>{700, 1400, 3800, -1}));
}

// GenerateScript reports this by returning an empty path, and the engine's failures name the
// script file it could not create.
TEST_F(ScriptGenerationTest, AScriptThatCannotBeCreatedIsAnOutputFailure) {
  // The project folder's parent is missing, so the folder cannot be made.
  engine.Settings().LastOpenProjectPath = (scratch.path() / "gone" / "MyDisc").string() + "/";

  EXPECT_TRUE(GenerateScript(engine, steps).empty());

  ASSERT_TRUE(engine.Failures().Any());
  EXPECT_EQ(engine.Failures().Files().front(), scratch.path() / "gone" / "MyDisc" / "MyDisc.scp");
}

}  // namespace
}  // namespace tarvella

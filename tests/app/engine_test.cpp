#include "app/engine.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "platform/memory_settings_store.h"
#include "support/fake_drive_roots.h"
#include "support/recording_host.h"
#include "support/scratch_folder.h"

namespace tarvella {
namespace {

namespace fs = std::filesystem;

class EngineTest : public ::testing::Test {
 protected:
  testing::RecordingHost host;
  MemorySettingsStore store;
  testing::FakeDriveRoots roots;
  Engine engine{host, store, roots, {}};
};

struct ProjectFolderCase {
  std::string name;
  int setFolder;
  std::string destination;
  std::string source;
  std::string expected;
};

class ProjectFolderTest : public EngineTest,
                          public ::testing::WithParamInterface<ProjectFolderCase> {};

TEST_P(ProjectFolderTest, FollowsSetFolder) {
  const ProjectFolderCase& test = GetParam();
  engine.Settings().SetFolder = test.setFolder;
  engine.Settings().LastOpenProjectPath = test.destination;
  engine.Settings().LastOpenPath = test.source;
  EXPECT_EQ(engine.ProjectFolder(), fs::path(test.expected));
}

INSTANTIATE_TEST_SUITE_P(
    SetFolder, ProjectFolderTest,
    ::testing::Values(ProjectFolderCase{"DestinationAsChosen", 0, "/work/out/",
                                        "/discs/Film/VIDEO_TS", "/work/out/"},
                      ProjectFolderCase{"SeparatorAdded", 1, "/work/out", "/discs/Film/VIDEO_TS",
                                        "/work/out/"},
                      ProjectFolderCase{"NamedAfterTheDisc", 2, "/work/out/",
                                        "/discs/Film/VIDEO_TS", "/work/out/Film/"},
                      ProjectFolderCase{"NamedAfterTheLastFolder", 2, "/work/out", "/discs/Film",
                                        "/work/out/Film/"},
                      // A source name must not lead out of the destination.
                      ProjectFolderCase{"ParentFolderNameIsNoPath", 2, "/work/out/", "/..",
                                        "/work/out/Pellucar/"}),
    [](const auto& param) { return param.param.name; });

TEST_F(EngineTest, AFileThatIsNoIfoIsRefusedAndLeavesNoDisc) {
  testing::ScratchFolder scratch;
  const fs::path junk = scratch.path() / "VIDEO_TS.IFO";
  std::ofstream(junk) << "not a DVD file";

  EXPECT_FALSE(engine.OpenDisc(junk));

  EXPECT_TRUE(engine.Ifo().Empty());
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(host.messages[0].text, "Can not recognize IFO-file type.");
  EXPECT_TRUE(host.sources.empty());
}

}  // namespace
}  // namespace tarvella

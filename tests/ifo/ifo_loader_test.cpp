// SPDX-License-Identifier: GPL-2.0-or-later
#include "ifo/ifo_loader.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/disc_open.h"
#include "ifo_image.h"
#include "media/frame_rate.h"
#include "platform/file_names.h"
#include "recording_log.h"
#include "settings/settings_record.h"
#include "support/fake_drive_roots.h"
#include "support/native_text.h"
#include "support/scratch_folder.h"

namespace tarvella {
namespace {

using testing::IfoImage;
using testing::RecordingLog;

// A VIDEO_TS folder made of hand-made IFO files.
class IfoLoaderTest : public ::testing::Test {
 protected:
  std::filesystem::path File(const std::string& name) const { return folder_.path() / name; }

  // A VMG with `titleSets` title sets, each with its IFO and BUP.
  void WriteDisc(std::uint16_t titleSets) {
    testing::VmgImage(titleSets).Write(File("VIDEO_TS.IFO"));
    for (int m = 1; m <= titleSets; ++m) {
      const std::string stem = "VTS_0" + std::to_string(m) + "_0";
      testing::TitleSetImage().Write(File(stem + ".IFO"));
      testing::TitleSetImage().Write(File(stem + ".BUP"));
    }
  }

  void Garble(const std::string& name) { IfoImage(100).Text(0, "NOT A DVD").Write(File(name)); }

  IfoLoadResult Load(const std::string& name = "VIDEO_TS.IFO") {
    return LoadIfoSet(File(name), log,
                      [this](std::string_view text) { statuses.emplace_back(text); });
  }

  RecordingLog log;
  std::vector<std::string> statuses;

 private:
  testing::ScratchFolder folder_;
};

TEST_F(IfoLoaderTest, LoadsTheVmgAndEveryTitleSet) {
  WriteDisc(2);
  const IfoLoadResult result = Load();
  ASSERT_TRUE(result.recognised);
  ASSERT_EQ(result.set.Count(), 3u);
  const IfoEntry& vmg = result.set.entries[0];
  EXPECT_EQ(vmg.kind, IfoKind::Vmg);
  EXPECT_EQ(vmg.ordinal, 1);
  EXPECT_EQ(vmg.titleSetNumber, 0);
  EXPECT_EQ(vmg.vmg.titleSearch.entries.size(), 2u);
  const IfoEntry& second = result.set.entries[2];
  EXPECT_EQ(second.kind, IfoKind::Vts);
  EXPECT_EQ(second.ordinal, 3);
  EXPECT_EQ(second.titleSetNumber, 2);
  EXPECT_EQ(second.fileName, File("VTS_02_0.IFO"));
  EXPECT_EQ(second.vts.titlePgcs.entries.at(0).pgc.cellPlayback.size(), 2u);
  EXPECT_EQ(result.TitleSetsLoaded(), 2);

  EXPECT_TRUE(log.Warnings().empty());
  ASSERT_EQ(log.lines.size(), 3u);
  // The path as it is: in upper case it would name a file that does not
  // exist on a case-sensitive file system. Windows shows it in upper case.
  EXPECT_EQ(log.lines[0].text, "Load IFO File: " + PathAsShown(File("VIDEO_TS.IFO")));
  EXPECT_EQ(log.lines[0].colour, colours::kDarkBlue);
  EXPECT_EQ(statuses, log.Texts());
}

TEST_F(IfoLoaderTest, DerivesFrameRatePictureSizeAndPalette) {
  testing::VmgImage(1).Write(File("VIDEO_TS.IFO"));
  testing::TitleSetImage(/*pal=*/false, 16, 128, 128).Write(File("VTS_01_0.IFO"));
  const IfoLoadResult result = Load();
  ASSERT_TRUE(result.frameRate.has_value());
  EXPECT_EQ(*result.frameRate, kNtscFrameRate);
  EXPECT_EQ(result.pictureSize, (PictureSize{720, 480}));
  EXPECT_EQ(result.palette[0], (RgbColour{0, 0, 0}));
  EXPECT_EQ(result.palette[1], DefaultSubpicturePalette()[1]);

  testing::TitleSetImage(/*pal=*/true).Write(File("VTS_01_0.IFO"));
  const IfoLoadResult pal = Load();
  EXPECT_EQ(*pal.frameRate, kPalFrameRate);
  EXPECT_EQ(pal.pictureSize, (PictureSize{720, 576}));
}

TEST_F(IfoLoaderTest, ABrokenIfoFallsBackToItsBackupWithOneWarning) {
  WriteDisc(2);
  Garble("VTS_02_0.IFO");
  const IfoLoadResult result = Load();
  ASSERT_EQ(result.set.Count(), 3u);
  EXPECT_EQ(result.set.entries[2].fileName, File("VTS_02_0.BUP"));
  EXPECT_EQ(result.set.entries[2].vts.titlePgcs.entries.size(), 1u);
  EXPECT_EQ(log.Warnings(),
            std::vector<std::string>{"File " + File("VTS_02_0.IFO").string() +
                                     " is not correct. Loading " + File("VTS_02_0.BUP").string()});
  EXPECT_EQ(result.TitleSetsLoaded(), 2);
  EXPECT_EQ(result.set.entries[2].state, IfoEntryState::FromBackup);
  EXPECT_EQ(result.set.entries[1].state, IfoEntryState::Intact);
}

TEST_F(IfoLoaderTest, BrokenIfoAndBackupGiveTwoWarningsAndAnEmptyEntry) {
  WriteDisc(2);
  Garble("VTS_01_0.IFO");
  Garble("VTS_01_0.BUP");
  const IfoLoadResult result = Load();
  ASSERT_EQ(result.set.Count(), 3u);
  const IfoEntry& broken = result.set.entries[1];
  EXPECT_EQ(broken.kind, IfoKind::Vts);
  EXPECT_EQ(broken.titleSetNumber, 1);
  EXPECT_TRUE(broken.vts.titlePgcs.entries.empty());
  EXPECT_EQ(broken.vtsiMat.vtsPgcitSector, 0u);
  // Nothing is made up for it, and it still counts as loaded: its VOB files
  // can be read from their navigation packs.
  EXPECT_EQ(broken.state, IfoEntryState::Damaged);
  EXPECT_FALSE(broken.HeaderKnown());
  EXPECT_EQ(result.TitleSetsLoaded(), 2);
  EXPECT_EQ(log.Warnings().size(), 2u);
  EXPECT_EQ(log.Warnings()[1], "File " + File("VTS_01_0.BUP").string() +
                                   " is not correct too. Information corrupted.");
  // Loading went on with the next title set.
  EXPECT_EQ(result.set.entries[2].vts.titlePgcs.entries.size(), 1u);
}

TEST_F(IfoLoaderTest, ATitleSetWithNeitherIfoNorBackupIsNotLoaded) {
  WriteDisc(2);
  std::filesystem::remove(File("VTS_01_0.IFO"));
  std::filesystem::remove(File("VTS_01_0.BUP"));
  const IfoLoadResult result = Load();
  // Entry 1 stays title set 1, marked missing; it counts in no total.
  ASSERT_EQ(result.set.Count(), 3u);
  EXPECT_EQ(result.set.entries[1].state, IfoEntryState::Missing);
  EXPECT_EQ(result.set.entries[1].titleSetNumber, 1);
  EXPECT_EQ(result.set.entries[2].state, IfoEntryState::Intact);
  EXPECT_EQ(result.TitleSetsLoaded(), 1);
  EXPECT_EQ(log.Warnings(), std::vector<std::string>{"Title set 1 is not loaded: neither " +
                                                     File("VTS_01_0.IFO").string() + " nor " +
                                                     File("VTS_01_0.BUP").string() + " exists."});
  // No "Load IFO File:" line for a file that was not loaded.
  EXPECT_EQ(log.lines.size(), 3u);
}

// The frame rate comes from the first title set whose header could be read;
// with none, from the VMG's menu video attributes, so that a lost title-set
// header does not turn a PAL disc into an NTSC one.
TEST_F(IfoLoaderTest, TheFrameRateComesFromWhatCouldBeRead) {
  struct Case {
    const char* name;
    bool firstTitleSetLost;
    bool secondTitleSetPal;
    std::uint8_t vmgMenuVideo;  // first byte of the VMGM video attributes
    double rate;
  };
  const Case cases[] = {
      {"second title set decides", true, true, 0x00, kPalFrameRate},
      {"second NTSC title set decides", true, false, 0x10, kNtscFrameRate},
      {"PAL menus of the VMG decide", false, false, 0x50, kPalFrameRate},
      {"nothing known", false, false, 0x00, kNtscFrameRate},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::VmgImage(2).U8(0x100, c.vmgMenuVideo).Write(File("VIDEO_TS.IFO"));
    Garble("VTS_01_0.IFO");
    Garble("VTS_01_0.BUP");
    if (c.firstTitleSetLost) {
      testing::TitleSetImage(c.secondTitleSetPal).Write(File("VTS_02_0.IFO"));
    } else {
      Garble("VTS_02_0.IFO");
      Garble("VTS_02_0.BUP");
    }
    const IfoLoadResult result = Load();
    ASSERT_TRUE(result.frameRate.has_value());
    EXPECT_EQ(*result.frameRate, c.rate);
  }
}

TEST_F(IfoLoaderTest, FindsTitleSetsWhoseNamesLostTheirCase) {
  testing::VmgImage(1).Write(File("VIDEO_TS.IFO"));
  testing::TitleSetImage().Write(File("vts_01_0.ifo"));
  const IfoLoadResult result = Load();
  EXPECT_EQ(result.set.entries.at(1).fileName, File("vts_01_0.ifo"));
  EXPECT_TRUE(log.Warnings().empty());
}

TEST_F(IfoLoaderTest, ATitleSetOpenedDirectlyIsTheOnlyEntry) {
  WriteDisc(2);
  const IfoLoadResult result = Load("VTS_02_0.IFO");
  ASSERT_EQ(result.set.Count(), 1u);
  EXPECT_EQ(result.set.entries[0].kind, IfoKind::Vts);
  EXPECT_EQ(result.set.entries[0].titleSetNumber, 0);
  // Its own header tells the rate it is processed at.
  EXPECT_EQ(result.frameRate, kPalFrameRate);
  EXPECT_EQ(result.pictureSize, (PictureSize{720, 576}));
  EXPECT_EQ(result.palette, DefaultSubpicturePalette());
  EXPECT_EQ(result.TitleSetsLoaded(), 0);
}

TEST_F(IfoLoaderTest, AnUnrecognisedFileLeavesTheSetEmpty) {
  Garble("VIDEO_TS.IFO");
  const IfoLoadResult result = Load();
  EXPECT_FALSE(result.recognised);
  EXPECT_TRUE(result.set.Empty());
}

TEST_F(IfoLoaderTest, TitleSetsBeyondTheLimitAreRefusedWithAWarning) {
  testing::VmgImage(120).Write(File("VIDEO_TS.IFO"));
  for (int m = 1; m <= 99; ++m) {
    char name[16];
    std::snprintf(name, sizeof name, "VTS_%02d_0.IFO", m);
    testing::TitleSetImage().Write(File(name));
  }
  const IfoLoadResult result = Load();
  EXPECT_EQ(result.set.Count(), 100u);
  EXPECT_EQ(log.Warnings(),
            std::vector<std::string>{"File " + File("VIDEO_TS.IFO").string() +
                                     " announces 120 title sets; only the first 99 are loaded."});
}

// Opening a disc around the load: settings, destination, closing texts.
class OpenDiscTest : public IfoLoaderTest {
 protected:
  void SetUp() override { savedRate_ = DefaultFrameRate(); }
  void TearDown() override { SetDefaultFrameRate(savedRate_); }

  IfoLoadResult Open(const std::string& name = "VIDEO_TS.IFO") {
    DiscOpenHooks hooks;
    hooks.saveSettings = [this] { ++saves; };
    hooks.reloadSettings = [this] {
      ++reloads;
      settings.LastOpenPath = "reset";
    };
    hooks.showStatus = [this](std::string_view text) { statuses.emplace_back(text); };
    hooks.showDestination = [this](std::string_view text) { destinations.emplace_back(text); };
    return OpenDisc(File(name), settings, roots, log, hooks);
  }

  SettingsRecord settings;
  testing::FakeDriveRoots roots;
  int saves = 0;
  int reloads = 0;
  std::vector<std::string> destinations;

 private:
  double savedRate_ = 0;
};

TEST_F(OpenDiscTest, ChoosesTheDestinationAndReportsTheDisc) {
  WriteDisc(1);
  roots.roots = {{"/small/", std::uint64_t{1} << 30}, {"/big/", std::uint64_t{9} << 30}};
  settings.SetFolder = 1;
  settings.FolderHistory = {"/big/Other/"};
  SetDefaultFrameRate(kNtscFrameRate);
  Open();

  EXPECT_EQ(DefaultFrameRate(), kPalFrameRate);
  const std::string source = (File("VIDEO_TS.IFO").parent_path() / "").string();
  EXPECT_EQ(settings.LastOpenPath, source);
  const std::string expected =
      (std::filesystem::path(testing::Native("/big/")) / File("x").parent_path().filename() / "")
          .string();
  EXPECT_EQ(settings.LastOpenProjectPath, expected);
  EXPECT_EQ(settings.FolderHistory, (std::vector<std::string>{"/big/Other/", expected}));
  EXPECT_EQ(reloads, 1);
  EXPECT_EQ(saves, 3);
  ASSERT_EQ(destinations.size(), 1u);
  ASSERT_GE(log.lines.size(), 2u);
  EXPECT_EQ(log.lines[log.lines.size() - 2].text, "DVD-Video Format: PAL");
  EXPECT_EQ(log.lines.back().text, "DVD Opened Ok. 1 VTS loaded.");
  EXPECT_EQ(statuses.back(), "DVD Opened Ok. 1 VTS loaded.");
}

TEST_F(OpenDiscTest, KeepsTheDestinationUnlessAskedToChooseIt) {
  WriteDisc(1);
  roots.roots = {{"/big/", 100}};
  settings.SetFolder = 0;
  settings.LastOpenProjectPath = "/mine/";
  SetDefaultFrameRate(kNtscFrameRate);
  Open("VTS_01_0.IFO");
  EXPECT_EQ(settings.LastOpenProjectPath, "/mine/");
  EXPECT_EQ(reloads, 0);
  // The PAL title set opened on its own is said to be PAL, as the report of
  // its attributes says.
  EXPECT_EQ(log.lines[log.lines.size() - 2].text, "DVD-Video Format: PAL");
  EXPECT_EQ(log.lines.back().text, "DVD Opened Ok. 0 VTS loaded.");
}

TEST_F(OpenDiscTest, AnUnrecognisedFileChangesNoSetting) {
  Garble("VIDEO_TS.IFO");
  settings.SetFolder = 1;
  const SettingsRecord before = settings;
  EXPECT_FALSE(Open().recognised);
  EXPECT_EQ(settings, before);
}

}  // namespace
}  // namespace tarvella

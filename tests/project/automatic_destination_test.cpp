// SPDX-License-Identifier: GPL-2.0-or-later
#include "project/automatic_destination.h"

#include <gtest/gtest.h>

#include "platform/native_path.h"
#include "support/fake_drive_roots.h"
#include "support/native_text.h"

namespace tarvella {
namespace {

using testing::FakeDriveRoots;
using testing::Native;

constexpr std::uint64_t kGigabyte = std::uint64_t{1} << 30;

TEST(ProjectNameFromSourceTest, NamesTheDiscFolder) {
  const struct {
    const char* source;
    const char* name;
  } cases[] = {
      {"/discs/Holiday/VIDEO_TS/", "Holiday"},
      {"/discs/Holiday/video_ts", "Holiday"},
      {"/discs/Holiday/", "Holiday"},
      {"/discs/Holiday", "Holiday"},
      {"/VIDEO_TS/", "Pellucar"},
      {"/", "Pellucar"},
      {"", "Pellucar"},
      // The name becomes one folder: nothing in it may lead elsewhere.
      {"/discs/a:b|c?/VIDEO_TS/", "a_b_c_"},
      {"/discs/tab\there/", "tab_here"},
  };
  const FakeDriveRoots roots;
  for (const auto& c : cases) {
    EXPECT_EQ(ProjectNameFromSource(c.source, roots), c.name) << c.source;
  }
}

TEST(ProjectNameFromSourceTest, AnOpticalDiscGivesItsLabelMadeSafe) {
  FakeDriveRoots roots;
  roots.labels["/media/cd/VIDEO_TS/"] = "MY_MOVIE";
  roots.labels["/media/other/VIDEO_TS/"] = "../../etc";
  roots.labels["/media/dots/VIDEO_TS/"] = "..";
  EXPECT_EQ(ProjectNameFromSource("/media/cd/VIDEO_TS/", roots), "MY_MOVIE");
  EXPECT_EQ(ProjectNameFromSource("/media/other/VIDEO_TS/", roots), ".._.._etc");
  EXPECT_EQ(ProjectNameFromSource("/media/dots/VIDEO_TS/", roots), "Pellucar");
}

TEST(FolderCandidatesTest, OneFolderPerFixedRootNamedAfterTheDisc) {
  FakeDriveRoots roots;
  roots.roots = {{"/a/", kGigabyte}, {"/b/", std::nullopt}, {"/a/", kGigabyte}};
  roots.labels["/media/cd/VIDEO_TS/"] = "MY_MOVIE";
  EXPECT_EQ(FolderCandidates("/discs/Film/VIDEO_TS/", roots),
            (std::vector<std::string>{Native("/a/Film/"), Native("/b/Film/")}));
  EXPECT_EQ(FolderCandidates("/media/cd/VIDEO_TS/", roots),
            (std::vector<std::string>{Native("/a/MY_MOVIE/"), Native("/b/MY_MOVIE/")}));
  EXPECT_TRUE(FolderCandidates("/discs/Film/", FakeDriveRoots{}).empty());
}

TEST(AutomaticDestinationTest, PicksTheRootWithTheMostFreeSpace) {
  FakeDriveRoots roots;
  roots.roots = {{"/a/", 2 * kGigabyte}, {"/b/", 5 * kGigabyte}, {"/c/", 3 * kGigabyte}};
  EXPECT_EQ(AutomaticDestination("/discs/Film/VIDEO_TS/", roots), Native("/b/Film/"));
}

TEST(AutomaticDestinationTest, TheFirstRootWinsATieAtThreeDecimals) {
  FakeDriveRoots roots;
  // 1 MiB less is 0.001 GiB: the same when rounded to three decimals.
  roots.roots = {{"/a/", 4 * kGigabyte - 100}, {"/b/", 4 * kGigabyte}};
  EXPECT_EQ(AutomaticDestination("/discs/Film/", roots), Native("/a/Film/"));
}

TEST(AutomaticDestinationTest, RootsWithoutFiguresFallToTheFirst) {
  FakeDriveRoots roots;
  roots.roots = {{"/a/", std::nullopt}, {"/b/", std::nullopt}};
  EXPECT_EQ(AutomaticDestination("/discs/Film/", roots), Native("/a/Film/"));
}

TEST(AutomaticDestinationTest, NoFixedRootGivesNoDestination) {
  EXPECT_EQ(AutomaticDestination("/discs/Film/", FakeDriveRoots{}), "");
}

}  // namespace
}  // namespace tarvella

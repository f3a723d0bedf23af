// SPDX-License-Identifier: GPL-2.0-or-later
// Capacity and free space as the options show them, asked of the volume
// that holds a destination that may not exist yet.

#include "project/disk_figure_text.h"

#include <gtest/gtest.h>

#include "support/fake_drive_roots.h"

namespace tarvella {
namespace {

constexpr std::uint64_t kGigabyte = std::uint64_t{1} << 30;

TEST(DiskFigureTextTest, GigabytesToThreeDecimalsInTheShortestForm) {
  const struct {
    std::uint64_t bytes;
    const char* text;
  } cases[] = {
      {0, "0 Gb"},
      {100 * kGigabyte, "100 Gb"},
      {kGigabyte * 25 / 2, "12.5 Gb"},
      {kGigabyte / 1000, "0.001 Gb"},
      // 0.0004 Gb rounds away, 0.0005 Gb up.
      {kGigabyte * 4 / 10000, "0 Gb"},
      {kGigabyte * 6 / 10000, "0.001 Gb"},
      {kGigabyte * 1234567 / 1000, "1234.567 Gb"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(GigabytesText(c.bytes), c.text) << c.bytes;
  }
}

TEST(DiskFigureTextTest, TheNearestFolderThatAnswers) {
  testing::FakeDriveRoots roots;
  roots.roots = {{"/a/", 3 * kGigabyte}, {"/", kGigabyte}};
  const struct {
    const char* folder;
    std::optional<std::uint64_t> free;
  } cases[] = {
      {"/a/", 3 * kGigabyte}, {"/a", 3 * kGigabyte}, {"/a/Film/new/", 3 * kGigabyte},
      {"/b/Film", kGigabyte}, {"", std::nullopt},    {"relative/folder", std::nullopt},
  };
  for (const auto& c : cases) {
    const auto figures = FolderDiskFigures(c.folder, roots);
    ASSERT_EQ(figures.has_value(), c.free.has_value()) << c.folder;
    if (figures) {
      EXPECT_EQ(figures->free, *c.free) << c.folder;
    }
  }
}

}  // namespace
}  // namespace tarvella

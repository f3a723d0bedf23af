// SPDX-License-Identifier: GPL-2.0-or-later
// The batch list's line commands: numbers that are never given twice,
// moves that wrap around, and destinations two projects may not share.

#include "batch/project_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tarvella {
namespace {

// Each line gets "/out/<source>/" as its destination, so no two lines clash.
ProjectList ListOf(const std::vector<std::string>& sources) {
  ProjectList list;
  for (const std::string& source : sources) {
    list.Add(source, "/out/" + source + "/");
  }
  return list;
}

// The sources in list order, used to compare the order after a move.
std::vector<std::string> Sources(const ProjectList& list) {
  std::vector<std::string> sources;
  for (const BatchProject& project : list.Projects()) {
    sources.push_back(project.sourceFolder);
  }
  return sources;
}

TEST(ProjectListTest, NumbersAreNeverGivenTwice) {
  ProjectList list = ListOf({"a", "b", "c"});
  // Removes "c", which had number 3.
  list.Remove(2);
  // Two lines remain, yet the new line gets 4: numbering goes on from the highest number ever
  // given, not from the count.
  EXPECT_EQ(list.at(list.Add("d", "/out/d/")).number, 4) << "the deleted line's 3 stays unused";

  // A list loaded with numbers out of order goes on after its highest.
  BatchProject seven;
  seven.number = 7;
  BatchProject two;
  two.number = 2;
  // Loaded with 7 before 2, the next number is 8, one above the highest, not above the last.
  ProjectList loaded({seven, two});
  EXPECT_EQ(loaded.at(loaded.Add("z", "/out/z/")).number, 8);
}

TEST(ProjectListTest, AddedProjectsAreToDoAndLabelledAfterTheirSource) {
  ProjectList list;
  // The label is the folder above VIDEO_TS, "Film", not "VIDEO_TS" itself.
  const BatchProject& project = list.at(list.Add("/discs/Film/VIDEO_TS/", "/out/Film/"));
  EXPECT_EQ(project.label, "Film");
  EXPECT_EQ(project.state, ProjectState::ToDo);
  // Changing the source relabels the line.
  list.SetSource(0, "/discs/Other/");
  EXPECT_EQ(list.at(0).label, "Other");
}

TEST(ProjectListTest, MovesWrapAroundAndKeepNumberAndState) {
  struct Case {
    const char* name;
    bool up;
    std::size_t from;
    std::size_t to;
    std::vector<std::string> order;
  };
  // In the middle a move swaps with the neighbour; down from the last line the line goes to the
  // top (c, a, b, not a swap to c, b, a), and up from the first it goes to the bottom.
  const Case cases[] = {
      {"down in the middle", false, 0, 1, {"b", "a", "c"}},
      {"down on the last line", false, 2, 0, {"c", "a", "b"}},
      {"up in the middle", true, 1, 0, {"b", "a", "c"}},
      {"up on the first line", true, 0, 2, {"b", "c", "a"}},
  };
  for (const Case& c : cases) {
    ProjectList list = ListOf({"a", "b", "c"});
    // The moved line is marked Done so that the test can see its state travel with it.
    list.SetState(c.from, ProjectState::Done);
    const int number = list.at(c.from).number;
    const std::size_t to = c.up ? list.MoveUp(c.from) : list.MoveDown(c.from);
    EXPECT_EQ(to, c.to) << c.name;
    EXPECT_EQ(Sources(list), c.order) << c.name;
    EXPECT_EQ(list.at(to).number, number) << c.name;
    EXPECT_EQ(list.at(to).state, ProjectState::Done) << c.name;
  }
}

TEST(ProjectListTest, ResetDoneMakesEveryLineToDo) {
  ProjectList list = ListOf({"a", "b", "c"});
  list.SetState(0, ProjectState::Done);
  list.SetState(1, ProjectState::Aborted);
  list.SetState(2, ProjectState::Failed);
  // Done, Aborted and Failed are all reset alike.
  list.ResetDone();
  for (const BatchProject& project : list.Projects()) {
    EXPECT_EQ(project.state, ProjectState::ToDo);
  }
}

TEST(ProjectListTest, ADestinationAnotherLineHasIsRefused) {
  struct Case {
    const char* asked;
    bool taken;
  };
  // Paths are compared after normalising: a missing trailing separator, "." parts, doubled
  // separators and ".." parts still match, while a longer name or the parent folder do not; case
  // is expected to be ignored only on Windows and macOS.
  const Case cases[] = {
    {"/out/Film/", true},
    {"/out/Film", true},
    {"/out/./Film//", true},
    {"/out/x/../Film/", true},
    {"/out/Film2/", false},
    {"/out/", false},
#if defined(_WIN32) || defined(__APPLE__)
    {"/OUT/film/", true},
#else
    {"/OUT/film/", false},
#endif
  };
  ProjectList list;
  list.Add("/discs/Film/", "/out/Film/");
  for (const Case& c : cases) {
    const auto conflict = list.DestinationConflict(c.asked);
    EXPECT_EQ(conflict.has_value(), c.taken) << c.asked;
    if (conflict) {
      // The message names the source of the line that holds the destination.
      EXPECT_NE(conflict->find("/discs/Film/"), std::string::npos) << *conflict;
    }
  }
  // The second argument is a line to leave out, so a line being edited can keep its own
  // destination.
  EXPECT_FALSE(list.DestinationConflict("/out/Film/", 0)) << "a line keeps its own destination";
}

}  // namespace
}  // namespace tarvella

// SPDX-License-Identifier: GPL-2.0-or-later
#include "batch/project_list.h"

#include <algorithm>
#include <utility>

#include "batch/project_label.h"
#include "batch/same_folder.h"

namespace tarvella {

// Starting from the highest loaded number makes every later Add number exceed all loaded lines; an
// empty list starts at 0, so its first added line gets 1.
ProjectList::ProjectList(std::vector<BatchProject> projects) : projects_(std::move(projects)) {
  for (const BatchProject& project : projects_) {
    highestNumber_ = std::max(highestNumber_, project.number);
  }
}

std::size_t ProjectList::Add(std::string sourceFolder, std::string destinationFolder) {
  BatchProject project;
  // The counter is raised before use, and Remove never lowers it, so a removed line's number is
  // not handed out again by this list.
  project.number = ++highestNumber_;
  // The label is taken before the move below leaves sourceFolder in an unspecified state.
  project.label = ProjectLabel(sourceFolder);
  project.sourceFolder = std::move(sourceFolder);
  project.destinationFolder = std::move(destinationFolder);
  projects_.push_back(std::move(project));
  return projects_.size() - 1;
}

void ProjectList::Remove(std::size_t index) {
  // There is no bounds check here, so index must be below size().
  projects_.erase(projects_.begin() + static_cast<std::ptrdiff_t>(index));
}

void ProjectList::Clear() {
  projects_.clear();
}

std::size_t ProjectList::MoveUp(std::size_t index) {
  if (index == 0) {
    // Rotating left by one carries the first line to the end while every other line moves up one
    // place, e.g. A B C becomes B C A.
    std::rotate(projects_.begin(), projects_.begin() + 1, projects_.end());
    return projects_.size() - 1;
  }
  std::swap(projects_.at(index), projects_.at(index - 1));
  return index - 1;
}

std::size_t ProjectList::MoveDown(std::size_t index) {
  // On the last line, rotating the reversed range by one brings it to the top while the others
  // move down, e.g. A B C becomes C A B.
  if (index + 1 == projects_.size()) {
    std::rotate(projects_.rbegin(), projects_.rbegin() + 1, projects_.rend());
    return 0;
  }
  std::swap(projects_.at(index), projects_.at(index + 1));
  return index + 1;
}

void ProjectList::SetSource(std::size_t index, std::string sourceFolder) {
  BatchProject& project = projects_.at(index);
  // As in Add, the label is computed before sourceFolder is moved from.
  project.label = ProjectLabel(sourceFolder);
  project.sourceFolder = std::move(sourceFolder);
}

void ProjectList::SetDestination(std::size_t index, std::string destinationFolder) {
  projects_.at(index).destinationFolder = std::move(destinationFolder);
}

void ProjectList::SetState(std::size_t index, ProjectState state) {
  projects_.at(index).state = state;
}

void ProjectList::ResetDone() {
  for (BatchProject& project : projects_) {
    project.state = ProjectState::ToDo;
  }
}

std::optional<std::size_t> ProjectList::FindByDestination(std::string_view destinationFolder,
                                                          std::optional<std::size_t> except) const {
  for (std::size_t index = 0; index < projects_.size(); ++index) {
    // Comparing the index with an empty optional is always unequal, so without `except` every line
    // is checked; the first match wins.
    if (index != except && SameFolder(projects_[index].destinationFolder, destinationFolder)) {
      return index;
    }
  }
  return std::nullopt;
}

std::optional<std::string> ProjectList::DestinationConflict(
    std::string_view destinationFolder, std::optional<std::size_t> except) const {
  const auto other = FindByDestination(destinationFolder, except);
  if (!other) {
    return std::nullopt;
  }
  // The other line is named by its source folder, not by its number.
  return "The destination folder " + std::string(destinationFolder) +
         " is already the destination of the project " + projects_[*other].sourceFolder +
         ". Each run empties its destination folder first, so every project needs a folder of its "
         "own.";
}

}  // namespace tarvella

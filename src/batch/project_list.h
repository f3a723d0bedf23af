// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "batch/batch_project.h"

namespace tarvella {

// The batch runner's projects in list order. Every project gets a number
// no other line has: one more than the highest number the list has held,
// counted from the highest number of the lines it started with. A deleted
// project's number is therefore never given again while the list lives;
// a list reloaded after deleting its highest line may give that number
// again, whose old record is overwritten as the new project is added.
class ProjectList {
 public:
  ProjectList() = default;
  explicit ProjectList(std::vector<BatchProject> projects);

  const std::vector<BatchProject>& Projects() const { return projects_; }
  std::size_t size() const { return projects_.size(); }
  bool empty() const { return projects_.empty(); }
  const BatchProject& at(std::size_t index) const { return projects_.at(index); }

  // Appends a project to do, labelled after its source, under a new number;
  // returns its index.
  std::size_t Add(std::string sourceFolder, std::string destinationFolder);
  void Remove(std::size_t index);
  void Clear();

  // Moves the line one place and returns its new index. The first line
  // moves up to the end, the last one down to the top.
  std::size_t MoveUp(std::size_t index);
  std::size_t MoveDown(std::size_t index);

  // A new source gets its own label.
  void SetSource(std::size_t index, std::string sourceFolder);
  void SetDestination(std::size_t index, std::string destinationFolder);
  void SetState(std::size_t index, ProjectState state);
  // Every line back to do.
  void ResetDone();

  // The line whose destination is that folder (as SameFolder compares),
  // other than `except`.
  std::optional<std::size_t> FindByDestination(
      std::string_view destinationFolder, std::optional<std::size_t> except = std::nullopt) const;

  // Why a project (the line `except`, or a new one) may not write into that
  // folder: another line does already, and each run empties its
  // destination first. Nothing when the folder is free.
  std::optional<std::string> DestinationConflict(
      std::string_view destinationFolder, std::optional<std::size_t> except = std::nullopt) const;

 private:
  std::vector<BatchProject> projects_;
  int highestNumber_ = 0;
};

}  // namespace tarvella

// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstdlib>
#include <optional>
#include <string>

#include "support/scratch_folder.h"

namespace tarvella::testing {

// Points an environment variable that names a folder at a fresh scratch
// folder for the life of the object, and puts back what it held before.
class ScratchFolderVariable {
 public:
  explicit ScratchFolderVariable(const char* variable) : variable_(variable) {
    if (const char* previous = std::getenv(variable_)) {
      previous_ = previous;
    }
    ::setenv(variable_, folder_.path().c_str(), 1);
  }
  ScratchFolderVariable(const ScratchFolderVariable&) = delete;
  ScratchFolderVariable& operator=(const ScratchFolderVariable&) = delete;
  ~ScratchFolderVariable() {
    if (previous_) {
      ::setenv(variable_, previous_->c_str(), 1);
    } else {
      ::unsetenv(variable_);
    }
  }

  const std::filesystem::path& path() const { return folder_.path(); }

 private:
  const char* variable_;
  ScratchFolder folder_;
  std::optional<std::string> previous_;
};

// TARVELLA_CONFIG_DIR in a scratch folder, so a store opened with its
// default folder never touches the settings of the user running the tests.
class ConfigFolder : public ScratchFolderVariable {
 public:
  ConfigFolder() : ScratchFolderVariable("TARVELLA_CONFIG_DIR") {}
};

// XDG_RUNTIME_DIR in a scratch folder: the user's private temporary
// folder, whose fp.txt, vm.txt and se.txt a script takes in and deletes,
// so that a run in a test neither reads nor consumes the user's files.
class RuntimeFolder : public ScratchFolderVariable {
 public:
  RuntimeFolder() : ScratchFolderVariable("XDG_RUNTIME_DIR") {}
};

}  // namespace tarvella::testing

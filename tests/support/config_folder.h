#pragma once

#include <cstdlib>
#include <optional>
#include <string>

#include "support/scratch_folder.h"

namespace tarvella::testing {

// Points TARVELLA_CONFIG_DIR at a fresh scratch folder for the life of the
// object, so a store opened with its default folder never touches the
// settings of the user running the tests.
class ConfigFolder {
 public:
  ConfigFolder() {
    if (const char* previous = std::getenv(kVariable)) {
      previous_ = previous;
    }
    ::setenv(kVariable, folder_.path().c_str(), 1);
  }
  ConfigFolder(const ConfigFolder&) = delete;
  ConfigFolder& operator=(const ConfigFolder&) = delete;
  ~ConfigFolder() {
    if (previous_) {
      ::setenv(kVariable, previous_->c_str(), 1);
    } else {
      ::unsetenv(kVariable);
    }
  }

  const std::filesystem::path& path() const { return folder_.path(); }

 private:
  static constexpr const char* kVariable = "TARVELLA_CONFIG_DIR";

  ScratchFolder folder_;
  std::optional<std::string> previous_;
};

}  // namespace tarvella::testing

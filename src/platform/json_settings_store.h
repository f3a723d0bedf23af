// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/settings_tree.h"

namespace tarvella {

// The settings of every Kestrune program of one user in one JSON file,
// registry.json. The main program and the batch runner share it, so each
// update re-reads the file under an exclusive lock (flock on registry.json.lock)
// and replaces it atomically; readers never see a half-written file.
//
// A file that is not valid JSON reads as empty. The read that finds it keeps
// a copy as registry.json.corrupt and reports it once (TakeDamagedFile());
// the next update writes a new file. A file that exists but cannot
// be read at all (no permission, an I/O error, not a regular file) is never
// replaced: reads give empty, updates fail, and LastFailure() says why.
class JsonSettingsStore : public TreeSettingsStore {
 public:
  // The folder is created on the first update.
  explicit JsonSettingsStore(std::filesystem::path folder = DefaultFolder());

  // $TARVELLA_CONFIG_DIR when set, else $XDG_CONFIG_HOME/Kestrune, else
  // ~/.config/Kestrune.
  static std::filesystem::path DefaultFolder();

  const std::filesystem::path& file() const { return file_; }

  nlohmann::json ReadTree() override;
  bool UpdateTree(const TreeChange& change) override;

  std::optional<SettingsStoreFailure> LastFailure() const override { return last_failure_; }

  std::optional<DamagedSettingsFile> TakeDamagedFile() override;

 private:
  // Keeps the damaged text as registry.json.corrupt, under the update lock
  // so that no update replaces the file meanwhile, and notes it for
  // TakeDamagedFile(); nothing when this store has handled the same text.
  void KeepDamagedFile(const std::string& damaged);

  // Remembers the failure for LastFailure(); always false.
  bool Fail(SettingsStoreFailure::Action action, const std::filesystem::path& location,
            std::string reason);

  std::filesystem::path folder_;
  std::filesystem::path file_;
  std::optional<SettingsStoreFailure> last_failure_;
  std::optional<DamagedSettingsFile> damaged_;
  // The damaged text handled last, so that loading it again neither copies
  // nor reports it again.
  std::optional<std::size_t> handled_damage_;
};

}  // namespace tarvella

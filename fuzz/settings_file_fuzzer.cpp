// SPDX-License-Identifier: GPL-2.0-or-later
// The JSON settings file as the program loads it at its start: every
// option, in normal and in batch mode, then the window geometry and
// positions. Options that loaded must come back the same after a save and
// a second load (the folder history without its empty entries).

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include "platform/json_settings_store.h"
#include "platform/memory_settings_store.h"
#include "scratch_folder.h"
#include "settings/settings_persistence.h"
#include "settings/settings_record.h"
#include "settings/settings_warnings.h"
#include "settings/window_positions.h"

namespace tarvella {
namespace {

void CheckSavedAgain(const SettingsRecord& loaded) {
  SettingsRecord saved = loaded;
  MemorySettingsStore memory;
  if (!SaveSettings(memory, saved, /*batchMode=*/false, {})) {
    std::abort();
  }
  SettingsRecord again = saved;
  // A save numbers the folder history without its empty entries.
  SettingsRecord expected = saved;
  std::erase(expected.FolderHistory, std::string());
  if (LoadSettings(memory, again, /*batchMode=*/false).status != SettingsLoadStatus::Loaded ||
      again != expected) {
    std::abort();
  }
}

void LoadEverything(JsonSettingsStore& store, bool batchMode) {
  SettingsRecord record;
  const SettingsLoadResult loaded = LoadSettings(store, record, batchMode);
  SettingsLoadWarning(loaded);
  if (loaded.status == SettingsLoadStatus::Loaded && !batchMode) {
    CheckSavedAgain(record);
  }
}

}  // namespace
}  // namespace tarvella

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tarvella;
  Scratch().Clear();
  Scratch().Write("registry.json", std::span(data, size));
  JsonSettingsStore store(Scratch().Path());
  LoadEverything(store, false);
  LoadEverything(store, true);
  LoadMainGeometry(store);
  std::vector<FormPosition> forms = {{.name = "FormMain"}, {.name = "FormLog"}};
  LoadWindowPositions(store, forms);
  return 0;
}

// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace tarvella {

// Why a read gave no value. The settings load treats both failures alike
// except for strings, where a missing value reads as empty, so the store
// must keep them apart.
enum class ReadStatus { Ok, Missing, WrongType };

template <typename T>
struct ReadResult {
  ReadStatus status = ReadStatus::Missing;
  T value{};

  bool ok() const { return status == ReadStatus::Ok; }
};

// An open key. Writes may be held back until Flush() or until the key is
// closed (destroyed), so a save of many values costs one update of the
// backing store; reads through the same key see its own pending writes.
class SettingsKey {
 public:
  virtual ~SettingsKey() = default;

  virtual ReadResult<std::int32_t> ReadInteger(std::string_view name) const = 0;
  virtual ReadResult<std::string> ReadString(std::string_view name) const = 0;

  virtual void WriteInteger(std::string_view name, std::int32_t value) = 0;
  virtual void WriteString(std::string_view name, std::string_view value) = 0;
  virtual void DeleteValue(std::string_view name) = 0;

  // Makes every write so far durable. False when any of them failed; a key
  // closed without Flush() still writes, but nobody hears of a failure.
  virtual bool Flush() = 0;
};

// What kept a store from reading or writing where its settings live, in the
// system's words, so that a warning can say what to mend.
struct SettingsStoreFailure {
  enum class Action { Read, Write };

  Action action = Action::Read;
  std::string location;  // the file that failed
  std::string reason;    // "Permission denied"
};

// A settings file found damaged (no JSON object) by a read. It reads as
// empty; a copy under another name keeps what it held for the user to mend.
struct DamagedSettingsFile {
  std::string location;    // the damaged file
  std::string copy;        // where it is kept
  std::string copy_error;  // why it could not be kept there; empty when it is
};

// Typed values under keys named by backslash-separated paths, exactly as
// the registry names them ("Software\\Kestrune\\Tarvella 2.0").
class SettingsStore {
 public:
  virtual ~SettingsStore() = default;

  // Null when the key does not exist and create is false, or when it could
  // not be created.
  virtual std::unique_ptr<SettingsKey> OpenKey(std::string_view path, bool create) = 0;

  virtual bool KeyExists(std::string_view path) = 0;

  // Removes the key with all its values and subkeys. True when the key is
  // gone afterwards (also when it never existed).
  virtual bool DeleteKey(std::string_view path) = 0;

  // Why the last read or update failed; empty after one that succeeded, and
  // from stores that cannot tell. Settings that exist but cannot be read
  // make every key look missing, and that must not be taken for a first
  // start: defaults saved in their place would replace every stored value.
  virtual std::optional<SettingsStoreFailure> LastFailure() const { return std::nullopt; }

  // The damaged file the reads since the last call found, or nothing. Each
  // damage is reported once, so that it gives one warning however often the
  // settings are loaded.
  virtual std::optional<DamagedSettingsFile> TakeDamagedFile() { return std::nullopt; }

  bool LastReadFailed() const {
    const auto failure = LastFailure();
    return failure && failure->action == SettingsStoreFailure::Action::Read;
  }
};

}  // namespace tarvella

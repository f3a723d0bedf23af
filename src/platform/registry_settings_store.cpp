// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/registry_settings_store.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef _WIN32_WINNT
#define _WIN32_WINNT 0x0600  // RegDeleteTreeW
#endif
#include <windows.h>

#include <cstdint>
#include <string>
#include <utility>

#include "platform/wide_text.h"

namespace tarvella {
namespace {

class RegistryKey : public SettingsKey {
 public:
  explicit RegistryKey(HKEY key) : key_(key) {}
  RegistryKey(const RegistryKey&) = delete;
  RegistryKey& operator=(const RegistryKey&) = delete;
  ~RegistryKey() override { ::RegCloseKey(key_); }

  ReadResult<std::int32_t> ReadInteger(std::string_view name) const override {
    DWORD type = 0;
    DWORD value = 0;
    DWORD size = sizeof value;
    const LONG status = ::RegQueryValueExW(key_, Widen(name).c_str(), nullptr, &type,
                                           reinterpret_cast<BYTE*>(&value), &size);
    if (status == ERROR_FILE_NOT_FOUND) {
      return {ReadStatus::Missing, 0};
    }
    if (status != ERROR_SUCCESS || type != REG_DWORD || size != sizeof value) {
      return {ReadStatus::WrongType, 0};
    }
    return {ReadStatus::Ok, static_cast<std::int32_t>(value)};
  }

  ReadResult<std::string> ReadString(std::string_view name) const override {
    const std::wstring wide_name = Widen(name);
    DWORD type = 0;
    DWORD size = 0;
    LONG status = ::RegQueryValueExW(key_, wide_name.c_str(), nullptr, &type, nullptr, &size);
    if (status == ERROR_FILE_NOT_FOUND) {
      return {ReadStatus::Missing, {}};
    }
    if (status != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ)) {
      return {ReadStatus::WrongType, {}};
    }
    // The value may change between the two queries; grow and ask again.
    std::wstring buffer;
    do {
      buffer.assign(size / sizeof(wchar_t) + 1, L'\0');
      size = static_cast<DWORD>(buffer.size() * sizeof(wchar_t));
      status = ::RegQueryValueExW(key_, wide_name.c_str(), nullptr, &type,
                                  reinterpret_cast<BYTE*>(buffer.data()), &size);
    } while (status == ERROR_MORE_DATA);
    if (status == ERROR_FILE_NOT_FOUND) {
      return {ReadStatus::Missing, {}};
    }
    if (status != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ)) {
      return {ReadStatus::WrongType, {}};
    }
    // The stored data need not end in a zero, or may carry several.
    buffer.resize(size / sizeof(wchar_t));
    const auto end = buffer.find(L'\0');
    if (end != std::wstring::npos) {
      buffer.resize(end);
    }
    return {ReadStatus::Ok, Narrow(buffer)};
  }

  void WriteInteger(std::string_view name, std::int32_t value) override {
    const auto data = static_cast<DWORD>(value);
    Check(::RegSetValueExW(key_, Widen(name).c_str(), 0, REG_DWORD,
                           reinterpret_cast<const BYTE*>(&data), sizeof data));
  }

  void WriteString(std::string_view name, std::string_view value) override {
    const std::wstring wide = Widen(value);
    const auto size = static_cast<DWORD>((wide.size() + 1) * sizeof(wchar_t));
    Check(::RegSetValueExW(key_, Widen(name).c_str(), 0, REG_SZ,
                           reinterpret_cast<const BYTE*>(wide.c_str()), size));
  }

  void DeleteValue(std::string_view name) override {
    const LONG status = ::RegDeleteValueW(key_, Widen(name).c_str());
    if (status != ERROR_FILE_NOT_FOUND) {
      Check(status);
    }
  }

  bool Flush() override { return !std::exchange(failed_, false); }

 private:
  void Check(LONG status) {
    if (status != ERROR_SUCCESS) {
      failed_ = true;
    }
  }

  HKEY key_;
  bool failed_ = false;
};

}  // namespace

std::unique_ptr<SettingsKey> RegistrySettingsStore::OpenKey(std::string_view path, bool create) {
  const std::wstring wide_path = Widen(path);
  HKEY key = nullptr;
  const REGSAM access = KEY_READ | KEY_WRITE;
  const LONG status =
      create ? ::RegCreateKeyExW(HKEY_CURRENT_USER, wide_path.c_str(), 0, nullptr,
                                 REG_OPTION_NON_VOLATILE, access, nullptr, &key, nullptr)
             : ::RegOpenKeyExW(HKEY_CURRENT_USER, wide_path.c_str(), 0, access, &key);
  if (status != ERROR_SUCCESS) {
    return nullptr;
  }
  return std::make_unique<RegistryKey>(key);
}

bool RegistrySettingsStore::KeyExists(std::string_view path) {
  HKEY key = nullptr;
  if (::RegOpenKeyExW(HKEY_CURRENT_USER, Widen(path).c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) {
    return false;
  }
  ::RegCloseKey(key);
  return true;
}

bool RegistrySettingsStore::DeleteKey(std::string_view path) {
  const LONG status = ::RegDeleteTreeW(HKEY_CURRENT_USER, Widen(path).c_str());
  if (status == ERROR_FILE_NOT_FOUND) {
    return true;
  }
  if (status != ERROR_SUCCESS) {
    return false;
  }
  // Should the emptied key itself remain, it goes now.
  const LONG removed = ::RegDeleteKeyW(HKEY_CURRENT_USER, Widen(path).c_str());
  return removed == ERROR_SUCCESS || removed == ERROR_FILE_NOT_FOUND;
}

}  // namespace tarvella

// SPDX-License-Identifier: GPL-2.0-or-later
#include "script/scenarist_path.h"

#include <algorithm>

namespace tarvella {
namespace {

namespace fs = std::filesystem;

#ifdef _WIN32
// Copies the native path's UTF-8 code units byte for byte into a std::string, keeping the
// platform's own separators.
std::string Utf8(const fs::path& path) {
  const std::u8string text = path.u8string();
  return {text.begin(), text.end()};
}
#endif

// The generic form uses '/' on every platform, so WithBackslashes can turn each separator into
// '\'.
std::string GenericUtf8(const fs::path& path) {
  const std::u8string text = path.generic_u8string();
  return {text.begin(), text.end()};
}

std::string WithBackslashes(std::string text) {
  std::replace(text.begin(), text.end(), '/', '\\');
  return text;
}

}  // namespace

std::string WineDrivePath(const fs::path& file) {
  // An absolute generic path starts with '/', so prefixing "Z:" gives a path rooted at that drive;
  // lexically_normal folds "." and ".." parts without touching the disk.
  return "Z:" + WithBackslashes(GenericUtf8(fs::absolute(file).lexically_normal()));
}

std::string CopiedProjectPath(const fs::path& file, const fs::path& projectFolder,
                              std::string_view windowsProjectFolder) {
  const fs::path relative = fs::absolute(file).lexically_normal().lexically_relative(
      fs::absolute(projectFolder).lexically_normal());
  // An empty result or a first part of ".." means the file is not under the project folder; the
  // empty return makes ScenaristPath fall back to the real or Z: path.
  if (relative.empty() || *relative.begin() == "..") {
    return {};
  }
  std::string folder(windowsProjectFolder);
  // The separator is added only when it is missing, so "D:\Disc" and "D:\Disc\" both give
  // "D:\Disc\sub\x.m2v" for sub/x.m2v.
  if (!folder.ends_with('\\') && !folder.ends_with('/')) {
    folder += '\\';
  }
  return WithBackslashes(folder + GenericUtf8(relative));
}

std::string ScenaristPath(const fs::path& file, const fs::path& projectFolder,
                          std::string_view windowsProjectFolder) {
  if (!windowsProjectFolder.empty()) {
    std::string copied = CopiedProjectPath(file, projectFolder, windowsProjectFolder);
    if (!copied.empty()) {
      return copied;
    }
  }
#ifdef _WIN32
  return Utf8(file);
#else
  return WineDrivePath(file);
#endif
}

}  // namespace tarvella

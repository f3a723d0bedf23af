// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/native_path.h"

namespace tarvella {

bool EndsWithSeparator(std::string_view path) {
  if (path.empty()) {
    return false;
  }
  const char last = path.back();
  // Windows accepts both slashes; elsewhere a backslash is part of a name.
  return last == kNativeSeparator || last == '/';
}

std::string WithTrailingSeparator(std::string path) {
  if (!path.empty() && !EndsWithSeparator(path)) {
    path += kNativeSeparator;
  }
  return path;
}

}  // namespace tarvella

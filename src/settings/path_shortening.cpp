// SPDX-License-Identifier: GPL-2.0-or-later
#include "settings/path_shortening.h"

#include <vector>

namespace tarvella {
namespace {

// A UTF-8 continuation byte has the form 10xxxxxx. Every other byte, ASCII included, starts a code
// point, so counting the non-continuation bytes counts characters.
bool IsContinuationByte(char byte) {
  return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

std::vector<std::size_t> CharacterStarts(std::string_view text) {
  std::vector<std::size_t> starts;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (!IsContinuationByte(text[i])) {
      starts.push_back(i);
    }
  }
  return starts;
}

}  // namespace

// For example, with length 3 and "abcde/", starts has 6 entries and last is 5, so begin is
// starts[2] and the result is "...cde". The final character is always dropped, separator or not.
// An empty path comes back empty.
std::string ShortenPathForLabel(std::string_view path, std::size_t length) {
  const auto starts = CharacterStarts(path);
  if (starts.size() <= length) {
    return std::string(path);
  }
  const std::size_t last = starts.size() - 1;
  const std::size_t begin = starts[last - length];
  return "..." + std::string(path.substr(begin, starts[last] - begin));
}

}  // namespace tarvella

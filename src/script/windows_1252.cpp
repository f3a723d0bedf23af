// SPDX-License-Identifier: GPL-2.0-or-later
#include "script/windows_1252.h"

#include <array>
#include <cstdint>
#include <optional>

namespace tarvella {
namespace {

// The characters of 0x80..0x9F; 0 marks the five codes the page leaves out.
constexpr std::array<char32_t, 32> kHighControls = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

std::optional<char> CodeOf(char32_t character) {
  if (character < 0x80 || (character >= 0xA0 && character <= 0xFF)) {
    return static_cast<char>(character);
  }
  for (std::size_t index = 0; index < kHighControls.size(); ++index) {
    if (kHighControls[index] != 0 && kHighControls[index] == character) {
      return static_cast<char>(0x80 + index);
    }
  }
  return std::nullopt;
}

// The next character of `text` from `position`, which moves past it; a byte
// that starts no valid sequence is passed over alone and gives nothing.
std::optional<char32_t> NextCharacter(std::string_view text, std::size_t& position) {
  const auto lead = static_cast<std::uint8_t>(text[position++]);
  if (lead < 0x80) {
    return lead;
  }
  int following = 0;
  char32_t character = 0;
  if ((lead & 0xE0) == 0xC0) {
    following = 1;
    character = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    following = 2;
    character = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    following = 3;
    character = lead & 0x07;
  } else {
    return std::nullopt;
  }
  for (int count = 0; count < following; ++count) {
    if (position >= text.size() || (static_cast<std::uint8_t>(text[position]) & 0xC0) != 0x80) {
      return std::nullopt;
    }
    character = (character << 6) | (static_cast<std::uint8_t>(text[position++]) & 0x3F);
  }
  // Overlong forms and surrogates are no characters.
  constexpr std::array<char32_t, 4> kSmallest = {0, 0x80, 0x800, 0x10000};
  if (character < kSmallest[static_cast<std::size_t>(following)] || character > 0x10FFFF ||
      (character >= 0xD800 && character <= 0xDFFF)) {
    return std::nullopt;
  }
  return character;
}

}  // namespace

Windows1252Text ToWindows1252(std::string_view utf8) {
  Windows1252Text result;
  result.bytes.reserve(utf8.size());
  std::size_t position = 0;
  while (position < utf8.size()) {
    const auto character = NextCharacter(utf8, position);
    const auto code = character ? CodeOf(*character) : std::nullopt;
    if (code) {
      result.bytes.push_back(*code);
    } else {
      result.bytes.push_back('?');
      result.lossy = true;
    }
  }
  return result;
}

}  // namespace tarvella

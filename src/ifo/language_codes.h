// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tarvella {

// A language code as the IFO attribute records carry it: two ASCII letters,
// the first one in the low byte ("en" is 'e' | 'n' << 8).
constexpr std::uint16_t LanguageCode(std::uint8_t first, std::uint8_t second) {
  return static_cast<std::uint16_t>(first | (second << 8));
}

// The English name of a two-letter code, or nothing when the code is not one
// the program knows. Letters are matched exactly: "EN" is not "en".
std::optional<std::string_view> FindLanguageName(std::uint16_t code);

// The name shown for a stream's language: "Not Specified" for an unset or
// unknown code. With `pad` a name of at most 11 characters is filled with
// spaces to 12, so that the texts after it line up in stream lists.
std::string LanguageName(std::uint16_t code, bool pad);

}  // namespace tarvella

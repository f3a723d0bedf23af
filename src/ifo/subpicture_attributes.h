// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace tarvella {

// One subpicture stream's attribute record (6 bytes) of an IFO header.
struct SubpictureAttributes {
  int codingMode = 0;  // 0 2-bit run-length
  int languageType = 0;
  std::uint16_t languageCode = 0;  // see LanguageCode()
  int codeExtension = 0;
};

SubpictureAttributes DecodeSubpictureAttributes(std::span<const std::uint8_t, 6> record);

// "Forced Caption", "Closed Caption for children" ...; only the low four bits
// of the code extension count.
std::string SubpictureCodeExtensionName(int codeExtension);

// One line of the stream lists, e.g. "English         (2-bit rle)".
std::string SubpictureLine(const SubpictureAttributes& subpicture);

}  // namespace tarvella

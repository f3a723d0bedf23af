// SPDX-License-Identifier: GPL-2.0-or-later
#include "ifo/subpicture_attributes.h"

#include <array>
#include <string_view>

#include "ifo/language_codes.h"

namespace tarvella {

namespace {

// The stray parenthesis of entry 15 is part of the text the program has
// always shown.
constexpr std::array<std::string_view, 16> kCodeExtensions{
    "Not specified",
    "Caption with normal size character",
    "Caption with bigger size character",
    "Caption for children",
    "reserved",
    "Closed Caption with normal size character",
    "Closed Caption with bigger size character",
    "Closed Caption for children",
    "reserved",
    "Forced Caption",
    "reserved",
    "reserved",
    "reserved",
    "Director's comments with normal size character",
    "Director's comments with bigger size character",
    "Director's comments for children)"};

// The coding mode that SubpictureLine marks as 2-bit run-length; any other mode gets no suffix.
constexpr int kRunLengthCoding = 0;

}  // namespace

// The coding mode is the top three bits of byte 0 and the language type is its low two bits. Bytes
// 2 and 3 form the language code and byte 5 is the code extension. Bytes 1 and 4 are not read.
// Example: byte 0 = 0x01 gives coding mode 0 and language type 1.
SubpictureAttributes DecodeSubpictureAttributes(std::span<const std::uint8_t, 6> record) {
  SubpictureAttributes subpicture;
  subpicture.codingMode = record[0] >> 5;
  subpicture.languageType = record[0] & 0x03;
  subpicture.languageCode = LanguageCode(record[2], record[3]);
  subpicture.codeExtension = record[5];
  return subpicture;
}

std::string SubpictureCodeExtensionName(int codeExtension) {
  // Going through unsigned and masking to four bits keeps every value, even a negative one or one
  // above 15, inside the 16-entry table. For example, 0x19 names entry 9, "Forced Caption".
  return std::string(kCodeExtensions[static_cast<unsigned>(codeExtension) & 0x0F]);
}

std::string SubpictureLine(const SubpictureAttributes& subpicture) {
  std::string line = LanguageName(subpicture.languageCode, true);
  line += "    ";
  // Other coding modes leave the four spaces with nothing after them.
  line += subpicture.codingMode == kRunLengthCoding ? "(2-bit rle)" : "";
  return line;
}

}  // namespace tarvella

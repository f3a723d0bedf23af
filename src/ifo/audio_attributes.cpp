// SPDX-License-Identifier: GPL-2.0-or-later
#include "ifo/audio_attributes.h"

#include <array>
#include <string_view>

#include "ifo/language_codes.h"
#include "ifo/table_lookup.h"

namespace tarvella {

namespace {

// Each name is padded to ten characters so that the list columns line up. Format 8, the last
// entry, shares its text with the fallback for numbers past the table.
constexpr std::array<std::string_view, 9> kFormatNames{"Dolby  AC3", "MPEG1     ", "MPEG1  DRC",
                                                       "MPEG2     ", "Linear PCM", "LPCM      ",
                                                       "DTS       ", "SDDS      ", "Other     "};
constexpr std::string_view kOtherFormat = kFormatNames.back();

// Only eight entries, so format 8 and any larger number fall outside this table and give an empty
// text in the stream lines.
constexpr std::array<std::string_view, 8> kFormatNamesInParentheses{
    "(Dolby  AC3)", "(MPEG1)     ", "(MPEG1  DRC)", "(MPEG2)     ",
    "(Linear PCM)", "(LPCM)      ", "(DTS)       ", "(SDDS)      "};

// Quantization comes from two bits, so every value 0 to 3 has an entry.
constexpr std::array<std::string_view, 4> kQuantizations{"16 bps    ", "20 bps    ", "24 bps    ",
                                                         "DRC-normal"};

constexpr std::array<std::string_view, 5> kCodeExtensions{
    "Not specified", "Normal captions", "Audio for visually impaired", "Director's comments 1",
    "Director's comments 2"};

// Bit 0 is the least significant bit of the byte.
constexpr bool Bit(std::uint8_t byte, int bit) {
  return ((byte >> bit) & 1) != 0;
}

// Reads applicationMode, so DecodeAudioAttributes must set that field before calling this. Every
// other mode leaves all four flags false.
void DecodeApplicationInfo(std::uint8_t info, AudioAttributes& audio) {
  if (audio.applicationMode == kKaraokeMode) {
    audio.karaokeDuet = Bit(info, 0);
    audio.karaokeIntro = Bit(info, 1);
    audio.karaokeBit6 = Bit(info, 6);
  } else if (audio.applicationMode == kSurroundMode) {
    audio.dolbySurround = Bit(info, 3);
  }
}

}  // namespace

// Byte 0 holds the format in its top three bits, the multichannel flag in bit 4, the language type
// in bits 2-3 and the application mode in bits 0-1. For example, 0x05 gives format 0, language
// type 1 and mode 1 (karaoke).
AudioAttributes DecodeAudioAttributes(std::span<const std::uint8_t, 8> record) {
  AudioAttributes audio;
  audio.format = record[0] >> 5;
  audio.multichannelExtension = Bit(record[0], 4);
  audio.languageType = (record[0] >> 2) & 0x03;
  audio.applicationMode = record[0] & 0x03;
  audio.quantization = record[1] >> 6;
  audio.sampleRate = (record[1] >> 4) & 0x03;
  // The low three bits store the channel count minus one. For example, byte 1 = 0x05 gives
  // quantization 0, sample rate 0 and 6 channels.
  audio.channelCount = (record[1] & 0x07) + 1;
  audio.languageCode = LanguageCode(record[2], record[3]);
  audio.byte4 = record[4];
  audio.codeExtension = record[5];
  // Byte 7 is decoded only after applicationMode has been set above.
  DecodeApplicationInfo(record[7], audio);
  return audio;
}

std::string AudioFormatName(int format) {
  return std::string(TableEntryOr(kFormatNames, format, kOtherFormat));
}

std::string AudioFormatNameInParentheses(int format) {
  return std::string(TableEntryOr(kFormatNamesInParentheses, format, std::string_view()));
}

std::string AudioQuantizationText(int quantization) {
  return std::string(TableEntryOr(kQuantizations, quantization, std::string_view()));
}

// Code extension is a whole byte, but only 0 to 4 have names. For example, 7 comes back as "7".
std::string AudioCodeExtensionName(int codeExtension) {
  if (IndexInTable(codeExtension, kCodeExtensions.size())) {
    return std::string(kCodeExtensions[static_cast<std::size_t>(codeExtension)]);
  }
  return std::to_string(codeExtension);
}

// The fields are joined by four blanks. When sampleRate is not 0 the rate field is empty, but its
// separators stay.
std::string AudioLine(const AudioAttributes& audio) {
  std::string line = LanguageName(audio.languageCode, true);
  line += "    ";
  line += AudioFormatNameInParentheses(audio.format);
  line += "    ";
  line += std::to_string(audio.channelCount);
  line += "ch    ";
  line += audio.sampleRate == 0 ? "48 Kbps" : "";
  line += "    ";
  line += AudioQuantizationText(audio.quantization);
  return line;
}

}  // namespace tarvella

// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace tarvella {

// One audio stream's attribute record (8 bytes) of an IFO header.
struct AudioAttributes {
  int format = 0;  // index of AudioFormatName(): 0 AC-3, 2 MPEG, 4 LPCM, 6 DTS ...
  bool multichannelExtension = false;
  int languageType = 0;
  int applicationMode = 0;  // 1 karaoke, 2 surround
  int quantization = 0;     // 0 16 bits, 1 20 bits, 2 24 bits, 3 DRC
  int sampleRate = 0;       // 0 48 kHz
  int channelCount = 1;
  std::uint16_t languageCode = 0;  // see LanguageCode()
  std::uint8_t byte4 = 0;          // kept as found
  int codeExtension = 0;

  // The last byte means something only for karaoke and surround streams, so
  // these stay false for every other application mode.
  bool karaokeDuet = false;    // bit 0
  bool karaokeIntro = false;   // bit 1, a multichannel intro is present
  bool karaokeBit6 = false;    // high bit of the karaoke channel assignment
  bool dolbySurround = false;  // bit 3
};

inline constexpr int kKaraokeMode = 1;
inline constexpr int kSurroundMode = 2;

AudioAttributes DecodeAudioAttributes(std::span<const std::uint8_t, 8> record);

// "Dolby  AC3", "MPEG1     " ... as the lists show them, trailing blanks
// included; 8 and any number outside the table give "Other     ".
std::string AudioFormatName(int format);
// The same names in parentheses for the stream lines, "(MPEG1)     ";
// a number outside the table gives an empty text.
std::string AudioFormatNameInParentheses(int format);

// "16 bps    ", "20 bps    ", "24 bps    " or "DRC-normal".
std::string AudioQuantizationText(int quantization);

// "Not specified", "Normal captions" ...; a value without a name is written
// as its decimal number.
std::string AudioCodeExtensionName(int codeExtension);

// One line of the stream lists, e.g.
// "English         (Dolby  AC3)    6ch    48 Kbps    16 bps    ".
std::string AudioLine(const AudioAttributes& audio);

}  // namespace tarvella

// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <string>
#include <string_view>

namespace tarvella {

// A text in the Windows-1252 code page, the 8-bit text the authoring program
// reads on the Western systems it runs on.
struct Windows1252Text {
  std::string bytes;
  // Some character had no place in the code page (or was no valid UTF-8)
  // and became "?".
  bool lossy = false;
};

// The UTF-8 text in Windows-1252: ASCII and Latin-1 keep their code, the
// typographic characters of 0x80..0x9F ("€", quotes, dashes...) take theirs,
// anything else becomes "?".
Windows1252Text ToWindows1252(std::string_view utf8);

}  // namespace tarvella

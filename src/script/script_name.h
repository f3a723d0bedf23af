// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <map>
#include <string>

namespace tarvella {

// A name of the re-authored disc: a text and how many times the same text
// was given before it in its IFO.
struct TScriptName {
  std::string text;
  int number = 0;

  // The text alone for the first use, text + "_" + number after that.
  std::string Display() const;

  friend bool operator==(const TScriptName&, const TScriptName&) = default;
};

// The names given so far in one IFO. Names are the keys later steps find
// their data by, so a text given twice must come out different.
class NameRegistry {
 public:
  // The next name with this text: numbered by the earlier uses, and counted.
  TScriptName Give(const std::string& text);
  // How many times the text was given.
  int UsesOf(const std::string& text) const;

  void Clear() { uses_.clear(); }

 private:
  std::map<std::string, int, std::less<>> uses_;
};

}  // namespace tarvella

// SPDX-License-Identifier: GPL-2.0-or-later
#include "script/script_name.h"

namespace tarvella {

std::string TScriptName::Display() const {
  if (number == 0) {
    return text;
  }
  return text + "_" + std::to_string(number);
}

TScriptName NameRegistry::Give(const std::string& text) {
  // operator[] inserts 0 for a text not seen before, so the first Give of a text returns number 0
  // and the second returns 1.
  int& uses = uses_[text];
  TScriptName name{text, uses};
  ++uses;
  return name;
}

int NameRegistry::UsesOf(const std::string& text) const {
  const auto found = uses_.find(text);
  return found == uses_.end() ? 0 : found->second;
}

}  // namespace tarvella

// SPDX-License-Identifier: GPL-2.0-or-later
#include "support/script_grammar.h"

#include <gtest/gtest.h>

#include <string>

namespace tarvella {
namespace {

using testing::ScriptGrammarError;

// The smallest script the checker accepts that still holds a nested list, an empty block, an empty
// value ("Comment=") and a line with two equals signs ("Red=="). Every broken case below is made
// from it.
const std::string kSound =
    "Object=Version\r\n"
    "{\r\n"
    "\tName=MODIFIER VERSION\r\n"
    "}\r\n"
    "Object=Data Folder\r\n"
    "{\r\n"
    "\tName=Data\r\n"
    "\tData=List\r\n"
    "\t{\r\n"
    "\t\tItem=Sub-Picture\r\n"
    "\t\t{\r\n"
    "\t\t\tComment=\r\n"
    "\t\t\tLayer Map=\r\n"
    "\t\t\t{\r\n"
    "\t\t\t}\r\n"
    "\t\t\tColor 4(Bg)=Conversion\r\n"
    "\t\t\t{\r\n"
    "\t\t\t\tRed==\r\n"
    "\t\t\t}\r\n"
    "\t\t}\r\n"
    "\t}\r\n"
    "}\r\n";

// ScriptGrammarError returns nullopt for a script it accepts, and a description of the fault
// otherwise.
TEST(ScriptGrammarTest, AcceptsASoundScript) {
  EXPECT_EQ(ScriptGrammarError(kSound), std::nullopt);
}

// Each case breaks the sound script in one way.
TEST(ScriptGrammarTest, RefusesEveryKindOfBrokenScript) {
  // Replaces only the first occurrence of from. Every from must occur in kSound, since
  // std::string::replace throws std::out_of_range when find returns npos.
  const auto replaced = [](std::string from, std::string to) {
    std::string script = kSound;
    script.replace(script.find(from), from.size(), to);
    return script;
  };
  // Cutting 2 bytes drops only the final CR LF, while cutting 3 drops the whole closing "}" line
  // and leaves the outer block open.
  const struct {
    const char* fault;
    std::string script;
  } cases[] = {
      {"byte-order mark", "\xEF\xBB\xBF" + kSound},
      {"last line without CR LF", kSound.substr(0, kSound.size() - 2)},
      {"a line ending in LF alone", replaced("\tName=Data\r\n", "\tName=Data\n")},
      {"a CR inside a line", replaced("\tName=Data\r\n", "\tName=\rData\r\n")},
      {"a header without its brace", replaced("\t\t\t{\r\n\t\t\t\tRed==", "\t\t\t\tRed==")},
      {"a brace after no header", replaced("\tName=Data\r\n", "\t{\r\n\t}\r\n\tName=Data\r\n")},
      {"a brace deeper than its header", replaced("\tData=List\r\n\t{", "\tData=List\r\n\t\t{")},
      {"a closing brace too many", kSound + "}\r\n"},
      {"a block never closed", kSound.substr(0, kSound.size() - 3)},
      {"a closing brace at the wrong depth", replaced("\t\t}\r\n\t}\r\n}", "\t\t}\r\n\t\t}\r\n}")},
      {"a line too deep", replaced("\tName=Data\r\n", "\t\tName=Data\r\n")},
      {"a line too shallow", replaced("\t\t\tComment=", "\t\tComment=")},
      {"a value at depth 0", replaced("Object=Version", "Name=Version")},
      {"spaces for indentation", replaced("\tName=Data\r\n", "\t  Name=Data\r\n")},
      {"an empty line", replaced("\tName=Data\r\n", "\tName=Data\r\n\r\n")},
      {"a line that is no key=value", replaced("\tName=Data\r\n", "\tName Data\r\n")},
      {"a key outside the table", replaced("\tName=Data\r\n", "\tNAME=Data\r\n")},
      {"a block type outside the table", replaced("Data=List", "Data=Lists")},
  };
  // Each row only has to produce some error; which error is not checked.
  for (const auto& c : cases) {
    EXPECT_NE(ScriptGrammarError(c.script), std::nullopt) << c.fault;
  }
}

}  // namespace
}  // namespace tarvella

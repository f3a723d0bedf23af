// SPDX-License-Identifier: GPL-2.0-or-later
#include "ifo/language_codes.h"

#include <gtest/gtest.h>

#include <string>

namespace tarvella {
namespace {

struct NameCase {
  std::uint16_t code;
  bool pad;
  std::string expected;
};

class LanguageNameTest : public testing::TestWithParam<NameCase> {};

TEST_P(LanguageNameTest, GivesTheNameShownInStreamLists) {
  EXPECT_EQ(LanguageName(GetParam().code, GetParam().pad), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Codes, LanguageNameTest,
                         testing::Values(
                             // Padding to 12 characters lines up the texts that follow a name;
                             // names of 12 characters or more are left as they are.
                             NameCase{LanguageCode('e', 'n'), true, "English     "},
                             NameCase{LanguageCode('e', 'n'), false, "English"},
                             NameCase{LanguageCode('o', 'm'), true, "(Afan)Oromo "},
                             NameCase{LanguageCode('g', 'd'), true, "Scots Gaelic"},
                             NameCase{LanguageCode('b', 'n'), true, "Bengali;Bangla"},
                             // Unset, unknown and wrongly cased codes.
                             NameCase{0, false, "Not Specified"},
                             NameCase{0, true, "Not Specified"},
                             NameCase{LanguageCode('x', 'x'), true, "Not Specified"},
                             NameCase{LanguageCode('E', 'N'), false, "Not Specified"},
                             NameCase{LanguageCode('e', 0), false, "Not Specified"},
                             // The first letter sits in the low byte: swapped bytes read "ne".
                             NameCase{LanguageCode('n', 'e'), false, "Nepali"},
                             NameCase{static_cast<std::uint16_t>('e' << 8 | 'n'), false, "Nepali"},
                             // Ends of the table.
                             NameCase{LanguageCode('a', 'a'), false, "Afar"},
                             NameCase{LanguageCode('z', 'u'), false, "Zulu"}));

// Old and new codes of the same language both appear on discs.
TEST(LanguageCodesTest, OldAndNewCodesGiveTheSameName) {
  const struct {
    const char* oldCode;
    const char* newCode;
    const char* name;
  } pairs[] = {{"iw", "he", "Hebrew"}, {"ji", "yi", "Yiddish"}, {"in", "id", "Indonesian"}};
  for (const auto& pair : pairs) {
    SCOPED_TRACE(pair.name);
    EXPECT_EQ(FindLanguageName(LanguageCode(pair.oldCode[0], pair.oldCode[1])), pair.name);
    EXPECT_EQ(FindLanguageName(LanguageCode(pair.newCode[0], pair.newCode[1])), pair.name);
  }
}

// Users know these spellings from earlier projects; they must not drift.
TEST(LanguageCodesTest, KeepsTheProgramsOwnSpellings) {
  const struct {
    const char* code;
    const char* name;
  } entries[] = {{"am", "Ameharic"},        {"sh", "Sebro-Croatian"}, {"uk", "Ukranian"},
                 {"tn", "Setwana"},         {"bn", "Bengali;Bangla"}, {"om", "(Afan)Oromo"},
                 {"lv", "Latvian,Lettish"}, {"ps", "Pashto,Pushto"},  {"be", "Byelorussian"},
                 {"sa", "Sanskrit"},        {"ug", "Uighur"}};
  for (const auto& entry : entries) {
    EXPECT_EQ(FindLanguageName(LanguageCode(entry.code[0], entry.code[1])), entry.name)
        << entry.code;
  }
}

TEST(LanguageCodesTest, UnknownCodeHasNoName) {
  EXPECT_FALSE(FindLanguageName(0).has_value());
  EXPECT_FALSE(FindLanguageName(LanguageCode('0', '0')).has_value());
  EXPECT_FALSE(FindLanguageName(LanguageCode('q', 'q')).has_value());
}

}  // namespace
}  // namespace tarvella

// SPDX-License-Identifier: GPL-2.0-or-later
#include "ifo/language_codes.h"

#include <algorithm>
#include <array>

namespace tarvella {

namespace {

// Pairs a two-letter code with its name. The searches below order and compare entries by code
// alone.
struct LanguageEntry {
  std::string_view code;
  std::string_view name;
};

// The names, spellings included, are the ones users of the program know from
// its stream lists and project scripts; do not correct them.
constexpr auto kLanguages = std::to_array<LanguageEntry>({
    {"aa", "Afar"},           {"ab", "Abkhazian"},      {"af", "Afrikaans"},
    {"am", "Ameharic"},       {"ar", "Arabic"},         {"as", "Assamese"},
    {"ay", "Aymara"},         {"az", "Azerbaijani"},    {"ba", "Bashkir"},
    {"be", "Byelorussian"},   {"bg", "Bulgarian"},      {"bh", "Bihari"},
    {"bi", "Bislama"},        {"bn", "Bengali;Bangla"}, {"bo", "Tibetan"},
    {"br", "Breton"},         {"ca", "Catalan"},        {"co", "Corsican"},
    {"cs", "Czech"},          {"cy", "Welsh"},          {"da", "Danish"},
    {"de", "German"},         {"dz", "Bhutani"},        {"el", "Greek"},
    {"en", "English"},        {"eo", "Esperanto"},      {"es", "Spanish"},
    {"et", "Estonian"},       {"eu", "Basque"},         {"fa", "Persian"},
    {"fi", "Finnish"},        {"fj", "Fiji"},           {"fo", "Faroese"},
    {"fr", "French"},         {"fy", "Frisian"},        {"ga", "Irish"},
    {"gd", "Scots Gaelic"},   {"gl", "Galician"},       {"gn", "Guarani"},
    {"gu", "Gujarati"},       {"ha", "Hausa"},          {"he", "Hebrew"},
    {"hi", "Hindi"},          {"hr", "Croatian"},       {"hu", "Hungarian"},
    {"hy", "Armenian"},       {"ia", "Interlingua"},    {"id", "Indonesian"},
    {"ie", "Interlingue"},    {"ik", "Inupiak"},        {"in", "Indonesian"},
    {"is", "Icelandic"},      {"it", "Italian"},        {"iu", "Inuktitut"},
    {"iw", "Hebrew"},         {"ja", "Japanese"},       {"ji", "Yiddish"},
    {"jw", "Javanese"},       {"ka", "Georgian"},       {"kk", "Kazakh"},
    {"kl", "Greenlandic"},    {"km", "Cambodian"},      {"kn", "Kannada"},
    {"ko", "Korean"},         {"ks", "Kashmiri"},       {"ku", "Kurdish"},
    {"ky", "Kirghiz"},        {"la", "Latin"},          {"ln", "Lingala"},
    {"lo", "Laothian"},       {"lt", "Lithuanian"},     {"lv", "Latvian,Lettish"},
    {"mg", "Malagasy"},       {"mi", "Maori"},          {"mk", "Macedonian"},
    {"ml", "Malayalam"},      {"mn", "Mongolian"},      {"mo", "Moldavian"},
    {"mr", "Marathi"},        {"ms", "Malay"},          {"mt", "Maltese"},
    {"my", "Burmese"},        {"na", "Nauru"},          {"ne", "Nepali"},
    {"nl", "Dutch"},          {"no", "Norwegian"},      {"oc", "Occitan"},
    {"om", "(Afan)Oromo"},    {"or", "Oriya"},          {"pa", "Panjabi"},
    {"pl", "Polish"},         {"ps", "Pashto,Pushto"},  {"pt", "Portuguese"},
    {"qu", "Quechua"},        {"rm", "Rhaeto-Romance"}, {"rn", "Kirundi"},
    {"ro", "Romanian"},       {"ru", "Russian"},        {"rw", "Kinyarwanda"},
    {"sa", "Sanskrit"},       {"sd", "Sindhi"},         {"sg", "Sangho"},
    {"sh", "Sebro-Croatian"}, {"si", "Singhalese"},     {"sk", "Slovak"},
    {"sl", "Slovenian"},      {"sm", "Samoan"},         {"sn", "Shona"},
    {"so", "Somali"},         {"sq", "Albanian"},       {"sr", "Serbian"},
    {"ss", "Siswati"},        {"st", "Sesotho"},        {"su", "Sundanese"},
    {"sv", "Swedish"},        {"sw", "Swahili"},        {"ta", "Tamil"},
    {"te", "Telugu"},         {"tg", "Tajik"},          {"th", "Thai"},
    {"ti", "Tigrinya"},       {"tk", "Turkmen"},        {"tl", "Tagalog"},
    {"tn", "Setwana"},        {"to", "Tonga"},          {"tr", "Turkish"},
    {"ts", "Tsonga"},         {"tt", "Tatar"},          {"tw", "Twi"},
    {"ug", "Uighur"},         {"uk", "Ukranian"},       {"ur", "Urdu"},
    {"uz", "Uzbek"},          {"vi", "Vietnamese"},     {"vo", "Volapuk"},
    {"wo", "Wolof"},          {"xh", "Xhosa"},          {"yi", "Yiddish"},
    {"yo", "Yoruba"},         {"za", "Zhuang"},         {"zh", "Chinese"},
    {"zu", "Zulu"},
});

// A row added to or removed from the table must be matched here, or the build stops.
static_assert(kLanguages.size() == 142, "the table lists every code the program knows");
// FindLanguageName finds codes with lower_bound, which needs this order. An entry placed out of
// order therefore fails the build instead of silently making lookups miss. The comparison is by
// character, so uppercase codes would sort before every lowercase one.
static_assert(std::ranges::is_sorted(kLanguages, {}, &LanguageEntry::code),
              "the lookup is a binary search");
// Because the table is sorted, two equal codes would have to be neighbours. Finding no equal
// neighbours therefore proves each code appears once, so a lookup can never land on the wrong
// duplicate.
static_assert(std::ranges::adjacent_find(kLanguages, {}, &LanguageEntry::code) == kLanguages.end(),
              "every code appears once");

// Thirteen characters, which is longer than kPaddedNameWidth, so LanguageName never pads it.
constexpr std::string_view kNotSpecified = "Not Specified";
// "English" (7 characters) gets five spaces and "Byelorussian" (12) is kept as it is. Longer names
// such as "Bengali;Bangla" (14) keep their full length, so text after them does not line up.
constexpr std::size_t kPaddedNameWidth = 12;

}  // namespace

// Rebuilds the two letters in the order LanguageCode packed them, low byte first. For example,
// 0x6E65 gives 'e' then 'n', so the key is "en". The returned view points into kLanguages, not
// into the local letters, so it stays valid after the call returns.
std::optional<std::string_view> FindLanguageName(std::uint16_t code) {
  const char letters[2] = {static_cast<char>(code & 0xFF), static_cast<char>(code >> 8)};
  const std::string_view key(letters, 2);
  const auto entry = std::ranges::lower_bound(kLanguages, key, {}, &LanguageEntry::code);
  // lower_bound returns the first code not less than the key, so an absent key still finds a
  // neighbour. For example, "ee" lands on "el", which this equality test rejects. A key after
  // "zu", such as "zz", gives end().
  if (entry == kLanguages.end() || entry->code != key) {
    return std::nullopt;
  }
  return entry->name;
}

std::string LanguageName(std::uint16_t code, bool pad) {
  // An owning copy, because the padding below changes it and a view into the table cannot be
  // changed.
  std::string name(FindLanguageName(code).value_or(kNotSpecified));
  // resize appends spaces only at the end, so the name itself is kept and only its length grows to
  // 12.
  if (pad && name.size() < kPaddedNameWidth) {
    name.resize(kPaddedNameWidth, ' ');
  }
  return name;
}

}  // namespace tarvella

// SPDX-License-Identifier: GPL-2.0-or-later
#include "subpic/subpicture_stream_list.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ifo/language_codes.h"

namespace tarvella {
namespace {

// Two-letter codes packed by LanguageCode; BuildStreamList labels each with its language name, and
// the unknown code 'qq' below comes out as Not Specified.
constexpr std::uint16_t kEnglish = LanguageCode('e', 'n');
constexpr std::uint16_t kFrench = LanguageCode('f', 'r');
constexpr std::uint16_t kGerman = LanguageCode('d', 'e');

// A subpicture stream control: the 4:3 byte (with the availability flag)
// and the wide, letterbox and pan-scan stream numbers.
constexpr std::uint32_t Control(std::uint8_t fourByThree, std::uint8_t wide, std::uint8_t letterbox,
                                std::uint8_t panScan) {
  // The four bytes go high to low, so Control(0x83, 4, 5, 6) is 0x83040506; in the 4:3 byte 0x80
  // is the availability flag and the low bits the stream number, 0x83 naming stream 3.
  return static_cast<std::uint32_t>(fourByThree) << 24 | static_cast<std::uint32_t>(wide) << 16 |
         static_cast<std::uint32_t>(letterbox) << 8 | panScan;
}

using Controls = std::array<std::uint32_t, kPgcSubpictureStreams>;

Controls ControlsOf(std::initializer_list<std::uint32_t> first) {
  // Value-initialised, so every control past the given ones is 0, an unavailable stream.
  Controls controls{};
  std::copy(first.begin(), first.end(), controls.begin());
  return controls;
}

SubpictureStreamEntry Entry(int position, int subStream, std::string label,
                            std::string modes = "") {
  // The letters W, L and P, in any order, set the wide, letterbox and pan-scan flags; an empty
  // string sets none, as for a 4:3 stream.
  return {position,
          subStream,
          std::move(label),
          modes.find('W') != std::string::npos,
          modes.find('L') != std::string::npos,
          modes.find('P') != std::string::npos};
}

// pgcStream is the stream's 1-based place in the program chain, category the display category from
// 1 to 4, and expected the decoded stream number or none.
struct DecodedCase {
  const char* what;
  int pgcStream;
  std::uint32_t control;
  int category;
  SubpictureView kind;
  std::optional<int> expected;
};

class DecodedStreamTest : public ::testing::TestWithParam<DecodedCase> {};

TEST_P(DecodedStreamTest, GivesTheStreamOfTheDisplayMode) {
  const DecodedCase& c = GetParam();
  // SplitSubpictureControl breaks the word into its per-view numbers, and DecodedStream picks the
  // one the category and view allow.
  EXPECT_EQ(DecodedStream(c.pgcStream, SplitSubpictureControl(c.control), c.category, c.kind),
            c.expected)
      << c.what;
}

// Number 0 depends on place: at place 1 it names stream 0, while at a later place it does so only
// when all the word's numbers are zero, so 0x80000000 gives 0 but the wide 0 of 0x83000500 gives
// none. A view the category does not offer, such as wide in category 2, also gives none.
INSTANTIATE_TEST_SUITE_P(
    Cases, DecodedStreamTest,
    ::testing::Values(
        DecodedCase{"4:3 stream of a 4:3 domain", 2, Control(0x83, 0, 0, 0), 2,
                    SubpictureView::FourByThree, 3},
        DecodedCase{"a 4:3 domain has no wide stream", 2, Control(0x83, 4, 0, 0), 2,
                    SubpictureView::Wide, std::nullopt},
        DecodedCase{"letterbox-only domain has no 4:3 stream", 2, Control(0x83, 4, 5, 0), 1,
                    SubpictureView::FourByThree, std::nullopt},
        DecodedCase{"letterbox-only domain has no pan-scan stream", 2, Control(0x83, 4, 5, 6), 1,
                    SubpictureView::PanScan, std::nullopt},
        DecodedCase{"letterbox stream", 2, Control(0x83, 4, 5, 6), 1, SubpictureView::Letterbox, 5},
        DecodedCase{"available first stream names stream 0", 1, Control(0x80, 0, 0, 0), 4,
                    SubpictureView::Wide, 0},
        DecodedCase{"number 0 of a later stream is no stream", 2, Control(0x83, 0, 5, 0), 3,
                    SubpictureView::Wide, std::nullopt},
        DecodedCase{"later stream with only zeros is stream 0", 2, Control(0x80, 0, 0, 0), 2,
                    SubpictureView::FourByThree, 0},
        DecodedCase{"unavailable stream with only zeros", 2, Control(0, 0, 0, 0), 2,
                    SubpictureView::FourByThree, std::nullopt},
        DecodedCase{"pan-scan equals wide stream when wide and letterbox agree", 2,
                    Control(0x81, 2, 2, 3), 4, SubpictureView::PanScan, std::nullopt},
        DecodedCase{"pan-scan of its own", 2, Control(0x81, 2, 4, 3), 4, SubpictureView::PanScan,
                    3},
        DecodedCase{"a number above 31 carries no subpicture", 2, Control(0x81, 0x25, 0, 0), 3,
                    SubpictureView::Wide, std::nullopt}));

TEST(DisplayCategoryText, NamesTheFourCategories) {
  EXPECT_EQ(DisplayCategoryText(1), "16 x 9");
  EXPECT_EQ(DisplayCategoryText(2), "4 x 3");
  EXPECT_EQ(DisplayCategoryText(3), "4 x 3 P&S Only Pan");
  EXPECT_EQ(DisplayCategoryText(4), "4 x 3 P&S Both Pan + Letter");
  // A category outside 1 to 4 has no name.
  EXPECT_EQ(DisplayCategoryText(0), "");
}

struct ListCase {
  const char* what;
  VobDomain domain;
  int category;
  std::vector<std::uint16_t> languages;
  Controls controls;
  SubpictureStreamList expected;
};

class BuildStreamListTest : public ::testing::TestWithParam<ListCase> {};

// When two streams decode to one number, titles keep the first stream's language and menus the
// last's. A gap below a higher used number is kept as Not Specified, and an unavailable stream
// adds no entry of its own when another stream claims its number.
TEST_P(BuildStreamListTest, ListsTheDecodedStreams) {
  const ListCase& c = GetParam();
  // The domain bundles where the streams are, the display category and the attribute languages in
  // stream order; controls past the last language are not listed.
  const SubpictureDomain domain{c.domain, c.category, c.languages};
  EXPECT_EQ(BuildStreamList(domain, c.controls), c.expected) << c.what;
}

// Each decoded stream number n becomes substream 0x20 + n, and positions count from 1 in list
// order. In the category 4 case English's 0, 1 and 2 give 0x20 to 0x22 as wide, letterbox and
// pan-scan, and French's 3, 4 and 5 give 0x23 to 0x25; a category 2 stream sets no mode flag.
INSTANTIATE_TEST_SUITE_P(
    Cases, BuildStreamListTest,
    ::testing::Values(ListCase{"4:3 title with two streams",
                               VobDomain::Titles,
                               2,
                               {kEnglish, kFrench},
                               ControlsOf({Control(0x80, 0, 0, 0), Control(0x81, 0, 0, 0)}),
                               {Entry(1, 0x20, "English"), Entry(2, 0x21, "French")}},
                      ListCase{"wide title allowing letterbox: one language in two streams",
                               VobDomain::Titles,
                               1,
                               {kEnglish},
                               ControlsOf({Control(0x80, 0, 1, 0)}),
                               {Entry(1, 0x20, "English", "W"), Entry(2, 0x21, "English", "L")}},
                      ListCase{"pan-scan and letterbox allowed",
                               VobDomain::Titles,
                               4,
                               {kEnglish, kFrench},
                               ControlsOf({Control(0x80, 0, 1, 2), Control(0x83, 3, 4, 5)}),
                               {Entry(1, 0x20, "English", "W"), Entry(2, 0x21, "English", "L"),
                                Entry(3, 0x22, "English", "P"), Entry(4, 0x23, "French", "W"),
                                Entry(5, 0x24, "French", "L"), Entry(6, 0x25, "French", "P")}},
                      ListCase{"titles: the first stream names a shared stream",
                               VobDomain::Titles,
                               2,
                               {kEnglish, kFrench},
                               ControlsOf({Control(0x80, 0, 0, 0), Control(0x80, 0, 0, 0)}),
                               {Entry(1, 0x20, "English")}},
                      ListCase{"menus: the last stream names a shared stream",
                               VobDomain::Menus,
                               2,
                               {kEnglish, kFrench},
                               ControlsOf({Control(0x80, 0, 0, 0), Control(0x80, 0, 0, 0)}),
                               {Entry(1, 0x20, "French")}},
                      ListCase{"an unused stream keeps its place as Not Specified",
                               VobDomain::Titles,
                               2,
                               {kEnglish, kFrench, kGerman},
                               ControlsOf({Control(0x80, 0, 0, 0), 0, Control(0x82, 0, 0, 0)}),
                               {Entry(1, 0x20, "English"), Entry(2, 0x21, "Not Specified"),
                                Entry(3, 0x22, "German")}},
                      ListCase{"a language replaces Not Specified no other stream claims",
                               VobDomain::Titles,
                               2,
                               {kEnglish, kFrench},
                               ControlsOf({0, Control(0x80, 0, 0, 0)}),
                               {Entry(1, 0x20, "French")}},
                      ListCase{"streams beyond the attribute count are not listed",
                               VobDomain::Titles,
                               2,
                               {kEnglish},
                               ControlsOf({Control(0x80, 0, 0, 0), Control(0x81, 0, 0, 0)}),
                               {Entry(1, 0x20, "English")}},
                      ListCase{"an unknown language code",
                               VobDomain::Titles,
                               2,
                               {LanguageCode('q', 'q')},
                               ControlsOf({Control(0x80, 0, 0, 0)}),
                               {Entry(1, 0x20, "Not Specified")}}));

TEST(MergeTitleSetStreamLists, PadsTheLongestListUpToTheHighestStreamUsed) {
  const std::vector<SubpictureStreamList> lists = {
      {Entry(1, 0x20, "English")},
      {Entry(1, 0x20, "English"), Entry(2, 0x21, "French")},
      {Entry(1, 0x20, "German"), Entry(2, 0x22, "Danish")},
      {Entry(1, 0x24, "Dutch")},
  };
  // The longest list, the second, is kept as it stands, so the other lists' labels for 0x20 to
  // 0x22 are not used. The highest substream used anywhere is 0x24, five streams from 0x20, so
  // three Not Specified entries pad it to five, numbered down from 0x24 to 0x22.
  EXPECT_EQ(MergeTitleSetStreamLists(lists),
            (SubpictureStreamList{Entry(1, 0x20, "English"), Entry(2, 0x21, "French"),
                                  Entry(3, 0x24, "Not Specified"), Entry(4, 0x23, "Not Specified"),
                                  Entry(5, 0x22, "Not Specified")}));
}

TEST(MergeTitleSetStreamLists, EntryWithoutDisplayModeTakesThemFromAnotherList) {
  const std::vector<SubpictureStreamList> lists = {
      {Entry(1, 0x20, "English", "W"), Entry(2, 0x21, "English")},
      {Entry(1, 0x21, "French")},
      {Entry(1, 0x21, "German", "LP")},
  };
  // Entry 2 at 0x21 has no mode, so it takes both label and modes from German's 0x21 entry;
  // French's 0x21 entry has no mode either and is passed over.
  EXPECT_EQ(MergeTitleSetStreamLists(lists),
            (SubpictureStreamList{Entry(1, 0x20, "English", "W"), Entry(2, 0x21, "German", "LP")}));
}

TEST(MergeTitleSetStreamLists, NoProgramChainsGiveNoStreams) {
  // An empty set of lists gives an empty result, with no padding.
  EXPECT_TRUE(MergeTitleSetStreamLists({}).empty());
}

// A title set whose title attributes say 16:9 with letterbox only and two
// subpicture languages; its program chains use different numbers of streams.
TEST(BuildTitleSetStreamList, ReadsCategoryAndLanguagesFromTheTitleAttributes) {
  IfoEntry titleSet;
  titleSet.kind = IfoKind::Vts;
  titleSet.fileName = "VTS_01_0.IFO";
  auto& image = titleSet.vtsiMat.image;
  image[0x200] = 0x4E;  // MPEG-2, 16:9, pan-scan disallowed
  image[0x255] = 2;     // two title subpicture streams
  // Each attribute is six bytes from 0x256, with the language code in its bytes 2 and 3, so
  // French's attribute starts at 0x256 + 6.
  image[0x256 + 2] = 'e';
  image[0x256 + 3] = 'n';
  image[0x256 + 6 + 2] = 'f';
  image[0x256 + 6 + 3] = 'r';
  PgcSearchEntry oneStream;
  // Wide 0 and letterbox 1 under category 1 decode to English at 0x20 with W and at 0x21 with L.
  oneStream.pgc.subpictureStreamControl[0] = Control(0x80, 0, 1, 0);
  PgcSearchEntry twoStreams = oneStream;
  // The copy keeps the first control and adds French as wide 2 and letterbox 3, so this chain
  // yields all four entries expected below, 0x20 to 0x23.
  twoStreams.pgc.subpictureStreamControl[1] = Control(0x82, 2, 3, 0);
  titleSet.vts.titlePgcs.entries = {oneStream, twoStreams};

  // Byte 0x200 gives display category 1, under which only wide and letterbox streams decode.
  EXPECT_EQ(SubpictureDomainOf(titleSet, VobDomain::Titles).category, 1);
  EXPECT_EQ(BuildTitleSetStreamList(titleSet),
            (SubpictureStreamList{Entry(1, 0x20, "English", "W"), Entry(2, 0x21, "English", "L"),
                                  Entry(3, 0x22, "French", "W"), Entry(4, 0x23, "French", "L")}));
}

}  // namespace
}  // namespace tarvella

// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>

#include "ifo/audio_attributes.h"
#include "ifo/language_codes.h"
#include "ifo/stream_id_text.h"
#include "ifo/subpicture_attributes.h"
#include "ifo/video_attributes.h"

namespace tarvella {
namespace {

// ---- video ----

struct VideoCase {
  // The two bytes of the attribute word, then the expected line, picture size and display type.
  std::uint8_t first;
  std::uint8_t second;
  std::string line;
  PictureSize size;
  int displayType;
};

class VideoWordTest : public testing::TestWithParam<VideoCase> {};

TEST_P(VideoWordTest, LineSizeAndDisplayType) {
  const VideoCase& c = GetParam();
  // Each case goes through the word builder and the decoder, then through the three functions that
  // derive text, size and display type.
  const VideoAttributes video = DecodeVideoAttributes(VideoAttributeWord(c.first, c.second));
  EXPECT_EQ(VideoLine(video), c.line);
  EXPECT_EQ(PictureSizeOf(video), c.size);
  EXPECT_EQ(DisplayType(video), c.displayType);
}

// The expected lines keep fixed spacing between the coding, the size with its standard in
// parentheses, the aspect and the display mode in parentheses.
INSTANTIATE_TEST_SUITE_P(
    Words, VideoWordTest,
    testing::Values(
        // MPEG-2, PAL, 16:9, full width, pan-scan and letterbox allowed.
        VideoCase{0x5C, 0x00, "MPEG-2   720x576 (PAL)   16:9  (pan-scan)", {720, 576}, 4},
        // MPEG-1, NTSC, 4:3, 352 wide, pan-scan disallowed.
        VideoCase{0x02, 0x08, "MPEG-1   352x480 (NTSC)   4:3  (letterboxed)", {352, 480}, 1},
        VideoCase{0x4F, 0x04, "MPEG-2   704x480 (NTSC)   16:9  (not specified)", {704, 480}, 2},
        // Standard 2 counts as PAL; only letterbox disallowed.
        VideoCase{0x65, 0x0C, "MPEG-2   352x288 (PAL)   Not Specified  (pan-scan)", {352, 288}, 3},
        VideoCase{0x40, 0x0C, "MPEG-2   352x240 (NTSC)   4:3  (pan-scan)", {352, 240}, 4},
        VideoCase{0x10, 0x04, "MPEG-1   704x576 (PAL)   4:3  (pan-scan)", {704, 576}, 4},
        VideoCase{0x50, 0x08, "MPEG-2   352x576 (PAL)   4:3  (pan-scan)", {352, 576}, 4},
        // Coding 3 has no digit; aspect 2 is reserved.
        VideoCase{0xF8, 0x00, "MPEG-   720x576 (PAL)   Reserved  (pan-scan)", {720, 576}, 4},
        // The title words dvdauthor writes for the test discs; libdvdread reads
        // them as PAL 4:3 with neither display mode ("DF: ?") and as NTSC 16:9
        // letterbox.
        VideoCase{0x53, 0x00, "MPEG-2   720x576 (PAL)   4:3  (not specified)", {720, 576}, 2},
        VideoCase{0x4E, 0x00, "MPEG-2   720x480 (NTSC)   16:9  (letterboxed)", {720, 480}, 1}));

// The first byte is zero so only the second matters; the two cases set each flag opposite to the
// other, so every flag is seen both true and false.
TEST(VideoAttributesTest, SecondByteFlags) {
  const struct {
    std::uint8_t second;
    bool field1, field2, bit13, bit12;
    int resolution;
    bool letterboxed, film;
  } cases[] = {{0xA1, true, false, true, false, 0, false, true},
               {0x5E, false, true, false, true, 3, true, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.second));
    const VideoAttributes video = DecodeVideoAttributes(VideoAttributeWord(0, c.second));
    EXPECT_EQ(video.line21Field1, c.field1);
    EXPECT_EQ(video.line21Field2, c.field2);
    EXPECT_EQ(video.bit13, c.bit13);
    EXPECT_EQ(video.bit12, c.bit12);
    EXPECT_EQ(video.resolution, c.resolution);
    EXPECT_EQ(video.letterboxed, c.letterboxed);
    EXPECT_EQ(video.film, c.film);
  }
}

// Fields outside the tables give a default PictureSize, and the line leaves the size and aspect
// columns empty but keeps their spacing; the default coding gives "MPEG-1".
TEST(VideoAttributesTest, HandMadeFieldsOutsideTheTablesGiveEmptyTexts) {
  VideoAttributes video;
  video.resolution = 7;
  video.aspect = -1;
  EXPECT_EQ(PictureSizeOf(video), PictureSize{});
  EXPECT_EQ(VideoLine(video), "MPEG-1        (pan-scan)");
}

// ---- audio ----

using AudioRecord = std::array<std::uint8_t, 8>;

// A raw eight-byte record and its exact line, trailing blanks included.
struct AudioLineCase {
  AudioRecord record;
  std::string line;
};

class AudioLineTest : public testing::TestWithParam<AudioLineCase> {};

// Lines are compared whole, so a lost or added blank at the end fails.
TEST_P(AudioLineTest, KeepsColumnsAndTrailingBlanks) {
  EXPECT_EQ(AudioLine(DecodeAudioAttributes(GetParam().record)), GetParam().line);
}

INSTANTIATE_TEST_SUITE_P(
    Records, AudioLineTest,
    testing::Values(AudioLineCase{{0x00, 0x05, 'e', 'n', 0, 0, 0, 0},
                                  "English         (Dolby  AC3)    6ch    48 Kbps    16 bps    "},
                    // 96 kHz leaves the rate column empty.
                    AudioLineCase{{0x80, 0x91, 'd', 'e', 0, 0, 0, 0},
                                  "German          (Linear PCM)    2ch        24 bps    "},
                    // "Not Specified" is longer than the column and is not cut.
                    AudioLineCase{{0x20, 0xC1, 0, 0, 0, 0, 0, 0},
                                  "Not Specified    (MPEG1)         2ch    48 Kbps    DRC-normal"},
                    AudioLineCase{{0xC0, 0x45, 'j', 'a', 0, 0, 0, 0},
                                  "Japanese        (DTS)           6ch    48 Kbps    20 bps    "},
                    AudioLineCase{{0xE0, 0x07, 'b', 'n', 0, 0, 0, 0},
                                  "Bengali;Bangla    (SDDS)          8ch    48 Kbps    16 bps    "},
                    // Records as dvdauthor writes them for the test discs (language
                    // type 1); libdvdread reads AC-3 DRC stereo, MPEG-1 20 bits
                    // stereo, LPCM 16 bits stereo and AC-3 DRC 5.1.
                    AudioLineCase{{0x04, 0xC1, 'e', 'n', 0, 0, 0, 0},
                                  "English         (Dolby  AC3)    2ch    48 Kbps    DRC-normal"},
                    AudioLineCase{{0x44, 0x41, 'd', 'e', 0, 0, 0, 0},
                                  "German          (MPEG1  DRC)    2ch    48 Kbps    20 bps    "},
                    AudioLineCase{{0x84, 0x01, 'e', 'n', 0, 0, 0, 0},
                                  "English         (Linear PCM)    2ch    48 Kbps    16 bps    "},
                    AudioLineCase{{0x04, 0xC5, 'e', 's', 0, 0, 0, 0},
                                  "Spanish         (Dolby  AC3)    6ch    48 Kbps    DRC-normal"}));

// One record exercising every field: the language comes from the third and fourth bytes, the fifth
// byte is kept unchanged as byte4, and the sixth byte's 3 becomes codeExtension.
TEST(AudioAttributesTest, DecodesEveryField) {
  const AudioRecord record{0x59, 0x93, 'f', 'r', 0x7E, 3, 0, 0x4B};
  const AudioAttributes audio = DecodeAudioAttributes(record);
  EXPECT_EQ(audio.format, 2);
  EXPECT_TRUE(audio.multichannelExtension);
  EXPECT_EQ(audio.languageType, 2);
  EXPECT_EQ(audio.applicationMode, kKaraokeMode);
  EXPECT_EQ(audio.quantization, 2);
  EXPECT_EQ(audio.sampleRate, 1);
  EXPECT_EQ(audio.channelCount, 4);
  EXPECT_EQ(audio.languageCode, LanguageCode('f', 'r'));
  EXPECT_EQ(audio.byte4, 0x7E);
  EXPECT_EQ(audio.codeExtension, 3);
}

// The last byte means something only in karaoke and surround mode.
TEST(AudioAttributesTest, ApplicationInfoFollowsTheMode) {
  // The last byte stays 0x4B while the first takes 0 to 3: karaoke flags appear only with 1 and
  // the surround flag only with 2.
  const struct {
    std::uint8_t mode;
    bool duet, intro, bit6, surround;
  } cases[] = {{0, false, false, false, false},
               {1, true, true, true, false},
               {2, false, false, false, true},
               {3, false, false, false, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    const AudioRecord record{c.mode, 0, 0, 0, 0, 0, 0, 0x4B};
    const AudioAttributes audio = DecodeAudioAttributes(record);
    EXPECT_EQ(audio.karaokeDuet, c.duet);
    EXPECT_EQ(audio.karaokeIntro, c.intro);
    EXPECT_EQ(audio.karaokeBit6, c.bit6);
    EXPECT_EQ(audio.dolbySurround, c.surround);
  }
}

// Indexes past either end of the tables give "Other" padded to ten characters in the list and an
// empty text in the line, rather than a read outside the table. Named formats are padded to the
// same width in both tables.
TEST(AudioAttributesTest, FormatNamesStayInsideTheirTables) {
  const struct {
    int format;
    const char* listName;
    const char* lineName;
  } cases[] = {{0, "Dolby  AC3", "(Dolby  AC3)"},
               {1, "MPEG1     ", "(MPEG1)     "},
               {5, "LPCM      ", "(LPCM)      "},
               {7, "SDDS      ", "(SDDS)      "},
               {8, "Other     ", ""},
               {9, "Other     ", ""},
               {-1, "Other     ", ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.format);
    EXPECT_EQ(AudioFormatName(c.format), c.listName);
    EXPECT_EQ(AudioFormatNameInParentheses(c.format), c.lineName);
  }
}

// Values without a name fall back to their decimal text, e.g. 5 gives "5".
TEST(AudioAttributesTest, CodeExtensionNames) {
  const struct {
    int value;
    const char* name;
  } cases[] = {{0, "Not specified"},
               {2, "Audio for visually impaired"},
               {4, "Director's comments 2"},
               {5, "5"},
               {255, "255"}};
  for (const auto& c : cases) {
    EXPECT_EQ(AudioCodeExtensionName(c.value), c.name);
  }
}

// ---- subpicture ----

using SubpictureRecord = std::array<std::uint8_t, 6>;

// Language type, coding mode, language code and code extension are all checked from one record.
TEST(SubpictureAttributesTest, DecodesEveryField) {
  const SubpictureRecord record{0xE3, 0, 'd', 'e', 0, 0x09};
  const SubpictureAttributes subpicture = DecodeSubpictureAttributes(record);
  EXPECT_EQ(subpicture.codingMode, 7);
  EXPECT_EQ(subpicture.languageType, 3);
  EXPECT_EQ(subpicture.languageCode, LanguageCode('d', 'e'));
  EXPECT_EQ(subpicture.codeExtension, 9);
}

// The name column keeps its padding even when no coding text follows, as the second case shows.
TEST(SubpictureAttributesTest, LineKeepsTrailingBlanks) {
  const struct {
    SubpictureRecord record;
    const char* line;
  } cases[] = {// As dvdauthor writes it: language type 1 does not touch the coding mode.
               {{0x01, 0, 'e', 'n', 0, 0}, "English         (2-bit rle)"},
               {{0x20, 0, 'e', 'n', 0, 0}, "English         "},
               {{0x00, 0, 0, 0, 0, 0}, "Not Specified    (2-bit rle)"}};
  for (const auto& c : cases) {
    EXPECT_EQ(SubpictureLine(DecodeSubpictureAttributes(c.record)), c.line);
  }
}

// 0x19 is named like 9 and -1 like 15, so only the low four bits pick the name.
TEST(SubpictureAttributesTest, CodeExtensionNamesUseTheLowFourBits) {
  const struct {
    int value;
    const char* name;
  } cases[] = {{0, "Not specified"},
               {4, "reserved"},
               {5, "Closed Caption with normal size character"},
               {9, "Forced Caption"},
               {0x19, "Forced Caption"},
               {15, "Director's comments for children)"},
               {-1, "Director's comments for children)"}};
  for (const auto& c : cases) {
    EXPECT_EQ(SubpictureCodeExtensionName(c.value), c.name) << c.value;
  }
}

// ---- stream IDs ----

TEST(StreamIdTextTest, AudioKindsAndUnknownKinds) {
  // The expected texts add the number to a base for each kind in lowercase hex, e.g. kind 0 with 7
  // gives 0x87 and kind 4 with 15 gives 0xaf. An unknown kind puts its message after the same "0x"
  // prefix.
  const struct {
    int kind;
    int number;
    const char* text;
  } cases[] = {{0, 0, "(ID: 0x80)"},
               {0, 7, "(ID: 0x87)"},
               {2, 1, "(ID: 0xc1)"},
               {4, 15, "(ID: 0xaf)"},
               {6, 3, "(ID: 0x8b)"},
               {1, 0, "(ID: 0xUnknown stream ID)"},
               {3, 0, "(ID: 0xUnknown stream ID)"},
               {-1, 0, "(ID: 0xUnknown stream ID)"}};
  for (const auto& c : cases) {
    EXPECT_EQ(StreamIdText(c.kind, c.number), c.text) << c.kind << "/" << c.number;
  }
}

}  // namespace
}  // namespace tarvella

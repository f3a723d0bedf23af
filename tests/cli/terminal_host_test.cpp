// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/cli/terminal_host.h"

#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>

namespace tarvella {
namespace {

// One colour and the code expected for it; std::nullopt means no escape sequence at all, so such a
// line is printed without colour.
struct ColourCase {
  Colour colour;
  std::optional<int> code;
};

class TerminalColourTest : public ::testing::TestWithParam<ColourCase> {};

// Log colours are 0x00BBGGRR: a swapped byte order shows here first.
TEST_P(TerminalColourTest, MapsToTheNearestBasicColour) {
  // On failure the colour is printed in hex, so a value whose red and blue bytes are swapped can
  // be read straight off the message.
  EXPECT_EQ(TerminalColourCode(GetParam().colour), GetParam().code)
      << std::hex << GetParam().colour;
}

// Black gets no code, so lines logged in black stay uncoloured; dark blue and navy share 34, red,
// blue and yellow map to the bright codes 91, 94 and 93, and green and teal to 32 and 36.
INSTANTIATE_TEST_SUITE_P(
    LogColours, TerminalColourTest,
    ::testing::Values(ColourCase{colours::kBlack, std::nullopt}, ColourCase{colours::kRed, 91},
                      ColourCase{colours::kGreen, 32}, ColourCase{colours::kBlue, 94},
                      ColourCase{colours::kDarkBlue, 34}, ColourCase{colours::kNavy, 34},
                      ColourCase{colours::kTeal, 36}, ColourCase{colours::kYellow, 93}));

// The text already carries two leading spaces; the host prints the category letter and one space
// before it, which gives "W   10:00:00".
const LogLine kRedWarning{LogCategory::Warning, "  10:00:00   Scenarist loader not found.",
                          colours::kRed};

TEST(TerminalHostTest, ColoursLogLinesOnlyWhenAsked) {
  std::ostringstream plain;
  TerminalHost(plain, {.colour = false}).ShowLogLine(kRedWarning);
  EXPECT_EQ(plain.str(), "W   10:00:00   Scenarist loader not found.\n");

  // With colour on, the code for red, 91, opens the line as ESC[91m and ESC[0m closes it before
  // the newline, so the newline itself is never coloured.
  std::ostringstream coloured;
  TerminalHost(coloured, {.colour = true}).ShowLogLine(kRedWarning);
  EXPECT_EQ(coloured.str(), "\x1b[91mW   10:00:00   Scenarist loader not found.\x1b[0m\n");
}

// Text read from a disc may carry terminal escape and bell bytes; each such byte is written as
// '?', yet a CR LF pair inside a message still becomes a single line break.
TEST(TerminalHostTest, ControlCharactersFromTheDiscDoNotReachTheTerminal) {
  std::ostringstream out;
  TerminalHost host(out, {});
  host.ShowLogLine({LogCategory::Info, "  10:00:00   Label \x1b]0;x\x07 end", colours::kBlack});
  host.ShowMessage("Folder /x is not empty !\r\nDo you really want to delete this folder ?",
                   "Warning!", MessageIcon::Warning);
  // A message box is printed as its title, a colon, a space and its text, keeping the text's own
  // line breaks.
  EXPECT_EQ(out.str(),
            "I   10:00:00   Label ?]0;x? end\n"
            "Warning!: Folder /x is not empty !\nDo you really want to delete this folder ?\n");
}

// A closing message box and the log line with its text are one line on a
// terminal; the next line with the same text is shown again.
TEST(TerminalHostTest, ALogLineThatRepeatsTheMessageBoxIsNotPrintedTwice) {
  std::ostringstream out;
  TerminalHost host(out, {});
  const LogLine closing{LogCategory::Info,
                        "  10:00:00   All operations were completed successfully!",
                        colours::kGreen};
  // The message is printed first; the first log line with the same text after it is then dropped,
  // and the second identical log line is printed as usual.
  host.ShowMessage("All operations were completed successfully!", "Finishing ...",
                   MessageIcon::Information);
  host.ShowLogLine(closing);
  host.ShowLogLine(closing);
  EXPECT_EQ(out.str(),
            "Finishing ...: All operations were completed successfully!\n"
            "I   10:00:00   All operations were completed successfully!\n");
}

// A button set, the assume_yes option, the answer Ask must return and the label it echoes after
// the arrow.
struct AskCase {
  AskButtons buttons;
  bool assume_yes;
  AskAnswer answer;
  const char* shown;
};

class TerminalAskTest : public ::testing::TestWithParam<AskCase> {};

// Ask prints the title and question, then on its own line an arrow and the chosen button's label,
// and returns that button.
TEST_P(TerminalAskTest, AnswersFromThePresetAndSaysSo) {
  std::ostringstream out;
  TerminalHost host(out, {.assume_yes = GetParam().assume_yes});
  EXPECT_EQ(host.Ask("Continue processing in this folder ?", "Warning !", GetParam().buttons,
                     MessageIcon::Warning),
            GetParam().answer);
  EXPECT_EQ(out.str(), std::string("Warning !: Continue processing in this folder ?\n  -> ") +
                           GetParam().shown + "\n");
}

// With assume_yes the affirmative button, OK or Yes, is chosen, otherwise the negative one; a lone
// OK button is answered OK either way.
INSTANTIATE_TEST_SUITE_P(Buttons, TerminalAskTest,
                         ::testing::Values(AskCase{AskButtons::OkCancel, true, AskAnswer::Ok, "OK"},
                                           AskCase{AskButtons::OkCancel, false, AskAnswer::Cancel,
                                                   "Cancel"},
                                           AskCase{AskButtons::YesNo, true, AskAnswer::Yes, "Yes"},
                                           AskCase{AskButtons::YesNo, false, AskAnswer::No, "No"},
                                           AskCase{AskButtons::Ok, false, AskAnswer::Ok, "OK"}));

// What each verbosity lets through of the same run: -q only what warns, the
// default everything the desktop log shows but the lines per cell, -v those
// and the status panels too.
TEST(TerminalHostTest, VerbosityChoosesWhatReachesTheTerminal) {
  struct Case {
    Verbosity verbosity;
    const char* shown;
  };
  for (const Case& test : {
           Case{Verbosity::Quiet,
                "W   10:00:00   Scenarist loader not found.\n"
                "Warning!: Folder /x is not empty !\n  -> OK\n"
                "Warning!: Not every file could be written.\n"},
           Case{Verbosity::Normal,
                "I   10:00:00   Starting ...\n"
                "W   10:00:00   Scenarist loader not found.\n"
                "Warning!: Folder /x is not empty !\n  -> OK\n"
                "Warning!: Not every file could be written.\n"
                "Finishing ...: All operations were completed successfully!\n"},
           Case{Verbosity::Verbose,
                "Source: /discs/A/VIDEO_TS\n"
                "Status: Open VOB file: VTS_01_1.VOB\n"
                "I   10:00:00   Starting ...\n"
                "I   10:00:00   VobID: 001,  CellID: 002,  Interleaving: 0\n"
                "I   10:00:00   Demuxing: VOB ID: 1 - CELL ID: 2\n"
                "W   10:00:00   Scenarist loader not found.\n"
                "Warning!: Folder /x is not empty !\n  -> OK\n"
                "Warning!: Not every file could be written.\n"
                "Finishing ...: All operations were completed successfully!\n"},
       }) {
    // All cases share one test body, so a failure is labelled with the verbosity's numeric value.
    SCOPED_TRACE(static_cast<int>(test.verbosity));
    std::ostringstream out;
    // With assume_yes the Ask below answers OK, so its "-> OK" line appears at every verbosity,
    // quiet included.
    TerminalHost host(out, {.assume_yes = true, .verbosity = test.verbosity});
    host.ShowSource("/discs/A/VIDEO_TS");
    // The repeated status text is printed once under verbose and panel 7 is never printed, so a
    // single Status line shows.
    host.SetStatus(0, "Open VOB file: VTS_01_1.VOB");
    host.SetStatus(0, "Open VOB file: VTS_01_1.VOB");
    host.SetStatus(7, "no such panel");
    // Of these info lines quiet keeps none and normal keeps only Starting, dropping the VobID and
    // Demuxing lines; verbose keeps all three.
    host.ShowLogLine({LogCategory::Info, "  10:00:00   Starting ...", colours::kBlack});
    host.ShowLogLine({LogCategory::Info, "  10:00:00   VobID: 001,  CellID: 002,  Interleaving: 0",
                      colours::kTeal});
    host.ShowLogLine(
        {LogCategory::Info, "  10:00:00   Demuxing: VOB ID: 1 - CELL ID: 2", colours::kBlack});
    host.ShowLogLine(kRedWarning);
    host.Ask("Folder /x is not empty !", "Warning!", AskButtons::OkCancel, MessageIcon::Warning);
    // Warning-icon messages pass at every level; the information message below appears from normal
    // up.
    host.ShowMessage("Not every file could be written.", "Warning!", MessageIcon::Warning);
    host.ShowMessage("All operations were completed successfully!", "Finishing ...",
                     MessageIcon::Information);
    EXPECT_EQ(out.str(), test.shown);
  }
}

TEST(TerminalHostTest, AMessageHeldBackIsNotShown) {
  std::ostringstream out;
  TerminalHost host(out, {});
  // A message whose text was held back is not printed when it is shown later, while a message with
  // different text still is.
  host.HoldBackMessage("Can not recognize IFO-file type.");
  host.ShowMessage("Can not recognize IFO-file type.", "Tarvella", MessageIcon::None);
  host.ShowMessage("Specify source path!", "Warning !", MessageIcon::Warning);
  EXPECT_EQ(out.str(), "Warning !: Specify source path!\n");
}

}  // namespace
}  // namespace tarvella

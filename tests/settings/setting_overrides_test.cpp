// SPDX-License-Identifier: GPL-2.0-or-later
#include "settings/setting_overrides.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "support/other_option_value.h"

namespace tarvella {
namespace {

// expect turns a default record into the one this argument should produce.
struct AcceptedCase {
  const char* argument;
  // Makes a default record into the expected one.
  std::function<void(SettingsRecord&)> expect;
};

class AcceptedOverrideTest : public ::testing::TestWithParam<AcceptedCase> {};

// The whole record is compared: an override that lands in the wrong field
// shows up as two differences.
TEST_P(AcceptedOverrideTest, ChangesOnlyItsOption) {
  // Each case applies one parsed override to a default record and compares the result field for
  // field with a default record changed by expect.
  SettingsRecord record;
  const std::vector<SettingOverride> overrides = {ParseSettingOverride(GetParam().argument)};
  ApplySettingOverrides(overrides, record);
  SettingsRecord expected;
  GetParam().expect(expected);
  EXPECT_EQ(record, expected) << GetParam().argument;
}

// Accepted forms include a leading "+" (SetFolder=+2), negatives where a range allows them
// (RecutMode=-5), and booleans as 0, 1, true or false in any case. Colours are accepted as
// #RRGGBB, 0x00BBGGRR or decimal, and an empty value clears a string.
INSTANTIATE_TEST_SUITE_P(
    Values, AcceptedOverrideTest,
    ::testing::Values(
        AcceptedCase{"TitleMode=0", [](SettingsRecord& r) { r.TitleMode = 0; }},
        AcceptedCase{"TitleMode=4", [](SettingsRecord& r) { r.TitleMode = 4; }},
        AcceptedCase{"MenuMode=4", [](SettingsRecord& r) { r.MenuMode = 4; }},
        AcceptedCase{"SetFolder=+2", [](SettingsRecord& r) { r.SetFolder = 2; }},
        AcceptedCase{"ScenaristVersion=4", [](SettingsRecord& r) { r.ScenaristVersion = 4; }},
        AcceptedCase{"MemoryManager=2", [](SettingsRecord& r) { r.MemoryManager = 2; }},
        AcceptedCase{"InsertAngle=9", [](SettingsRecord& r) { r.InsertAngle = 9; }},
        AcceptedCase{"ContrastBg=15", [](SettingsRecord& r) { r.ContrastBg = 15; }},
        AcceptedCase{"RecutMode=-5", [](SettingsRecord& r) { r.RecutMode = -5; }},
        AcceptedCase{"ExtractMenus=false", [](SettingsRecord& r) { r.ExtractMenus = false; }},
        AcceptedCase{"ExtractMenus=FALSE", [](SettingsRecord& r) { r.ExtractMenus = false; }},
        AcceptedCase{"DeletePCM=0", [](SettingsRecord& r) { r.DeletePCM = false; }},
        AcceptedCase{"AddSE=1", [](SettingsRecord& r) { r.AddSE = true; }},
        AcceptedCase{"RunScenarist=true", [](SettingsRecord& r) { r.RunScenarist = true; }},
        // Web order in, stored 0x00BBGGRR order kept.
        AcceptedCase{"LogColorHLSame=#112233",
                     [](SettingsRecord& r) { r.LogColorHLSame = 0x332211; }},
        AcceptedCase{"LogColorHLSame=#aabbcc",
                     [](SettingsRecord& r) { r.LogColorHLSame = 0xCCBBAA; }},
        AcceptedCase{"LogColorHLSame=0x00332211",
                     [](SettingsRecord& r) { r.LogColorHLSame = 0x332211; }},
        AcceptedCase{"BlankBmpStubColor=16777215",
                     [](SettingsRecord& r) { r.BlankBmpStubColor = 0xFFFFFF; }},
        // Only the first '=' separates: a path may hold more.
        AcceptedCase{"Scenarist=/opt/a=b/Scenarist.exe",
                     [](SettingsRecord& r) { r.Scenarist = "/opt/a=b/Scenarist.exe"; }},
        AcceptedCase{"LanguageFile=", [](SettingsRecord& r) { r.LanguageFile.clear(); }}));

struct RefusedCase {
  const char* argument;
  const char* message;
};

class RefusedOverrideTest : public ::testing::TestWithParam<RefusedCase> {};

// Parsing must throw SettingOverrideError with exactly the expected message. Returning normally
// counts as a failure.
TEST_P(RefusedOverrideTest, SaysWhatIsWrong) {
  try {
    ParseSettingOverride(GetParam().argument);
    ADD_FAILURE() << GetParam().argument << " was accepted";
  } catch (const SettingOverrideError& error) {
    EXPECT_EQ(error.what(), std::string(GetParam().message));
  }
}

// Every message starts with --set and the quoted argument. Values with "+-", a trailing letter, a
// leading space, nothing at all, or 4294967297 (2^32 + 1, which would read as 1 if cut to 32 bits)
// all get the plain range message.
INSTANTIATE_TEST_SUITE_P(
    Mistakes, RefusedOverrideTest,
    ::testing::Values(
        RefusedCase{"TitleMode", "--set \"TitleMode\": expected Name=Value"},
        RefusedCase{"=1", "--set \"=1\": expected Name=Value"},
        RefusedCase{"Foo=1",
                    "--set \"Foo=1\": there is no option named \"Foo\" (tarvella settings lists "
                    "them)"},
        // Names are stored case-sensitively.
        RefusedCase{"titlemode=1",
                    "--set \"titlemode=1\": there is no option named \"titlemode\" (tarvella "
                    "settings lists them)"},
        RefusedCase{"LastOpenProjectPath=/x",
                    "--set \"LastOpenProjectPath=/x\": LastOpenProjectPath cannot be set here: the "
                    "command line takes the destination from DEST"},
        RefusedCase{"LastFolder3=/x",
                    "--set \"LastFolder3=/x\": LastFolder3 cannot be set here: the folder history "
                    "belongs to the desktop program"},
        RefusedCase{"FolderCount=0",
                    "--set \"FolderCount=0\": FolderCount cannot be set here: the folder history "
                    "belongs to the desktop program"},
        RefusedCase{"TitleMode=5", "--set \"TitleMode=5\": TitleMode takes 0 to 4"},
        RefusedCase{"TitleMode=-1", "--set \"TitleMode=-1\": TitleMode takes 0 to 4"},
        RefusedCase{"TitleMode=+-1", "--set \"TitleMode=+-1\": TitleMode takes 0 to 4"},
        RefusedCase{"TitleMode=", "--set \"TitleMode=\": TitleMode takes 0 to 4"},
        RefusedCase{"TitleMode=1x", "--set \"TitleMode=1x\": TitleMode takes 0 to 4"},
        RefusedCase{"TitleMode= 1", "--set \"TitleMode= 1\": TitleMode takes 0 to 4"},
        RefusedCase{"TitleMode=4294967297",
                    "--set \"TitleMode=4294967297\": TitleMode takes 0 to 4"},
        RefusedCase{"MenuMode=2", "--set \"MenuMode=2\": MenuMode takes 0, 1 or 4"},
        RefusedCase{"ScenaristVersion=1",
                    "--set \"ScenaristVersion=1\": ScenaristVersion takes 2, 3 or 4"},
        RefusedCase{"MemoryManager=0", "--set \"MemoryManager=0\": MemoryManager takes 1 or 2"},
        RefusedCase{"ContrastE1=16", "--set \"ContrastE1=16\": ContrastE1 takes 0 to 15"},
        RefusedCase{"InsertAngle=10", "--set \"InsertAngle=10\": InsertAngle takes 0 to 9"},
        RefusedCase{"ExtractMenus=yes",
                    "--set \"ExtractMenus=yes\": ExtractMenus takes 0, 1, true or false"},
        RefusedCase{"ExtractMenus=2",
                    "--set \"ExtractMenus=2\": ExtractMenus takes 0, 1, true or false"},
        RefusedCase{"LogColorHLSame=#12345",
                    "--set \"LogColorHLSame=#12345\": LogColorHLSame takes a colour: #RRGGBB, "
                    "0x00BBGGRR or a number up to 16777215"},
        RefusedCase{"LogColorHLSame=#GG0000",
                    "--set \"LogColorHLSame=#GG0000\": LogColorHLSame takes a colour: #RRGGBB, "
                    "0x00BBGGRR or a number up to 16777215"},
        RefusedCase{"LogColorHLSame=0x1000000",
                    "--set \"LogColorHLSame=0x1000000\": LogColorHLSame takes a colour: "
                    "#RRGGBB, 0x00BBGGRR or a number up to 16777215"},
        RefusedCase{"LogColorHLSame=-1",
                    "--set \"LogColorHLSame=-1\": LogColorHLSame takes a colour: #RRGGBB, "
                    "0x00BBGGRR or a number up to 16777215"}));

// Overrides are applied in order, so the later TitleMode=4 replaces 0, while ExtractMenus keeps
// its own change.
TEST(SettingOverridesTest, LaterOverrideOfTheSameOptionWins) {
  const std::vector<std::string> arguments = {"TitleMode=0", "ExtractMenus=0", "TitleMode=4"};
  SettingsRecord record;
  ApplySettingOverrides(ParseSettingOverrides(arguments), record);
  EXPECT_EQ(record.TitleMode, 4);
  EXPECT_FALSE(record.ExtractMenus);
}

// Parsing stops at the first bad argument, "Nothing=1", and names it; the later MenuMode=9 is
// never reported. The inner catch checks the message and rethrows so EXPECT_THROW still sees the
// exception.
TEST(SettingOverridesTest, FirstBadOverrideStopsTheList) {
  const std::vector<std::string> arguments = {"TitleMode=0", "Nothing=1", "MenuMode=9"};
  EXPECT_THROW(
      {
        try {
          ParseSettingOverrides(arguments);
        } catch (const SettingOverrideError& error) {
          EXPECT_NE(std::string(error.what()).find("Nothing"), std::string::npos);
          throw;
        }
      },
      SettingOverrideError);
}

// Two names wired to one field would make two of these records equal.
TEST(SettingOverridesTest, EveryNameReachesAFieldOfItsOwn) {
  // Each name must be unique. Options with a heldReason are skipped because they are refused. Each
  // remaining name, set to a value OtherOptionValue picks, must change the record and must differ
  // from every earlier name's record.
  const SettingsRecord defaults;
  std::vector<SettingsRecord> changed;
  std::set<std::string_view> names;
  for (const OptionEntry& option : OptionTable()) {
    EXPECT_TRUE(names.insert(option.name).second) << option.name << " is listed twice";
    if (!option.heldReason.empty()) {
      continue;
    }
    const std::string argument = std::string(option.name) + "=" + testing::OtherOptionValue(option);
    SettingsRecord record;
    const std::vector<SettingOverride> overrides = {ParseSettingOverride(argument)};
    ApplySettingOverrides(overrides, record);
    EXPECT_NE(record, defaults) << argument;
    for (const SettingsRecord& other : changed) {
      EXPECT_NE(record, other) << argument << " changes the field of an earlier name";
    }
    changed.push_back(record);
  }
}

}  // namespace
}  // namespace tarvella

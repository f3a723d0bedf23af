// SPDX-License-Identifier: GPL-2.0-or-later
#include "settings/option_table.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <limits>

namespace tarvella {

namespace {

using R = SettingsRecord;

// Marks an option with no useful upper bound. AcceptedValuesText then prints "an integer" instead
// of a range, and only RecutMode uses this bound.
constexpr std::int32_t kAnyInteger = std::numeric_limits<std::int32_t>::max();

// The menu loop knows CellID, VobID and PTS only.
constexpr std::array<int, 3> kMenuModes = {0, 1, 4};
// Stored as choices rather than a range, so 2, 3 and 4 are listed exactly: "2, 3 or 4".
constexpr std::array<int, 3> kScenaristVersions = {2, 3, 4};
// The two memory managers as choices; AcceptedValuesText prints "1 or 2".
constexpr std::array<int, 2> kMemoryManagers = {1, 2};

// A single table entry stands for the whole folder history. FindOption maps FolderCount and the
// numbered LastFolder keys onto this name.
constexpr std::string_view kHistoryName = "LastFolder";
constexpr std::string_view kHistoryCountName = "FolderCount";

// The designated initializers leave min, max and choices at their defaults. The member pointer
// names which SettingsRecord field the entry stands for.
OptionEntry Boolean(std::string_view name, bool R::*field, std::string_view meaning) {
  return {.name = name, .type = SettingType::Boolean, .field = field, .meaning = meaning};
}

// AcceptedValuesText shows min and max as "min to max", unless max is kAnyInteger.
OptionEntry Integer(std::string_view name, int R::*field, std::int32_t min, std::int32_t max,
                    std::string_view meaning) {
  return {.name = name,
          .type = SettingType::Integer,
          .min = min,
          .max = max,
          .field = field,
          .meaning = meaning};
}

// A choice is still of type Integer. Because it sets choices, AcceptedValuesText lists those
// values instead of the default min and max.
OptionEntry Choice(std::string_view name, int R::*field, std::span<const int> choices,
                   std::string_view meaning) {
  return {.name = name,
          .type = SettingType::Integer,
          .choices = choices,
          .field = field,
          .meaning = meaning};
}

// A colour entry carries only its name, type, field and meaning; the accepted forms are spelled
// out in AcceptedValuesText.
OptionEntry ColourOption(std::string_view name, Colour R::*field, std::string_view meaning) {
  return {.name = name, .type = SettingType::ColourValue, .field = field, .meaning = meaning};
}

// A text entry likewise sets no bounds; any text is accepted.
OptionEntry Text(std::string_view name, std::string R::*field, std::string_view meaning) {
  return {.name = name, .type = SettingType::Text, .field = field, .meaning = meaning};
}

// An option of the desktop program that the command line never sets.
OptionEntry Desktop(OptionEntry entry, std::string_view heldReason) {
  // The two marks are separate. CommandLineSets looks only at heldReason, so AutoExit, wrapped
  // with an empty reason, is desktop-only yet counts as an option the command line sets.
  entry.desktopOnly = true;
  entry.heldReason = heldReason;
  return entry;
}

// The array type and size are deduced from the entries, and OptionTable hands them out in this
// order. FindOption returns the first entry with a matching name, so a later entry with the same
// name would never be found.
const std::array kOptions = {
    Boolean("ExtractMenus", &R::ExtractMenus, "extract the menus of the VMG and every title set"),
    Boolean("ExtractTitles", &R::ExtractTitles, "extract the titles of every title set"),
    Desktop(Text("LastOpenPath", &R::LastOpenPath,
                 "folder of the opened VIDEO_TS.IFO (convert takes SOURCE)"),
            "the command line takes the source from SOURCE"),
    Desktop(Text("LastOpenProjectPath", &R::LastOpenProjectPath,
                 "the desktop program's destination (convert takes DEST)"),
            "the command line takes the destination from DEST"),
    Boolean("DeleteSUP", &R::DeleteSUP, "delete the *.sup and *.dat files at the end of a run"),
    Boolean("DeletePCM", &R::DeletePCM, "delete each *.pcm file once it is converted to WAV"),
    Boolean("ShowErrorMsg", &R::ShowErrorMsg,
            "show the error messages of a run (message boxes in the desktop program)"),
    Boolean("Data", &R::Data, "write the data section of the Scenarist script"),
    Boolean("Tracks", &R::Tracks, "no effect: the script has no track section"),
    Boolean("Scenario", &R::Scenario, "no effect: the script has no scenario section"),
    Boolean("TitleMakeSup", &R::TitleMakeSup,
            "turn the titles' subpictures into bitmaps after demultiplexing"),
    Integer("SUPMode", &R::SUPMode, 0, 2,
            "titles' subpictures: 0 *.sup/*.dat only, 1 also *.sst lists, 2 into the script"),
    Boolean("AutoGenerate", &R::AutoGenerate, "write the Scenarist script at the end of a run"),
    Boolean("CorrectAudio", &R::CorrectAudio, "no effect: no audio stream is corrected"),
    Integer("TitleMode", &R::TitleMode, 0, 4,
            "titles demultiplexed by 0 CellID, 1 VobID, 2 Main, 3 Auto Main detection, 4 PTS"),
    Choice("MenuMode", &R::MenuMode, kMenuModes, "menus demultiplexed by 0 CellID, 1 VobID, 4 PTS"),
    Boolean("VideoProcess", &R::VideoProcess,
            "PTS and Main modes: take video times from the physical file"),
    Boolean("AdvancedMain", &R::AdvancedMain, "the advanced Main mode"),
    Boolean("AudioTimeNavigation", &R::AudioTimeNavigation,
            "take audio start times from the navigation packs"),
    Boolean("RLECompression", &R::RLECompression,
            "subpicture bitmaps with RLE compression (off: plain Windows bitmaps)"),
    Boolean("AddSE", &R::AddSE, "add a sequence end code to video that lacks one"),
    Text("Scenarist", &R::Scenarist, "full path of the Scenarist program"),
    Boolean("RunScenarist", &R::RunScenarist, "start Scenarist on the project after a good run"),
    Choice("ScenaristVersion", &R::ScenaristVersion, kScenaristVersions,
           "script version: 2 (2.X), 3 (3.X), 4 (4.X HD)"),
    Boolean("CorrectAC3Header", &R::CorrectAC3Header, "correct broken AC-3 headers"),
    Boolean("ScriptNameAsFolder", &R::ScriptNameAsFolder,
            "name the script after the project folder (off: script.scp)"),
    Text("ScenaristProjectFolder", &R::ScenaristProjectFolder,
         "Windows folder the project is copied to, for the script's file paths (empty: as now)"),
    Desktop(Integer("ActivePage", &R::ActivePage, 0, 6, "page the options dialog shows first"),
            "it belongs to the desktop program's options dialog"),
    Desktop({.name = kHistoryName,
             .type = SettingType::TextList,
             .field = &R::FolderHistory,
             .meaning = "recently used destination folders, oldest first"},
            "the folder history belongs to the desktop program"),
    Integer("SetFolder", &R::SetFolder, 0, 2,
            "destination: 0 as it is, 1 set when a disc opens (desktop), 2 a subfolder "
            "named after the disc"),
    // 0 keeps every angle; a DVD title has at most nine.
    Integer("InsertAngle", &R::InsertAngle, 0, 9, "0 keep every angle, n the one angle to keep"),
    Boolean("FullScan", &R::FullScan,
            "scan every sector of a VOB set (off: jump from VOBU to VOBU)"),
    Integer("AngleType", &R::AngleType, 0, 2,
            "angle cells taken as 0 found on the disc, 1 seamless, 2 non-seamless"),
    Boolean("SolidAudio", &R::SolidAudio, "no effect"),
    Integer("RecutMode", &R::RecutMode, std::numeric_limits<std::int32_t>::min(), kAnyInteger,
            "no effect"),
    Desktop(Boolean("LogVisible", &R::LogVisible, "the log window is shown"),
            "it belongs to the desktop program's log window"),
    Boolean("AddAudioStub", &R::AddAudioStub, "no effect"),
    Integer("CellSeamlessFlag", &R::CellSeamlessFlag, 0, 1,
            "0 Default, 1 Seamlessly; no effect: the script has no track section"),
    Integer("TitlePTSMode", &R::TitlePTSMode, 0, 2,
            "PTS mode, titles: align audio 0 left, 1 centre, 2 right"),
    Integer("MenuPTSMode", &R::MenuPTSMode, 0, 2,
            "PTS mode, menus: align audio 0 left, 1 centre, 2 right"),
    Choice("MemoryManager", &R::MemoryManager, kMemoryManagers,
           "1 Ordinary DVD (256 KiB file buffers), 2 Complex DVD (32 KiB)"),
    Boolean("MainByTitle", &R::MainByTitle, "Main mode by every title"),
    Boolean("CorrectVideoBitrate", &R::CorrectVideoBitrate,
            "no effect: no video stream is rewritten"),
    Boolean("CorrectVideoFirstGOPOnly", &R::CorrectVideoFirstGOPOnly, "no effect"),
    Boolean("ClosedCaptionExtract", &R::ClosedCaptionExtract,
            "no effect: closed captions are only detected, never extracted"),
    Boolean("ClosedCaptionDeleteInMPEG", &R::ClosedCaptionDeleteInMPEG, "no effect"),
    Boolean("ClosedCaptionDeleteButAttache", &R::ClosedCaptionDeleteButAttache, "no effect"),
    Boolean("ClosedCaptionShowLog", &R::ClosedCaptionShowLog,
            "no effect (log messages about closed captions)"),
    ColourOption("LogColorClosedCaption", &R::LogColorClosedCaption,
                 "log colour of closed caption messages; no effect"),
    ColourOption("LogColorInterleaving", &R::LogColorInterleaving,
                 "log colour of the scanner's interleaving messages"),
    ColourOption("LogColorAudioPTS", &R::LogColorAudioPTS,
                 "log colour of audio PTS messages; no effect"),
    ColourOption("LogColorSlideShow", &R::LogColorSlideShow, "log colour of slide show messages"),
    ColourOption("LogColorVideoCorrectAspect", &R::LogColorVideoCorrectAspect,
                 "log colour of aspect correction messages; no effect"),
    ColourOption("LogColorVideoCorrectCCaption", &R::LogColorVideoCorrectCCaption,
                 "log colour of closed caption correction messages; no effect"),
    ColourOption("LogColorVOBScannerInfo", &R::LogColorVOBScannerInfo,
                 "log colour of the VOB scanner's messages"),
    ColourOption("LogColorSPEffects", &R::LogColorSPEffects,
                 "log colour of subpicture effect messages; no effect"),
    ColourOption("LogColorSPBlankIns", &R::LogColorSPBlankIns,
                 "log colour of stub insertion messages; no effect"),
    ColourOption("LogColorHLSame", &R::LogColorHLSame,
                 "log colour of identical highlight messages; no effect"),
    Boolean("SubPicParseFade", &R::SubPicParseFade, "detect fades in subtitles"),
    Boolean("SubPicParseScroll", &R::SubPicParseScroll, "detect scrolling subtitles"),
    Boolean("SubPicParseWipe", &R::SubPicParseWipe, "no effect: wipes are never detected"),
    Boolean("SubPicParseShowLog", &R::SubPicParseShowLog,
            "no effect (log messages about subtitle effects)"),
    Boolean("SubStrBlankBmpInsert", &R::SubStrBlankBmpInsert,
            "insert the stub bitmap for an empty highlight item or stream"),
    Boolean("SubStrBlankShowLog", &R::SubStrBlankShowLog,
            "no effect (log messages about stub insertion)"),
    ColourOption("BlankBmpStubColor", &R::BlankBmpStubColor, "colour of the stub bitmap"),
    Text("LanguageFile", &R::LanguageFile, "no effect: the built-in English texts are used"),
    Desktop(Boolean("AutoExit", &R::AutoExit, "close the desktop program after a good run"), {}),
    Integer("AutoSaveLog", &R::AutoSaveLog, 0, 2,
            "save the log as Tarvella.log: 0 no, 1 at the end of a run, 2 line by line"),
    Boolean("SameHLShowLog", &R::SameHLShowLog, "no effect (log messages about same highlights)"),
    // Indices into the sixteen contrast levels of a subpicture.
    Integer("ContrastE1", &R::ContrastE1, 0, 15,
            "contrast level of emphasis 1 pixels when fades are not detected"),
    Integer("ContrastE2", &R::ContrastE2, 0, 15,
            "contrast level of emphasis 2 pixels when fades are not detected"),
    Integer("ContrastP", &R::ContrastP, 0, 15,
            "contrast level of pattern pixels when fades are not detected"),
    Integer("ContrastBg", &R::ContrastBg, 0, 15,
            "contrast level of background pixels when fades are not detected"),
    Boolean("PaletteOne", &R::PaletteOne, "give every scene of a track its most used palette"),
};

// "LastFolder1", "LastFolder2" ... are the history's entries.
bool NamesHistoryEntry(std::string_view name) {
  // The history's count key also resolves to the history entry.
  if (name == kHistoryCountName) {
    return true;
  }
  // A name that is exactly "LastFolder" returns false here. FindOption then looks it up under its
  // own name, which is the history entry anyway.
  if (!name.starts_with(kHistoryName) || name.size() == kHistoryName.size()) {
    return false;
  }
  // Only digits may follow the prefix: "LastFolder12" matches, "LastFolder1a" does not and is then
  // looked up as itself and not found.
  return std::all_of(name.begin() + static_cast<std::ptrdiff_t>(kHistoryName.size()), name.end(),
                     [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

// The span views the static table, so it stays valid for the whole run.
std::span<const OptionEntry> OptionTable() {
  return kOptions;
}

const OptionEntry* FindOption(std::string_view name) {
  // For example, "LastFolder3" and "FolderCount" both search for "LastFolder". The search is
  // linear over the table, and names must match exactly, case included.
  const std::string_view wanted = NamesHistoryEntry(name) ? kHistoryName : name;
  for (const OptionEntry& option : kOptions) {
    if (option.name == wanted) {
      return &option;
    }
  }
  // An unknown name gives null, so callers must check before using the entry.
  return nullptr;
}

bool CommandLineSets(const OptionEntry& option) {
  // The result depends only on the reason text, not on desktopOnly.
  return option.heldReason.empty();
}

std::string AcceptedValuesText(const OptionEntry& option) {
  // Integer breaks out of the switch because its text depends on the choices and bounds checked
  // below.
  switch (option.type) {
    case SettingType::Boolean:
      return "0, 1, true or false";
    case SettingType::ColourValue:
      return "a colour: #RRGGBB, 0x00BBGGRR or a number up to 16777215";
    case SettingType::Text:
      return "any text";
    case SettingType::TextList:
      return "a list of texts";
    case SettingType::Integer:
      break;
  }
  // Choices are checked before bounds. kMenuModes gives "0, 1 or 4".
  if (!option.choices.empty()) {
    std::string text;
    for (std::size_t index = 0; index < option.choices.size(); ++index) {
      if (index > 0) {
        // ", " goes before a middle value and " or " before the last one, so two choices read "1
        // or 2".
        text += index + 1 == option.choices.size() ? " or " : ", ";
      }
      text += std::to_string(option.choices[index]);
    }
    return text;
  }
  // This holds only for RecutMode, whose range is the full int32_t span.
  if (option.max == kAnyInteger) {
    return "an integer";
  }
  // A plain range, for example "0 to 2" for SUPMode or "0 to 15" for ContrastE1.
  return fmt::format("{} to {}", option.min, option.max);
}

}  // namespace tarvella

// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <array>
#include <span>
#include <string_view>

namespace tarvella {

// The authoring script's vocabulary: every key, object and item kind, block
// type name and fixed value the script writers put into a script, spelled
// exactly as the authoring program reads them (spaces, capitals and
// parentheses included). Item writers take their texts from here only.
struct ScriptTypes {
  // Line kinds
  static constexpr std::string_view kObject = "Object";
  // Item starts an item line the way Object starts an object line; these two are the first entries
  // of ScriptKeys.
  static constexpr std::string_view kItem = "Item";
  // The brace lines open and close a block; neither brace is among ScriptKeys.
  static constexpr std::string_view kOpenBrace = "{";
  static constexpr std::string_view kCloseBrace = "}";

  // Object kinds
  static constexpr std::string_view kVersionObject = "Version";
  // The same text as kDataFolderItem: this one names the object that opens the data folder
  // section, and the other names an item kind.
  static constexpr std::string_view kDataFolderObject = "Data Folder";

  // Item kinds
  static constexpr std::string_view kDataFolderItem = "Data Folder";
  static constexpr std::string_view kVideoItem = "Video";
  static constexpr std::string_view kEncodedStillItem = "Encoded Still";
  static constexpr std::string_view kSubPictureItem = "Sub-Picture";
  // A suffix with its leading space, meant to be joined after another text: "AC3" joined with it
  // spells "AC3 Audio".
  static constexpr std::string_view kAudioItemSuffix = " Audio";
  static constexpr std::string_view kDisplayStartItem = "Display Start";
  static constexpr std::string_view kFadeItem = "Fade";
  static constexpr std::string_view kScrollItem = "Scroll";
  static constexpr std::string_view kDisplayStopItem = "Display Stop";

  // Block type names of compound headers
  static constexpr std::string_view kListBlock = "List";
  // Each block type name, from kListBlock to kContrastBlock, follows the "=" of a compound header.
  // They appear in ScriptBlockTypes in the order written here.
  static constexpr std::string_view kSizeBlock = "Size";
  // Spelled the same as the key kConversionRule; which role the text plays depends on whether it
  // stands before or after the "=".
  static constexpr std::string_view kConversionRuleBlock = "Conversion Rule";
  static constexpr std::string_view kConversionBlock = "Conversion";
  static constexpr std::string_view kRgbBlock = "RGB";
  static constexpr std::string_view kDcsStreamBlock = "DCS Stream";
  static constexpr std::string_view kImageAreaBlock = "Image Area";
  static constexpr std::string_view kDisplayAreaBlock = "Display Area";
  static constexpr std::string_view kPixelAreaBlock = "Pixel Area";
  static constexpr std::string_view kColorBlock = "Color";
  static constexpr std::string_view kContrastBlock = "Contrast";

  // Version block
  static constexpr std::string_view kName = "Name";
  // The version keys take one ScriptVersionNumbers field each, and WriteVersionBlock writes them
  // in the order declared here.
  static constexpr std::string_view kMajorVersion = "Major Version";
  static constexpr std::string_view kMinorVersion = "Minor Version";
  static constexpr std::string_view kBugFixVersion = "Bug Fix Version";
  // Written only when the data format field is not empty, which happens for versions 2 and 3
  // alone.
  static constexpr std::string_view kDataFormatVersion = "Data Format Version";
  static constexpr std::string_view kBuildVersion = "Build Version";
  static constexpr std::string_view kEditionVersion = "Edition Version";
  // Passed to WriteName as the version object's name, in capitals; it is not a key, so it is
  // absent from ScriptKeys.
  static constexpr std::string_view kModifierVersion = "MODIFIER VERSION";

  // Data folder section and its folders
  static constexpr std::string_view kData = "Data";
  // Same text as kData, in a different role: kData is the key of the section's list header, which
  // WriteDataFolderSection writes with kListBlock, and this constant is the section's name.
  static constexpr std::string_view kDataFolderName = "Data";
  static constexpr std::string_view kVmgFolder = "VMG";
  // kVtsFolderPrefix has no "_", while kMenuFolderPrefix, kTitlesFolderPrefix and
  // kBlankBitmapPrefix end with one, so whatever is joined after them follows the underscore
  // directly.
  static constexpr std::string_view kVtsFolderPrefix = "VTS";
  // Plain "Menu", without the underscore that the prefixed menu folders carry.
  static constexpr std::string_view kVmgMenuFolder = "Menu";
  static constexpr std::string_view kMenuFolderPrefix = "Menu_";
  static constexpr std::string_view kTitlesFolderPrefix = "Titles_";
  static constexpr std::string_view kBlankFolder = "Blank";
  static constexpr std::string_view kBlankBitmapPrefix = "BlankBmp_";

  // Keys every item shares
  static constexpr std::string_view kPlaceHolder = "Place Holder";
  // Every key in this group and the ones below it is also listed in ScriptKeys. The fixed values,
  // such as kYes, kNtsc, kAc3 or kTwoBitsPerPixel, are not listed there.
  static constexpr std::string_view kComment = "Comment";
  static constexpr std::string_view kResolution = "Resolution";
  static constexpr std::string_view kFrameRate = "Frame Rate";
  static constexpr std::string_view kDropType = "Drop Type";
  static constexpr std::string_view kDataStartTime = "Data Start Time";
  static constexpr std::string_view kDataEndTime = "Data End Time";
  static constexpr std::string_view kFile = "File";
  static constexpr std::string_view kWidth = "Width";
  static constexpr std::string_view kHeight = "Height";
  static constexpr std::string_view kIsEncoded = "Is Encoded";

  // Video and still items
  static constexpr std::string_view kEncodeType = "Encode Type";
  static constexpr std::string_view kSize = "Size";
  static constexpr std::string_view kAspectRatio = "Aspect Ratio";
  static constexpr std::string_view kPictureStructure = "Picture Structure";
  static constexpr std::string_view kGopSize = "GOP Size";
  static constexpr std::string_view kGopStructure = "GOP Structure";
  // "Bit rate" has a lower-case "r" and a space, unlike "Average Bitrate" and "Minimum Bitrate";
  // each spelling must stay as written.
  static constexpr std::string_view kBitRate = "Bit rate";
  static constexpr std::string_view kAverageBitrate = "Average Bitrate";
  static constexpr std::string_view kMinimumBitrate = "Minimum Bitrate";
  static constexpr std::string_view kBitrateType = "Bitrate Type";
  static constexpr std::string_view kIconTime = "Icon Time";
  static constexpr std::string_view kLine21Switch1 = "Line21 Switch1";
  static constexpr std::string_view kLine21File1 = "Line21 File1";
  static constexpr std::string_view kLine21Switch2 = "Line21 Switch2";
  static constexpr std::string_view kLine21File2 = "Line21 File2";
  static constexpr std::string_view kChapterBreaks = "Chapter Breaks";
  // Ends with a space, so text joined after it stays separate: "MPEG " joined with "2" gives "MPEG
  // 2".
  static constexpr std::string_view kEncodeTypeMpeg = "MPEG ";
  static constexpr std::string_view kFrameStructure = "Frame Structure";
  static constexpr std::string_view kGopSize15 = "15 frames";
  static constexpr std::string_view kNotApplicable = "N/A";
  static constexpr std::string_view kAspect1To1 = "1 : 1";
  static constexpr std::string_view kAspect4To3 = "4 : 3";
  static constexpr std::string_view kAspect16To9 = "16 : 9";
  // Equals kAspect4To3 followed by kPanScanSuffix; the suffix keeps its leading space so that the
  // joined text matches this one.
  static constexpr std::string_view kAspect4To3PanScan = "4 : 3 (Pan-scan)";
  static constexpr std::string_view kPanScanSuffix = " (Pan-scan)";

  // Audio items
  static constexpr std::string_view kAudioType = "Audio Type";
  static constexpr std::string_view kChannel = "Channel";
  static constexpr std::string_view kLfeOn = "LFE On";
  static constexpr std::string_view kBsmod = "Bsmod";
  static constexpr std::string_view kAcmod = "Acmod";
  static constexpr std::string_view kQuantization = "Quantization";
  static constexpr std::string_view kSamplingRate = "Sampling Rate";
  static constexpr std::string_view kEmphasis = "Emphasis";
  static constexpr std::string_view kMute = "Mute";
  static constexpr std::string_view kDynamicRangeX = "Dynamic Range X";
  static constexpr std::string_view kDynamicRangeY = "Dynamic Range Y";
  static constexpr std::string_view kSurround = "Surround";
  static constexpr std::string_view kDynamicRange = "Dynamic Range";
  // Each format has two spellings: kAc3, kMpeg, kPcm, kDts and kUnknown in one set, and the
  // kAudioType constants in another. "Pcm" against "PCM" and "MPEG" against "MPEG 1" differ, so
  // the two sets are not interchangeable.
  static constexpr std::string_view kAc3 = "AC3";
  static constexpr std::string_view kMpeg = "MPEG";
  static constexpr std::string_view kPcm = "Pcm";
  static constexpr std::string_view kDts = "DTS";
  static constexpr std::string_view kUnknown = "Unknown";
  static constexpr std::string_view kAudioTypeAc3 = "AC3";
  static constexpr std::string_view kAudioTypeMpeg = "MPEG 1";
  static constexpr std::string_view kAudioTypePcm = "PCM";
  static constexpr std::string_view kAudioTypeDts = "DTS";
  static constexpr std::string_view kAudioTypeUnknown = "UNKNOWN";
  // Both suffixes start with a space and are joined after a number: 16 followed by kBitSuffix
  // gives "16 bit". The kMhzSuffix text stays in lower case.
  static constexpr std::string_view kBitSuffix = " bit";
  static constexpr std::string_view kMhzSuffix = " mhz";
  static constexpr std::string_view kSurroundNormal = "Normal(00b)";
  static constexpr std::string_view kDynamicRangeOff = "OFF";
  // The MPEG values of the Dynamic Range X and Y keys, kept as text so that they are written as
  // spelled.
  static constexpr std::string_view kMpegDynamicRangeX = "4";
  static constexpr std::string_view kMpegDynamicRangeY = "0";

  // Subpicture items
  static constexpr std::string_view kScreenSize = "Screen Size";
  static constexpr std::string_view kX = "X";
  static constexpr std::string_view kY = "Y";
  static constexpr std::string_view kPixelDepth = "Pixel Depth";
  static constexpr std::string_view kTwoBitsPerPixel = "2 bit / pixel";
  static constexpr std::string_view kLayerMap = "Layer Map";
  static constexpr std::string_view kConversionRule = "Conversion Rule";
  // The four colour keys carry their role in parentheses with no space before "("; the text must
  // match exactly.
  static constexpr std::string_view kColor4Bg = "Color 4(Bg)";
  static constexpr std::string_view kColor3P = "Color 3(P)";
  static constexpr std::string_view kColor2E1 = "Color 2(E1)";
  static constexpr std::string_view kColor1E2 = "Color 1(E2)";
  static constexpr std::string_view kRed = "Red";
  static constexpr std::string_view kGreen = "Green";
  static constexpr std::string_view kBlue = "Blue";
  // The fixed value of the "Red==", "Green==" and "Blue==" lines.
  static constexpr std::string_view kEqualsValue = "=";
  static constexpr std::string_view kRgbColor = "RGB Color";
  static constexpr std::string_view kDataStream = "Data Stream";
  static constexpr std::string_view kStartTimeToVideo = "Start Time To Video";
  static constexpr std::string_view kStartTime = "Start Time";
  static constexpr std::string_view kDuration = "Duration";
  static constexpr std::string_view kForcedStart = "Forced Start";
  static constexpr std::string_view kImageArea = "Image Area";
  static constexpr std::string_view kDisplayArea = "Display Area";
  static constexpr std::string_view kPixelArea = "Pixel Area";
  static constexpr std::string_view kX1 = "X1";
  static constexpr std::string_view kY1 = "Y1";
  static constexpr std::string_view kX2 = "X2";
  static constexpr std::string_view kY2 = "Y2";
  static constexpr std::string_view kTop = "Top";
  static constexpr std::string_view kBottom = "Bottom";
  static constexpr std::string_view kColor = "Color";
  static constexpr std::string_view kContrast = "Contrast";
  static constexpr std::string_view kStartContrast = "Start Contrast";
  static constexpr std::string_view kStopContrast = "Stop Contrast";
  static constexpr std::string_view kType = "Type";
  static constexpr std::string_view kSizeType = "Size Type";
  static constexpr std::string_view kImageType = "Image Type";
  // Joined after a number with its space: 50 followed by kPercentSuffix gives "50 %".
  static constexpr std::string_view kPercentSuffix = " %";
  // The four scroll values pair a direction, Down or Up, with an In or an Out form.
  static constexpr std::string_view kScrollDownIn = "Down In";
  static constexpr std::string_view kScrollDownOut = "Down Out";
  static constexpr std::string_view kScrollUpIn = "Up In";
  static constexpr std::string_view kScrollUpOut = "Up Out";

  // Values of the value conventions
  static constexpr std::string_view kYes = "Yes";
  // Yes and No begin with a capital letter, unlike kMenu.
  static constexpr std::string_view kNo = "No";
  static constexpr std::string_view kNtsc = "NTSC";
  static constexpr std::string_view kPal = "PAL";
  static constexpr std::string_view k30Fps = "30 fps";
  static constexpr std::string_view k25Fps = "25 fps";
  static constexpr std::string_view kDropFrame = "Drop frame";
  static constexpr std::string_view kNonDropFrame = "Non-drop frame";
  static constexpr std::string_view kConstant = "Constant";
  static constexpr std::string_view kVariable = "Variable";
  // All in lower case, unlike the folder name kVmgMenuFolder ("Menu"), so one cannot stand in for
  // the other.
  static constexpr std::string_view kMenu = "menu";
  static constexpr std::string_view kImage = "Image";
  // Frame sizes by picture size code.
  static constexpr std::array<std::string_view, 8> kPictureSizes = {
      "720 x 480", "704 x 480", "352 x 480", "352 x 240",
      "720 x 576", "704 x 576", "352 x 576", "352 x 288",
  };
};

// The numbers of a version block; an empty data format version writes no
// line.
struct ScriptVersionNumbers {
  // Each field already holds the text written after its key, so no number formatting takes place
  // when the block is written.
  std::string_view major;
  std::string_view minor;
  std::string_view bugFix;
  // Empty in kClassicVersionNumbers; NumbersOf fills it in for versions 2 and 3 only.
  std::string_view dataFormat;
  std::string_view build;
  std::string_view edition;
};

// The 2.X and 3.X block, which differ only in the data format version.
inline constexpr ScriptVersionNumbers kClassicVersionNumbers = {"1", "2",        "0",
                                                                "",  "19980918", "1000"};
// With kClassicVersionNumbers, version 2 writes the data format "4" and version 3 writes "5";
// every other number of the block is the same for both.
inline constexpr std::string_view kVersion2DataFormat = "4";
// The only field that tells a 3.X script apart from a 2.X one.
inline constexpr std::string_view kVersion3DataFormat = "5";
// The 4.X (HD) block.
inline constexpr ScriptVersionNumbers kHdVersionNumbers = {"4", "2", "1", "6", "20060210", "1500"};

// Every key a script line may carry before its "=": the line kinds, the
// keys of values and the keys of compound headers.
std::span<const std::string_view> ScriptKeys();

// Every type name a compound header may name after its "=" (the empty one
// of "Layer Map=" among them).
std::span<const std::string_view> ScriptBlockTypes();

}  // namespace tarvella

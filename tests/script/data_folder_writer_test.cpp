// SPDX-License-Identifier: GPL-2.0-or-later
#include "script/data_folder_writer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ifo/recording_log.h"
#include "media/frame_rate.h"
#include "script/blank_folder.h"
#include "script/script_sections.h"
#include "script/subpicture_item_block.h"
#include "support/bitmap_reader.h"
#include "support/file_text.h"
#include "support/scratch_folder.h"
#include "support/script_grammar.h"

namespace tarvella {
namespace {

namespace fs = std::filesystem;

// Time texts follow the disc's default rate.
class DefaultRate {
 public:
  explicit DefaultRate(double rate) : previous_(DefaultFrameRate()) { SetDefaultFrameRate(rate); }
  ~DefaultRate() { SetDefaultFrameRate(previous_); }
  DefaultRate(const DefaultRate&) = delete;
  DefaultRate& operator=(const DefaultRate&) = delete;

 private:
  double previous_;
};

// A run's items, written into a script's data folder section.
class DataFolderContentsTest : public ::testing::Test {
 protected:
  DataFolderContentsTest() : items_(log_, DataItemContext{}) {}

  fs::path Project() const { return scratch_.path() / "MyDisc"; }

  TVideoItem& AddVideo(std::string name, int titleSet, int domainKey, bool still = false) {
    TVideoItem item;
    item.name = name;
    item.resolution = 1;
    item.file = Project() / (name + ".m2v");
    item.width = 720;
    item.height = 576;
    item.encodeType = "MPEG 2";
    item.sizeCode = 4;
    item.aspectRatio = "16 : 9";
    item.bitRate = 8000000;
    item.averageBitRate = 6000000;
    item.minimumBitRate = 4000000;
    item.startTime = {0, 0, 0, 0};
    item.endTime = {0, 0, 4, 24};
    item.still = still;
    item.titleSetNumber = titleSet;
    item.domainKey = domainKey;
    items_.VideoItems().push_back(item);
    return items_.VideoItems().back();
  }

  TAudioItem& AddAudio(std::string name, AudioItemType type, int titleSet, int domainKey) {
    TAudioItem item;
    item.name = name;
    item.resolution = 1;
    item.file = Project() / (name + ".ac3");
    item.audioType = type;
    item.bitRate = 448000;
    item.channels = 7;
    item.lfeOn = true;
    item.bsmod = 0;
    item.endTime = {0, 0, 4, 24};
    item.titleSetNumber = titleSet;
    item.domainKey = domainKey;
    items_.AudioItems().push_back(item);
    return items_.AudioItems().back();
  }

  TSubPictureItem& AddSubpicture(std::string name, int titleSet, int domainKey,
                                 std::string folder = "t01_v001c001s") {
    TSubPictureItem item;
    item.name = name;
    item.file = Project() / folder / (name + ".bmp");
    item.resolution = 1;
    item.width = 720;
    item.height = 576;
    item.colours = {4, 3, 2, 1};
    item.contrasts = {0, 100, 100, 0};
    item.titleSet = titleSet;
    item.domainKey = domainKey;
    item.folderName = folder;
    return subpictures_.Add(item);
  }

  std::string Write(int version, double rate = 25.0) {
    const DefaultRate defaultRate(rate);
    DataFolderInput input{
        .items = items_,
        .subpictures = subpictures_,
        .blanks = blanks_,
        .titleSets = titleSets_,
        .style = {.scenaristVersion = version,
                  .frameRate = rate,
                  .projectFolder = Project(),
                  .windowsProjectFolder = "D:\\MyDisc\\"},
        .mainModeTitleSets = mainMode_,
        .mainByTitle = false,
        .blankColour = colours::kYellow,
        .log = log_,
    };
    const fs::path file = scratch_.path() / "script.scp";
    TFileStrings writer(log_);
    writer.Create(file);
    WriteDataFolderSection(writer, [&input, this](TFileStrings& inside, int depth) {
      result_ = WriteDataFolderContents(inside, depth, input);
    });
    writer.Close();
    const std::string text = testing::FileText(file);
    EXPECT_EQ(testing::ScriptGrammarError(text), std::nullopt);
    return text;
  }

  testing::ScratchFolder scratch_;
  testing::RecordingLog log_;
  DataItemStore items_;
  SubpictureItemList subpictures_;
  std::vector<BlankEntry> blanks_;
  std::vector<int> titleSets_{0, 1};
  std::set<int> mainMode_;
  DataFolderResult result_;
};

bool Holds(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// The script's lines one by one, each with the versions that write it.
struct ExpectedLine {
  std::string text;
  bool v2 = true;
  bool v3 = true;
  bool v4 = true;
};

std::string ExpectedFor(const std::vector<ExpectedLine>& lines, int version) {
  std::string text;
  for (const ExpectedLine& line : lines) {
    const bool written = version == 2 ? line.v2 : version == 3 ? line.v3 : line.v4;
    if (written) {
      text += line.text + "\r\n";
    }
  }
  return text;
}

std::vector<std::string> LinesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find("\r\n", start);
    lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

TEST_F(DataFolderContentsTest, ASmallTitleSetInEveryVersion) {
  titleSets_ = {1};
  AddVideo("t01_v001c001", 1, 1);
  AddAudio("t01_v001c001_a0", AudioItemType::Ac3, 1, 1);
  TSubPictureItem& subpicture = AddSubpicture("t01_v001c001_s0_0001", 1, 1);
  subpicture.fades.push_back({0, 400, 0x0FF0, 0x0000});
  const std::vector<ExpectedLine> lines = {
      {"Object=Data Folder"},
      {"{"},
      {"\tName=Data"},
      {"\tData=List"},
      {"\t{"},
      {"\t\tItem=Data Folder"},
      {"\t\t{"},
      {"\t\t\tName=VTS01"},
      {"\t\t\tData=List"},
      {"\t\t\t{"},
      {"\t\t\t\tItem=Data Folder"},
      {"\t\t\t\t{"},
      {"\t\t\t\t\tName=Titles_01"},
      {"\t\t\t\t\tData=List"},
      {"\t\t\t\t\t{"},
      {"\t\t\t\t\t\tItem=Video"},
      {"\t\t\t\t\t\t{"},
      {"\t\t\t\t\t\t\tPlace Holder=No"},
      {"\t\t\t\t\t\t\tComment=", true, false, false},
      {"\t\t\t\t\t\t\tName=t01_v001c001"},
      {"\t\t\t\t\t\t\tResolution=PAL", true, true, false},
      {"\t\t\t\t\t\t\tFrame Rate=25 fps", false, false, true},
      {"\t\t\t\t\t\t\tDrop Type=Non-drop frame"},
      {"\t\t\t\t\t\t\tData Start Time=00:00:00;00"},
      {"\t\t\t\t\t\t\tData End Time=00:00:04;24"},
      {"\t\t\t\t\t\t\tFile=D:\\MyDisc\\t01_v001c001.m2v"},
      {"\t\t\t\t\t\t\tWidth=720"},
      {"\t\t\t\t\t\t\tHeight=576"},
      {"\t\t\t\t\t\t\tIs Encoded=Yes"},
      {"\t\t\t\t\t\t\tEncode Type=MPEG 2"},
      {"\t\t\t\t\t\t\tSize=720 x 576"},
      {"\t\t\t\t\t\t\tAspect Ratio=16 : 9"},
      {"\t\t\t\t\t\t\tPicture Structure=Frame Structure"},
      {"\t\t\t\t\t\t\tGOP Size=15 frames"},
      {"\t\t\t\t\t\t\tGOP Structure=N/A"},
      {"\t\t\t\t\t\t\tBit rate=8000000"},
      {"\t\t\t\t\t\t\tAverage Bitrate=6000000"},
      {"\t\t\t\t\t\t\tMinimum Bitrate=4000000"},
      {"\t\t\t\t\t\t\tBitrate Type=Constant"},
      {"\t\t\t\t\t\t\tIcon Time=00:00:00;00"},
      {"\t\t\t\t\t\t\tLine21 Switch1=No"},
      {"\t\t\t\t\t\t\tLine21 File1="},
      {"\t\t\t\t\t\t\tLine21 Switch2=No"},
      {"\t\t\t\t\t\t\tLine21 File2="},
      {"\t\t\t\t\t\t\tChapter Breaks=List", true, false, false},
      {"\t\t\t\t\t\t\t{", true, false, false},
      {"\t\t\t\t\t\t\t}", true, false, false},
      {"\t\t\t\t\t\t}"},
      {"\t\t\t\t\t\tItem=Data Folder"},
      {"\t\t\t\t\t\t{"},
      {"\t\t\t\t\t\t\tName=t01_v001c001s"},
      {"\t\t\t\t\t\t\tData=List"},
      {"\t\t\t\t\t\t\t{"},
      {"\t\t\t\t\t\t\t\tItem=Sub-Picture"},
      {"\t\t\t\t\t\t\t\t{"},
      {"\t\t\t\t\t\t\t\t\tPlace Holder=No"},
      {"\t\t\t\t\t\t\t\t\tComment=", true, false, false},
      {"\t\t\t\t\t\t\t\t\tName=t01_v001c001_s0_0001"},
      {"\t\t\t\t\t\t\t\t\tResolution=PAL", true, true, false},
      {"\t\t\t\t\t\t\t\t\tFrame Rate=25 fps", false, false, true},
      {"\t\t\t\t\t\t\t\t\tDrop Type=Non-drop frame"},
      {"\t\t\t\t\t\t\t\t\tData Start Time=00:00:00;00"},
      {"\t\t\t\t\t\t\t\t\tData End Time=00:00:00;00"},
      {"\t\t\t\t\t\t\t\t\tFile=D:\\MyDisc\\t01_v001c001s\\t01_v001c001_s0_0001.bmp"},
      {"\t\t\t\t\t\t\t\t\tWidth=720"},
      {"\t\t\t\t\t\t\t\t\tHeight=576"},
      {"\t\t\t\t\t\t\t\t\tIs Encoded=No"},
      {"\t\t\t\t\t\t\t\t\tScreen Size=Size"},
      {"\t\t\t\t\t\t\t\t\t{"},
      {"\t\t\t\t\t\t\t\t\t\tX=720"},
      {"\t\t\t\t\t\t\t\t\t\tY=576"},
      {"\t\t\t\t\t\t\t\t\t}"},
      {"\t\t\t\t\t\t\t\t\tPixel Depth=2 bit / pixel", false, false, true},
      {"\t\t\t\t\t\t\t\t\tLayer Map=", false, false, true},
      {"\t\t\t\t\t\t\t\t\t{", false, false, true},
      {"\t\t\t\t\t\t\t\t\t}", false, false, true},
      {"\t\t\t\t\t\t\t\t\tConversion Rule=Conversion Rule"},
      {"\t\t\t\t\t\t\t\t\t{"},
      {"\t\t\t\t\t\t\t\t\t\tColor 4(Bg)=Conversion"},
      {"\t\t\t\t\t\t\t\t\t\t{"},
      {"\t\t\t\t\t\t\t\t\t\t\tRed=="},
      {"\t\t\t\t\t\t\t\t\t\t\tGreen=="},
      {"\t\t\t\t\t\t\t\t\t\t\tBlue=="},
      {"\t\t\t\t\t\t\t\t\t\t\tRGB Color=RGB"},
      {"\t\t\t\t\t\t\t\t\t\t\t{"},
      {"\t\t\t\t\t\t\t\t\t\t\t\tRed=255"},
      {"\t\t\t\t\t\t\t\t\t\t\t\tGreen=255"},
      {"\t\t\t\t\t\t\t\t\t\t\t\tBlue=255"},
      {"\t\t\t\t\t\t\t\t\t\t\t}"},
      {"\t\t\t\t\t\t\t\t\t\t}"},
      {"\t\t\t\t\t\t\t\t\t\tColor 3(P)=Conversion"},
      {"\t\t\t\t\t\t\t\t\t\t{"},
      {"\t\t\t\t\t\t\t\t\t\t\tRed=="},
      {"\t\t\t\t\t\t\t\t\t\t\tGreen=="},
      {"\t\t\t\t\t\t\t\t\t\t\tBlue=="},
      {"\t\t\t\t\t\t\t\t\t\t\tRGB Color=RGB"},
      {"\t\t\t\t\t\t\t\t\t\t\t{"},
      {"\t\t\t\t\t\t\t\t\t\t\t\tRed=0"},
      {"\t\t\t\t\t\t\t\t\t\t\t\tGreen=0"},
      {"\t\t\t\t\t\t\t\t\t\t\t\tBlue=0"},
      {"\t\t\t\t\t\t\t\t\t\t\t}"},
      {"\t\t\t\t\t\t\t\t\t\t}"},
      {"\t\t\t\t\t\t\t\t\t\tColor 2(E1)=Conversion"},
      {"\t\t\t\t\t\t\t\t\t\t{"},
      {"\t\t\t\t\t\t\t\t\t\t\tRed=="},
      {"\t\t\t\t\t\t\t\t\t\t\tGreen=="},
      {"\t\t\t\t\t\t\t\t\t\t\tBlue=="},
      {"\t\t\t\t\t\t\t\t\t\t\tRGB Color=RGB"},
      {"\t\t\t\t\t\t\t\t\t\t\t{"},
      {"\t\t\t\t\t\t\t\t\t\t\t\tRed=255"},
      {"\t\t\t\t\t\t\t\t\t\t\t\tGreen=0"},
      {"\t\t\t\t\t\t\t\t\t\t\t\tBlue=0"},
      {"\t\t\t\t\t\t\t\t\t\t\t}"},
      {"\t\t\t\t\t\t\t\t\t\t}"},
      {"\t\t\t\t\t\t\t\t\t\tColor 1(E2)=Conversion"},
      {"\t\t\t\t\t\t\t\t\t\t{"},
      {"\t\t\t\t\t\t\t\t\t\t\tRed=="},
      {"\t\t\t\t\t\t\t\t\t\t\tGreen=="},
      {"\t\t\t\t\t\t\t\t\t\t\tBlue=="},
      {"\t\t\t\t\t\t\t\t\t\t\tRGB Color=RGB"},
      {"\t\t\t\t\t\t\t\t\t\t\t{"},
      {"\t\t\t\t\t\t\t\t\t\t\t\tRed=0"},
      {"\t\t\t\t\t\t\t\t\t\t\t\tGreen=0"},
      {"\t\t\t\t\t\t\t\t\t\t\t\tBlue=255"},
      {"\t\t\t\t\t\t\t\t\t\t\t}"},
      {"\t\t\t\t\t\t\t\t\t\t}"},
      {"\t\t\t\t\t\t\t\t\t}"},
      {"\t\t\t\t\t\t\t\t\tData Stream=DCS Stream"},
      {"\t\t\t\t\t\t\t\t\t{"},
      {"\t\t\t\t\t\t\t\t\t\tItem=Display Start"},
      {"\t\t\t\t\t\t\t\t\t\t{"},
      {"\t\t\t\t\t\t\t\t\t\t\tData="},
      {"\t\t\t\t\t\t\t\t\t\t\tStart Time To Video=00:00:00;00"},
      {"\t\t\t\t\t\t\t\t\t\t\tResolution=PAL", true, true, false},
      {"\t\t\t\t\t\t\t\t\t\t\tResolution=25 fps", false, false, true},
      {"\t\t\t\t\t\t\t\t\t\t\tDrop Type=Non-drop frame"},
      {"\t\t\t\t\t\t\t\t\t\t\tStart Time=00:00:00;00"},
      {"\t\t\t\t\t\t\t\t\t\t\tDuration=00:00:00;01"},
      {"\t\t\t\t\t\t\t\t\t\t\tForced Start=No"},
      {"\t\t\t\t\t\t\t\t\t\t\tImage Area=Image Area"},
      {"\t\t\t\t\t\t\t\t\t\t\t{"},
      {"\t\t\t\t\t\t\t\t\t\t\t\tX1=0"},
      {"\t\t\t\t\t\t\t\t\t\t\t\tY1=0"},
      {"\t\t\t\t\t\t\t\t\t\t\t\tX2=719"},
      {"\t\t\t\t\t\t\t\t\t\t\t\tY2=575"},
      {"\t\t\t\t\t\t\t\t\t\t\t}"},
      {"\t\t\t\t\t\t\t\t\t\t\tDisplay Area=Display Area"},
      {"\t\t\t\t\t\t\t\t\t\t\t{"},
      {"\t\t\t\t\t\t\t\t\t\t\t\tX1=0"},
      {"\t\t\t\t\t\t\t\t\t\t\t\tY1=2"},
      {"\t\t\t\t\t\t\t\t\t\t\t\tX2=719"},
      {"\t\t\t\t\t\t\t\t\t\t\t\tY2=574"},
      {"\t\t\t\t\t\t\t\t\t\t\t}"},
      {"\t\t\t\t\t\t\t\t\t\t\tPixel Area=Pixel Area"},
      {"\t\t\t\t\t\t\t\t\t\t\t{"},
      {"\t\t\t\t\t\t\t\t\t\t\t\tTop=2"},
      {"\t\t\t\t\t\t\t\t\t\t\t\tBottom=574"},
      {"\t\t\t\t\t\t\t\t\t\t\t}"},
      {"\t\t\t\t\t\t\t\t\t\t\tColor=Color"},
      {"\t\t\t\t\t\t\t\t\t\t\t{"},
      {"\t\t\t\t\t\t\t\t\t\t\t\tColor 1(E2)=4"},
      {"\t\t\t\t\t\t\t\t\t\t\t\tColor 2(E1)=3"},
      {"\t\t\t\t\t\t\t\t\t\t\t\tColor 3(P)=2"},
      {"\t\t\t\t\t\t\t\t\t\t\t\tColor 4(Bg)=1"},
      {"\t\t\t\t\t\t\t\t\t\t\t}"},
      {"\t\t\t\t\t\t\t\t\t\t\tContrast=Contrast"},
      {"\t\t\t\t\t\t\t\t\t\t\t{"},
      {"\t\t\t\t\t\t\t\t\t\t\t\tColor 1(E2)=0 %"},
      {"\t\t\t\t\t\t\t\t\t\t\t\tColor 2(E1)=100 %"},
      {"\t\t\t\t\t\t\t\t\t\t\t\tColor 3(P)=100 %"},
      {"\t\t\t\t\t\t\t\t\t\t\t\tColor 4(Bg)=0 %"},
      {"\t\t\t\t\t\t\t\t\t\t\t}"},
      {"\t\t\t\t\t\t\t\t\t\t}"},
      {"\t\t\t\t\t\t\t\t\t\tItem=Fade"},
      {"\t\t\t\t\t\t\t\t\t\t{"},
      {"\t\t\t\t\t\t\t\t\t\t\tData="},
      {"\t\t\t\t\t\t\t\t\t\t\tStart Time To Video=00:00:00;01"},
      {"\t\t\t\t\t\t\t\t\t\t\tResolution=PAL"},
      {"\t\t\t\t\t\t\t\t\t\t\tDrop Type=Non-drop frame"},
      {"\t\t\t\t\t\t\t\t\t\t\tStart Time=00:00:00;00"},
      {"\t\t\t\t\t\t\t\t\t\t\tDuration=00:00:00;10"},
      {"\t\t\t\t\t\t\t\t\t\t\tStart Contrast=Contrast"},
      {"\t\t\t\t\t\t\t\t\t\t\t{"},
      {"\t\t\t\t\t\t\t\t\t\t\t\tColor 1(E2)=0 %"},
      {"\t\t\t\t\t\t\t\t\t\t\t\tColor 2(E1)=100 %"},
      {"\t\t\t\t\t\t\t\t\t\t\t\tColor 3(P)=100 %"},
      {"\t\t\t\t\t\t\t\t\t\t\t\tColor 4(Bg)=0 %"},
      {"\t\t\t\t\t\t\t\t\t\t\t}"},
      {"\t\t\t\t\t\t\t\t\t\t\tStop Contrast=Contrast"},
      {"\t\t\t\t\t\t\t\t\t\t\t{"},
      {"\t\t\t\t\t\t\t\t\t\t\t\tColor 1(E2)=0 %"},
      {"\t\t\t\t\t\t\t\t\t\t\t\tColor 2(E1)=0 %"},
      {"\t\t\t\t\t\t\t\t\t\t\t\tColor 3(P)=0 %"},
      {"\t\t\t\t\t\t\t\t\t\t\t\tColor 4(Bg)=0 %"},
      {"\t\t\t\t\t\t\t\t\t\t\t}"},
      {"\t\t\t\t\t\t\t\t\t\t}"},
      {"\t\t\t\t\t\t\t\t\t}"},
      {"\t\t\t\t\t\t\t\t\tSize Type=720 x 576"},
      {"\t\t\t\t\t\t\t\t\tType=menu"},
      {"\t\t\t\t\t\t\t\t\tImage Type=Image"},
      {"\t\t\t\t\t\t\t\t}"},
      {"\t\t\t\t\t\t\t}"},
      {"\t\t\t\t\t\t}"},
      {"\t\t\t\t\t\tItem=AC3 Audio"},
      {"\t\t\t\t\t\t{"},
      {"\t\t\t\t\t\t\tPlace Holder=No"},
      {"\t\t\t\t\t\t\tComment=", true, false, false},
      {"\t\t\t\t\t\t\tName=t01_v001c001_a0"},
      {"\t\t\t\t\t\t\tResolution=PAL", true, true, false},
      {"\t\t\t\t\t\t\tFrame Rate=25 fps", false, false, true},
      {"\t\t\t\t\t\t\tDrop Type=Non-drop frame"},
      {"\t\t\t\t\t\t\tData Start Time=00:00:00;00"},
      {"\t\t\t\t\t\t\tData End Time=00:00:04;24"},
      {"\t\t\t\t\t\t\tFile=D:\\MyDisc\\t01_v001c001_a0.ac3"},
      {"\t\t\t\t\t\t\tAudio Type=AC3"},
      {"\t\t\t\t\t\t\tBit rate=448000"},
      {"\t\t\t\t\t\t\tChannel=3 : 2"},
      {"\t\t\t\t\t\t\tLFE On=Yes"},
      {"\t\t\t\t\t\t\tBsmod=complete main"},
      {"\t\t\t\t\t\t}"},
      {"\t\t\t\t\t}"},
      {"\t\t\t\t}"},
      {"\t\t\t}"},
      {"\t\t}"},
      {"\t}"},
      {"}"},
  };
  for (const int version : {2, 3, 4}) {
    // Each version writes from a fresh fade list.
    subpictures_.FindByName("t01_v001c001_s0_0001")->fades = {{0, 400, 0x0FF0, 0x0000}};
    const std::vector<std::string> written = LinesOf(Write(version));
    const std::vector<std::string> expected = LinesOf(ExpectedFor(lines, version));
    ASSERT_EQ(written.size(), expected.size()) << version;
    for (std::size_t index = 0; index < expected.size(); ++index) {
      EXPECT_EQ(written[index], expected[index]) << "version " << version << ", line " << index + 1;
    }
  }
}

TEST_F(DataFolderContentsTest, FoldersFollowTheTitleSetsAndTheirMenuVideo) {
  const struct {
    const char* name;
    std::vector<int> titleSets;
    bool vmgVideo;
    bool vtsMenuVideo;
    std::vector<std::string> present;
    std::vector<std::string> absent;
  } cases[] = {
      {"a title set without menu video still has its titles folder",
       {1},
       false,
       false,
       {"Name=VTS01", "Name=Titles_01"},
       {"Name=Menu_01", "Name=VMG"}},
      {"the video manager needs video of its own",
       {0, 1},
       false,
       true,
       {"Name=VTS01", "Name=Menu_01", "Name=Titles_01"},
       {"Name=VMG"}},
      {"the video manager's menu folder is called Menu",
       {0, 1, 2},
       true,
       false,
       {"Name=VMG", "\tName=Menu\r\n", "Name=Titles_02"},
       {"Name=Menu_01", "Name=Titles_00"}},
  };
  for (const auto& c : cases) {
    items_.Clear();
    titleSets_ = c.titleSets;
    if (c.vmgVideo) {
      AddVideo("vmg_menu", 0, 0);
    }
    if (c.vtsMenuVideo) {
      AddVideo("vts1_menu", 1, 0);
    }
    AddAudio("title_audio", AudioItemType::Mpeg, 1, 1);
    const std::string text = Write(3);
    for (const std::string& part : c.present) {
      EXPECT_TRUE(Holds(text, part)) << c.name << ": " << part;
    }
    for (const std::string& part : c.absent) {
      EXPECT_FALSE(Holds(text, part)) << c.name << ": " << part;
    }
  }
}

TEST_F(DataFolderContentsTest, ItemsGoInOrderVideoStillSubpictureAudio) {
  titleSets_ = {1};
  AddAudio("audio", AudioItemType::Dts, 1, 1);
  AddSubpicture("subpicture", 1, 1);
  AddVideo("still", 1, 1, true);
  AddVideo("video", 1, 1);
  // A menu item is not listed among the titles, nor a title among the menus.
  AddVideo("menu", 1, 0);
  const std::string text = Write(3);
  const std::size_t titles = text.find("Name=Titles_01");
  const std::size_t video = text.find("Name=video");
  const std::size_t still = text.find("Name=still");
  const std::size_t subpicture = text.find("Name=subpicture");
  const std::size_t audio = text.find("Name=audio");
  EXPECT_LT(text.find("Name=menu"), titles);
  EXPECT_LT(titles, video);
  EXPECT_LT(video, still);
  EXPECT_LT(still, subpicture);
  EXPECT_LT(subpicture, audio);
  EXPECT_TRUE(Holds(text, "Item=Encoded Still"));
  EXPECT_TRUE(Holds(text, "Item=DTS Audio"));
}

TEST_F(DataFolderContentsTest, AStillShowsForTenSecondsFromZero) {
  titleSets_ = {1};
  TVideoItem& still = AddVideo("still", 1, 1, true);
  still.startTime = {0, 1, 0, 0};
  const struct {
    double rate;
    int version;
    std::string start;
    std::string end;
    std::string system;
  } cases[] = {
      {25.0, 3, "Data Start Time=00:00:00;00", "Data End Time=00:00:09;24", "Resolution=PAL"},
      {29.97, 3, "Data Start Time=00:00:00:00", "Data End Time=00:00:09:29", "Resolution=PAL"},
      // A still keeps its TV system line where 4.X reads frame rates.
      {25.0, 4, "Data Start Time=00:00:00;00", "Data End Time=00:00:09;24", "Resolution=PAL"},
  };
  for (const auto& c : cases) {
    const std::string text = Write(c.version, c.rate);
    EXPECT_TRUE(Holds(text, c.start)) << c.rate;
    EXPECT_TRUE(Holds(text, c.end)) << c.rate;
    EXPECT_TRUE(Holds(text, c.system)) << c.rate;
    EXPECT_FALSE(Holds(text, "Frame Rate=")) << c.rate;
    EXPECT_FALSE(Holds(text, "Bitrate Type=")) << c.rate;
  }
}

TEST_F(DataFolderContentsTest, AudioFormatsWriteTheirOwnLines) {
  titleSets_ = {1};
  TAudioItem& pcm = AddAudio("pcm", AudioItemType::Pcm, 1, 1);
  pcm.quantization = 16;
  pcm.samplingRate = 48;
  pcm.bitRate = 1536000;
  pcm.channels = 2;
  TAudioItem& dts = AddAudio("dts", AudioItemType::Dts, 1, 1);
  dts.bsmod = 9;
  dts.channels = 6;
  AddAudio("mpeg", AudioItemType::Mpeg, 1, 1).channels = 2;
  AddAudio("unknown", AudioItemType::Unknown, 1, 1);
  const std::string text = Write(3);
  for (const std::string part : {"Item=Pcm Audio",
                                 "Audio Type=PCM",
                                 "Bit rate=1536000",
                                 "Channel=2",
                                 "Quantization=16 bit",
                                 "Sampling Rate=48 mhz",
                                 "Emphasis=No",
                                 "Mute=No",
                                 "Dynamic Range X=0",
                                 "Dynamic Range Y=0",
                                 "Item=DTS Audio",
                                 "Channel=6",
                                 "Acmod=",
                                 "Item=MPEG Audio",
                                 "Audio Type=MPEG 1",
                                 "Surround=Normal(00b)",
                                 "Dynamic Range=OFF",
                                 "Dynamic Range X=4",
                                 "Item=Unknown Audio",
                                 "Audio Type=UNKNOWN"}) {
    EXPECT_TRUE(Holds(text, part)) << part;
  }
}

TEST_F(DataFolderContentsTest, SubpictureAreasFollowTheTvSystem) {
  titleSets_ = {1};
  const struct {
    double rate;
    int height;
    std::string display;
  } cases[] = {
      {25.0, 576,
       "X1=0\r\n\t\t\t\t\t\t\t\t\t\t\t\tY1=2\r\n\t\t\t\t\t\t\t\t\t\t\t\tX2=719\r\n"
       "\t\t\t\t\t\t\t\t\t\t\t\tY2=574"},
      {29.97, 480,
       "X1=0\r\n\t\t\t\t\t\t\t\t\t\t\t\tY1=2\r\n\t\t\t\t\t\t\t\t\t\t\t\tX2=719\r\n"
       "\t\t\t\t\t\t\t\t\t\t\t\tY2=479"},
  };
  for (const auto& c : cases) {
    subpictures_.Clear();
    AddSubpicture("sp", 1, 1).height = c.height;
    const std::string text = Write(3, c.rate);
    EXPECT_TRUE(Holds(text,
                      "Display Area=Display Area\r\n\t\t\t\t\t\t\t\t\t\t\t{\r\n"
                      "\t\t\t\t\t\t\t\t\t\t\t\t" +
                          c.display))
        << c.rate;
  }
}

TEST_F(DataFolderContentsTest, FadesAndScrollsGoIntoTheFirstScriptOnly) {
  titleSets_ = {1};
  TSubPictureItem& item = AddSubpicture("sp", 1, 1);
  item.fades = {{0, 400, 0x0FF0, 0}};
  item.scrolls = {{200, 1000, ScrollType::UpOut, 0xFFFF}};
  const std::string first = Write(3);
  EXPECT_TRUE(Holds(first, "Item=Fade"));
  EXPECT_TRUE(Holds(first, "Item=Scroll"));
  EXPECT_TRUE(Holds(first, "Type=Up Out"));
  EXPECT_TRUE(Holds(first, "Start Time To Video=00:00:00;05"));
  const std::string second = Write(3);
  EXPECT_FALSE(Holds(second, "Item=Fade"));
  EXPECT_FALSE(Holds(second, "Item=Scroll"));
  EXPECT_TRUE(Holds(second, "Name=sp"));
}

TEST_F(DataFolderContentsTest, AnEffectsTimesCountTheItemsFrames) {
  titleSets_ = {1};
  TSubPictureItem& item = AddSubpicture("sp", 1, 1);
  item.resolution = 0;
  item.height = 480;
  item.fades = {{0, 1000, 0x0FF0, 0}};
  const std::string text = Write(3, 29.97);
  EXPECT_TRUE(
      Holds(text, "Start Time To Video=00:00:00:01\r\n\t\t\t\t\t\t\t\t\t\t\tResolution=NTSC"));
}

TEST_F(DataFolderContentsTest, EveryTitleSubpictureIsListedUnderItsOwnFolder) {
  titleSets_ = {1};
  AddSubpicture("first", 1, 1, "t01_v001c001s");
  AddSubpicture("second", 1, 1, "t01_v002c001s");
  AddSubpicture("third", 1, 1, "t01_v001c001s");
  const std::string byFolder = Write(3);
  EXPECT_LT(byFolder.find("Name=t01_v001c001s"), byFolder.find("Name=third"));
  EXPECT_LT(byFolder.find("Name=third"), byFolder.find("Name=t01_v002c001s"));
  EXPECT_LT(byFolder.find("Name=t01_v002c001s"), byFolder.find("Name=second"));
  mainMode_ = {1};
  const std::string mainMode = Write(3);
  EXPECT_TRUE(Holds(mainMode, "Name=t01_v001c001s"));
  EXPECT_FALSE(Holds(mainMode, "Name=t01_v002c001s"));
  EXPECT_TRUE(Holds(mainMode, "Name=second"));
}

TEST_F(DataFolderContentsTest, StandInsGetTheBlankFolderAndItsBitmap) {
  titleSets_ = {1};
  AddVideo("video", 1, 1);
  const std::string without = Write(3);
  EXPECT_FALSE(Holds(without, "Name=Blank"));
  EXPECT_FALSE(fs::exists(BlankBitmapFile(Project())));

  blanks_ = {{"BlankBmp_1", {0, 0, 10, 0}, true, true}, {"BlankBmp_2", {}, false, false}};
  const std::string with = Write(3);
  EXPECT_TRUE(blanks_.empty());
  EXPECT_TRUE(result_.unwrittenFiles.empty());
  EXPECT_TRUE(Holds(with, "\t\tItem=Data Folder\r\n\t\t{\r\n\t\t\tName=Blank\r\n"));
  EXPECT_TRUE(Holds(with,
                    "\t\t\t\tItem=Sub-Picture\r\n\t\t\t\t{\r\n\t\t\t\t\tPlace Holder=No\r\n"
                    "\t\t\t\t\tName=BlankBmp_1\r\n"));
  EXPECT_TRUE(Holds(with, "File=D:\\MyDisc\\Blank\\Blank.bmp"));
  // The first stands until its scene ends and stops there; the second is new.
  EXPECT_TRUE(Holds(with, "Data End Time=00:00:10;00"));
  EXPECT_TRUE(Holds(with,
                    "Item=Display Stop\r\n\t\t\t\t\t\t{\r\n\t\t\t\t\t\t\tData=\r\n"
                    "\t\t\t\t\t\t\tStart Time To Video=00:00:10;00\r\n"
                    "\t\t\t\t\t\t\tResolution=PAL\r\n\t\t\t\t\t\t\tDrop Type=\r\n"
                    "\t\t\t\t\t\t\tStart Time=00:00:00;00\r\n"
                    "\t\t\t\t\t\t\tDuration=00:00:01;00\r\n"));
  EXPECT_EQ(with.find("Item=Display Stop"), with.rfind("Item=Display Stop"));
  EXPECT_TRUE(Holds(with, "Forced Start=Yes"));
  EXPECT_TRUE(Holds(with, "Forced Start=No"));
  const auto bitmap = testing::BitmapReader::Read(BlankBitmapFile(Project()));
  ASSERT_TRUE(bitmap.has_value());
  EXPECT_EQ(bitmap->width, 720);
  EXPECT_EQ(bitmap->height, 576);
  EXPECT_EQ(testing::BitmapReader::Compression(BlankBitmapFile(Project())), 1u);
}

TEST(BlankStubItemTest, TakesTheTvSystemOfTheFrameRate) {
  const struct {
    double rate;
    int resolution;
    int height;
  } cases[] = {{25.0, 1, 576}, {29.97, 0, 480}, {30.0, 0, 480}};
  for (const auto& c : cases) {
    const TSubPictureItem item =
        BlankStubItem(BlankEntry{"BlankBmp_3", {}, true, false}, 3, "Blank.bmp", c.rate);
    EXPECT_EQ(item.resolution, c.resolution) << c.rate;
    EXPECT_EQ(item.height, c.height) << c.rate;
    EXPECT_EQ(item.width, 720) << c.rate;
    EXPECT_EQ(item.endTime, (TTimeCode{0, 0, 0, 1})) << c.rate;
    EXPECT_TRUE(item.forced) << c.rate;
    EXPECT_EQ(item.colours, (std::array<int, 4>{1, 2, 3, 4})) << c.rate;
    EXPECT_EQ(item.contrasts, (std::array<int, 4>{0, 0, 0, 0})) << c.rate;
  }
}

TEST(EffectTimesTest, AStartAtTheFirstFrameMovesToTheSecond) {
  const struct {
    std::uint32_t ms;
    double rate;
    TTimeCode start;
  } cases[] = {
      {0, 25.0, {0, 0, 0, 1}},  {10, 25.0, {0, 0, 0, 1}},   {40, 25.0, {0, 0, 0, 1}},
      {80, 25.0, {0, 0, 0, 2}}, {1000, 25.0, {0, 0, 1, 0}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(EffectStartTime(c.ms, c.rate), c.start) << c.ms;
  }
  EXPECT_EQ(ContrastPercent(0), 0);
  EXPECT_EQ(ContrastPercent(8), 53);
  EXPECT_EQ(ContrastPercent(15), 100);
}

}  // namespace
}  // namespace tarvella

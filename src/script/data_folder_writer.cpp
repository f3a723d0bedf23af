// SPDX-License-Identifier: GPL-2.0-or-later
#include "script/data_folder_writer.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "script/audio_item_block.h"
#include "script/blank_folder.h"
#include "script/script_types.h"
#include "script/script_values.h"
#include "script/subpicture_item_block.h"
#include "script/subpicture_item_folders.h"
#include "script/video_item_block.h"

namespace tarvella {

namespace {

using T = ScriptTypes;

// Items of no title set stand in the top list.
constexpr int kNoTitleSet = -1;
// Title items carry their title set number as domain key (DomainKey gives 0 only for menus), so
// kTitlesDomain is used only for being non-zero.
constexpr int kMenuDomain = 0;
constexpr int kTitlesDomain = 1;
// How far the items move the progress bar, each kind in all.
constexpr double kProgressPerKind = 600.0;

// An item of `titleSet` is listed in the folder of domain key `domainKey`
// when its own key is the same, or when both are titles (non-zero).
bool ListedIn(int itemTitleSet, int itemDomainKey, int titleSet, int domainKey) {
  // Example: an item of set 3 with key 3 is listed in set 3's titles folder (key 1), since both
  // keys are non-zero; an item with key 0 goes only to the menu folder.
  return itemTitleSet == titleSet &&
         (itemDomainKey == domainKey || (itemDomainKey != 0 && domainKey != 0));
}

// Moves the bar by round(600 / items of its kind) per item written.
class ItemProgress {
 public:
  // The steps are fixed from the item counts at construction.
  explicit ItemProgress(const DataFolderInput& input)
      : port_(input.progress),
        position_(input.progressFrom),
        maximum_(input.progressMaximum),
        videoStep_(StepOf(input.items.VideoItems().size())),
        audioStep_(StepOf(input.items.AudioItems().size())),
        subpictureStep_(StepOf(input.subpictures.Count())) {}

  void Video() { Advance(videoStep_); }
  void Audio() { Advance(audioStep_); }
  void Subpicture() { Advance(subpictureStep_); }

 private:
  static std::int64_t StepOf(std::size_t count) {
    // Example: 7 videos give round(85.71) = 86 per item, 602 in all, which Advance caps at the
    // maximum; a kind with no items moves nothing.
    return count == 0 ? 0 : std::llround(kProgressPerKind / static_cast<double>(count));
  }

  void Advance(std::int64_t step) {
    // Without a port the position is not tracked at all.
    if (port_ == nullptr) {
      return;
    }
    // The cap keeps the position from passing the maximum.
    position_ = std::min(position_ + step, maximum_);
    port_->SetPosition(position_, maximum_);
    port_->Pump();
  }

  ProgressPort* port_;
  std::int64_t position_;
  std::int64_t maximum_;
  std::int64_t videoStep_;
  std::int64_t audioStep_;
  std::int64_t subpictureStep_;
};

std::string TitleSetFolderName(int titleSet) {
  // Set 0 is the video manager; other sets take the prefix and a two-digit number, so 1 gives the
  // prefix followed by "01".
  return titleSet == 0 ? std::string(T::kVmgFolder)
                       : std::string(T::kVtsFolderPrefix) + ZeroPadded(titleSet, 2);
}

std::string MenuFolderName(int titleSet) {
  return titleSet == 0 ? std::string(T::kVmgMenuFolder)
                       : std::string(T::kMenuFolderPrefix) + ZeroPadded(titleSet, 2);
}

std::string TitlesFolderName(int titleSet) {
  return std::string(T::kTitlesFolderPrefix) + ZeroPadded(titleSet, 2);
}

class ContentsWriter {
 public:
  ContentsWriter(TFileStrings& writer, DataFolderInput& input)
      : writer_(writer), input_(input), progress_(input) {}

  void WriteTitleSet(int depth, int titleSet) {
    // The video manager's folder is written only when some video item belongs to set 0; every
    // title set gets its folder.
    if (titleSet == 0 &&
        !HasVideo([](const TVideoItem& item) { return item.titleSetNumber == 0; })) {
      return;
    }
    OpenDataFolder(writer_, depth, TitleSetFolderName(titleSet));
    const int inside = depth + 2;
    // The menu folder appears only when this set has a video item in the menu domain.
    if (HasVideo([titleSet](const TVideoItem& item) {
          return item.titleSetNumber == titleSet && item.domainKey == kMenuDomain;
        })) {
      OpenDataFolder(writer_, inside, MenuFolderName(titleSet));
      WriteMenuItems(inside + 2, titleSet);
      CloseDataFolder(writer_, inside);
    }
    // Only title sets have a titles folder; set 0 has none.
    if (titleSet > 0) {
      OpenDataFolder(writer_, inside, TitlesFolderName(titleSet));
      WriteTitleItems(inside + 2, titleSet);
      CloseDataFolder(writer_, inside);
    }
    CloseDataFolder(writer_, depth);
  }

  void WriteTopListItems(int depth) {
    // Items with no title set (-1) form the top list, whatever their domain key.
    const auto inTopList = [](int titleSet, int) { return titleSet == kNoTitleSet; };
    WriteItems(depth, inTopList, [this, depth] {
      std::vector<const TSubPictureItem*> items;
      for (const TSubPictureItem& item : Subpictures()) {
        if (item.titleSet == kNoTitleSet) {
          items.push_back(&item);
        }
      }
      WriteSubpictures(depth, items);
    });
  }

 private:
  using Placement = std::function<bool(int titleSet, int domainKey)>;

  const std::vector<TSubPictureItem>& Subpictures() const { return input_.subpictures.Items(); }

  bool HasVideo(const std::function<bool(const TVideoItem&)>& match) const {
    const auto& videos = input_.items.VideoItems();
    return std::any_of(videos.begin(), videos.end(), match);
  }

  void WriteMenuItems(int depth, int titleSet) {
    const auto inMenu = [titleSet](int set, int key) {
      return ListedIn(set, key, titleSet, kMenuDomain);
    };
    WriteItems(depth, inMenu, [this, depth, titleSet] {
      WriteSubpictures(depth, SubpictureItemsOfFolder(Subpictures(), titleSet, kMenuDomain));
    });
  }

  void WriteTitleItems(int depth, int titleSet) {
    const auto inTitles = [titleSet](int set, int key) {
      return ListedIn(set, key, titleSet, kTitlesDomain);
    };
    // Main mode is decided per title set from the input's set.
    const bool mainMode = input_.mainModeTitleSets.contains(titleSet);
    WriteItems(depth, inTitles, [this, depth, titleSet, mainMode] {
      // Each titles subfolder becomes its own data folder, with its items two levels deeper.
      for (const SubpictureItemFolder& folder :
           TitleSubpictureFolders(Subpictures(), titleSet, mainMode, input_.mainByTitle)) {
        OpenDataFolder(writer_, depth, folder.name);
        WriteSubpictures(depth + 2, folder.items);
        CloseDataFolder(writer_, depth);
      }
    });
  }

  // Videos, stills, the subpictures `writeSubpictures` writes, audio files.
  void WriteItems(int depth, const Placement& listed,
                  const std::function<void()>& writeSubpictures) {
    const ItemStyle& style = input_.style;
    for (const TVideoItem& item : input_.items.VideoItems()) {
      // Each kind scans the whole list and keeps the items `listed` accepts; video items with an
      // empty file are skipped, and non-still videos come before stills.
      if (!item.still && !item.file.empty() && listed(item.titleSetNumber, item.domainKey)) {
        WriteVideoItem(writer_, depth, style, item);
        progress_.Video();
      }
    }
    for (const TVideoItem& item : input_.items.VideoItems()) {
      if (item.still && !item.file.empty() && listed(item.titleSetNumber, item.domainKey)) {
        WriteStillItem(writer_, depth, style, item);
        progress_.Video();
      }
    }
    // Subpictures come after the videos and stills and before the audio, through the callback each
    // folder supplies.
    writeSubpictures();
    for (const TAudioItem& item : input_.items.AudioItems()) {
      if (listed(item.titleSetNumber, item.domainKey)) {
        WriteAudioItem(writer_, depth, style, item);
        progress_.Audio();
      }
    }
  }

  void WriteSubpictures(int depth, const std::vector<const TSubPictureItem*>& items) {
    for (const TSubPictureItem* item : items) {
      WriteSubPictureItem(writer_, depth, input_.style, *item);
      progress_.Subpicture();
    }
  }

  TFileStrings& writer_;
  DataFolderInput& input_;
  ItemProgress progress_;
};

// Fades and scrolls go into one script only: a later script of the run
// lists the items without them.
void ReleaseEffects(SubpictureItemList& subpictures) {
  // Each item with fades or scrolls is looked up by its file, and the effects are cleared on the
  // item FindByFile returns.
  for (const TSubPictureItem& item : subpictures.Items()) {
    if (item.fades.empty() && item.scrolls.empty()) {
      continue;
    }
    if (TSubPictureItem* held = subpictures.FindByFile(item.file)) {
      held->fades.clear();
      held->scrolls.clear();
    }
  }
}

}  // namespace

DataFolderResult WriteDataFolderContents(TFileStrings& writer, int depth, DataFolderInput& input) {
  DataFolderResult result;
  ContentsWriter contents(writer, input);
  // The copy is sorted and deduplicated, so each set is written once in ascending order; negative
  // numbers are skipped below.
  std::vector<int> titleSets = input.titleSets;
  std::sort(titleSets.begin(), titleSets.end());
  titleSets.erase(std::unique(titleSets.begin(), titleSets.end()), titleSets.end());
  for (const int titleSet : titleSets) {
    if (titleSet >= 0) {
      contents.WriteTitleSet(depth, titleSet);
    }
  }
  contents.WriteTopListItems(depth);
  // Effects are released only after every item is written, so this script still lists them.
  ReleaseEffects(input.subpictures);
  if (!WriteBlankFolder(writer, depth, input.style, input.blanks, input.blankColour, input.log)) {
    // The bitmap failure is reported to the caller through the result, besides the log warning.
    result.unwrittenFiles.push_back(BlankBitmapFile(input.style.projectFolder));
  }
  return result;
}

}  // namespace tarvella

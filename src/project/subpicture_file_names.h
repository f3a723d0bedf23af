// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <filesystem>
#include <string>

#include "project/output_layout.h"
#include "project/stream_file_names.h"
#include "project/title_subfolder_lists.h"
#include "subpic/subpicture_stream_list.h"

namespace tarvella {

// Names of the files that hold one subpicture unit each: every unit of the
// menus, and of the titles when the streams are not written whole
// (`TitleMakeSup` off). Each becomes a bitmap of the same name when closed.

// The per-VobID folder of title subpicture files, e.g. "t01_v002c001": the
// "x" form (with the VobID's number of cells) when the VobID has two or more
// cells, the titles are not cut by cell and the title set is not in Main
// mode.
std::string PerVobIdFolderName(const DomainLayout& layout, int vobId, int cellId, int cellCount,
                               DemuxMode titleMode, bool mainMode);

// The per-stream folder, e.g. "01_English_W": the stream's position in the
// title set's stream list, its label and its display modes (W, L, P, or N
// for none); "SubStream_2A" for a sub-stream the list does not hold.
std::string PerStreamFolderName(const SubpictureStreamList& streams, int subStream);

// "t01_v002c001_20_0003.sup". `unitCounter` counts the units of the stream
// since its segment began, from 1: the first unit of a menu stream has no
// counter, later ones two digits; title units always carry four digits.
std::string SubpictureUnitFileName(const DomainLayout& layout, int vobId, int cellId, int subStream,
                                   int unitCounter);

// The name a unit output folder is listed under: its parent folder's name
// followed by "s" (t01_v002c001s for .../t01_v002c001/01_English_W).
std::string SubfolderListName(const std::filesystem::path& unitOutputFolder);

// MakeSubpictureFileName of one demultiplexer.
class SubpictureFileNames {
 public:
  // `titleSetStreams` is the title set's stream list (BuildTitleSetStreamList),
  // used by titles only; `subfolders` collects the per-VobID folders used.
  SubpictureFileNames(const OutputNames& names, std::filesystem::path projectFolder,
                      SubpictureStreamList titleSetStreams, bool mainModeFlag,
                      TitleSubfolderLists& subfolders);

  // The folder of a unit's file, relative to the project folder.
  std::filesystem::path Folder(int vobId, int cellId, int subStream) const;

  // The full path of the folder a unit's bitmap lands in, whether the unit
  // has a file of its own or lies in a whole stream file. A title unit's
  // per-VobID folder is entered into the subfolder lists.
  std::filesystem::path UnitOutputFolder(int vobId, int cellId, int subStream);

  // The full path of the unit's file, in its UnitOutputFolder. With
  // `createFolders` a missing folder is made with its parents; a folder that
  // cannot be made shows when the file cannot be created.
  std::filesystem::path MakeSubpictureFileName(int vobId, int cellId, int subStream,
                                               int unitCounter, bool createFolders);

 private:
  const OutputNames& names_;
  std::filesystem::path projectFolder_;
  SubpictureStreamList titleSetStreams_;
  bool mainModeFlag_;
  TitleSubfolderLists& subfolders_;
};

}  // namespace tarvella

// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ifo/ifo_entry.h"
#include "ifo/vob_domain.h"
#include "project/demux_mode.h"
#include "script/script_name.h"

namespace tarvella {

class VobScannerRegistry;

// Where an item lies in the navigation data of the disc.
struct TScriptInfo {
  int ifo = 0;  // 0 for the video manager, n for VTS_nn
  // Index of the program chain in its domain: over the menu language units
  // in order for menus, in the title program chain table for titles.
  int pgcIndex = 0;
  VobDomain domain = VobDomain::Titles;
  int program = 0;    // from 1; 0 when the info stops at the program chain
  int cell = 0;       // from 1 within the program chain; 0 when it stops above
  int button = 0;     // from 1 within the cell; 0 when it stops above
  int firstCell = 0;  // first cell and cell count of the current program
  int cellCount = 0;
  TScriptName name;
};

// A scene: the name of one cell of a track.
struct TSceneInfo {
  TScriptName name;
  int vobId = 0;
  int cellId = 0;
  VobDomain domain = VobDomain::Titles;
};

struct TCellNode {
  TScriptName name;
  int cellNumber = 0;  // within the program chain, from 1
  int vobId = 0;
  int cellId = 0;
  std::vector<TScriptName> buttons;
};

struct TProgramNode {
  TScriptName name;
  int programNumber = 0;
  int firstCell = 0;
  int cellCount = 0;
  std::vector<TCellNode> cells;
};

struct TPgcNode {
  std::string name;
  int pgcIndex = 0;  // as in TScriptInfo
  std::vector<TProgramNode> programs;
};

// The menus of one language unit.
struct TLanguageNode {
  std::string name;
  std::vector<TPgcNode> pgcs;
};

struct TTitleNode {
  std::string name;
  int discTitleNumber = 0;
  std::vector<TPgcNode> pgcs;
};

// The names of one IFO: its scenes, and its menus and titles down to the
// buttons.
struct TIFONameTree {
  int ifo = 0;
  std::string rootName;  // "VMG" or "VTS_" + n
  std::vector<TSceneInfo> scenes;
  std::vector<TLanguageNode> menus;
  std::vector<TTitleNode> titles;
  NameRegistry registry;

  const TSceneInfo* FindScene(VobDomain domain, int vobId, int cellId) const;
  const TPgcNode* FindPgc(VobDomain domain, int pgcIndex) const;
};

struct TDVDNameTree {
  std::vector<TIFONameTree> ifos;

  const TIFONameTree* FindIfo(int ifo) const;
};

// The menu highlights of one cell. For each highlight: the name of the
// subpicture item bound to it, or nothing when none is. `trackName` is the
// track the cell's subpictures were entered into.
using CellHighlightSource = std::function<std::vector<std::optional<std::string>>(
    int ifo, VobDomain domain, int vobId, int cellId, std::string_view trackName)>;

struct NameTreeOptions {
  // The modes of the domains, which decide multi-cell track names.
  DemuxMode menuMode = DemuxMode::VobId;
  DemuxMode titleMode = DemuxMode::VobId;
  // The scanners of the run, for the cell counts they found; may be null.
  const VobScannerRegistry* scanners = nullptr;
  // May be empty: then no cell has buttons.
  CellHighlightSource highlights;
};

// One tree per IFO entry of the set, in entry order. Each IFO has its own
// name registry, so numbering starts afresh in every IFO.
TDVDNameTree BuildNameTrees(const IfoSet& ifos, const NameTreeOptions& options);

// The name of the button or cell `info` points to; when the tree has none,
// "m" or "t" + the IFO number in two digits + "_cell_" + the cell number.
std::string NameOfCell(const TDVDNameTree& tree, const TScriptInfo& info);

// The name of the deepest item `info` points to (button, cell, program or
// program chain). False, with the name "Unknown name", when there is none.
bool NameOfItem(const TDVDNameTree& tree, const TScriptInfo& info, std::string& name);

// "En" for "en": the code with its first letter in capitals; "00" for a code
// that is not a known language.
std::string LanguageLetters(std::uint16_t code);

}  // namespace tarvella

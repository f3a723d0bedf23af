// SPDX-License-Identifier: GPL-2.0-or-later
#include "script/name_trees.h"

#include <algorithm>
#include <cctype>
#include <set>

#include <fmt/format.h>

#include "ifo/language_codes.h"
#include "project/output_layout.h"
#include "project/stream_file_names.h"
#include "script/track_names.h"
#include "vob/vob_scanner.h"
#include "vob/vob_scanner_registry.h"

namespace tarvella {

namespace {

// What NameOfItem leaves in its output when it finds nothing.
constexpr std::string_view kUnknownName = "Unknown name";
// A track name without its "-t" is the base name, "t01_v002c001": twelve
// characters whenever VobID and cell number fit their three digits.
constexpr std::size_t kBaseNameLength = 12;

// The track whose subpictures a cell's buttons are bound to: the base name
// the cell's name begins with + "-t". Wider numbers are written in full, so
// the base name is cut where the track suffix begins rather than after a
// fixed length, which would lose the last digit of VobID 1000 and above.
std::string TrackOfCellName(const std::string& cellName) {
  // The name is cut before the first place the track suffix is followed by the scene suffix;
  // without that mark the first twelve characters are kept, or the whole name if it is shorter.
  const std::string sceneMark = std::string(kTrackSuffix) + std::string(kSceneSuffix);
  const std::size_t end = cellName.find(sceneMark);
  const std::size_t length = end == std::string::npos ? kBaseNameLength : end;
  return cellName.substr(0, length) + std::string(kTrackSuffix);
}

// The video manager is IFO 0; a title set takes its number from its title domain layout.
int IfoNumberOf(const IfoEntry& entry) {
  return entry.IsVmg() ? 0 : DomainLayout::Of(entry, VobDomain::Titles).TitleSetNumber();
}

// The video manager has only a menu table, so that table is returned whatever domain is asked for.
const CellAddressTable& CellAddressesOf(const IfoEntry& entry, VobDomain domain) {
  if (entry.IsVmg()) {
    return entry.vmg.menuCellAddresses;
  }
  return domain == VobDomain::Menus ? entry.vts.menuCellAddresses : entry.vts.titleCellAddresses;
}

// An empty function results when no registry is given or it holds no scanner for this entry and
// domain, and OutputNames then gets no scanned counts.
OutputNames::ScannedCellCount ScannedCellCountOf(const NameTreeOptions& options, int entryIndex,
                                                 VobDomain domain) {
  if (options.scanners == nullptr) {
    return {};
  }
  std::shared_ptr<const TVobScaut> scanner = options.scanners->Find(entryIndex, domain);
  if (!scanner) {
    return {};
  }
  // The lambda holds the shared pointer, so the scanner lives as long as the returned function.
  return [scanner](int vobId) {
    return static_cast<int>(scanner->CellCountOf(static_cast<std::uint32_t>(vobId)));
  };
}

// Scenes of one domain, from its cell address table. A VobID that is one
// multi-cell piece gives one track with a scene per cell; every other cell is
// a track with one scene.
void NameScenes(const IfoEntry& entry, int entryIndex, VobDomain domain, DemuxMode mode,
                const NameTreeOptions& options, std::set<std::string>& usedTracks,
                TIFONameTree& tree) {
  const OutputNames names(entry, domain, mode, ScannedCellCountOf(options, entryIndex, domain));
  const std::vector<CellAddress>& cells = CellAddressesOf(entry, domain).entries;

  // Adjacent address entries with the same VobID and cell ID give one scene, not one per entry.
  auto repeatsPrevious = [&cells](std::size_t index) {
    return index > 0 && cells[index].vobId == cells[index - 1].vobId &&
           cells[index].cellId == cells[index - 1].cellId;
  };
  auto addScene = [&tree, domain](const std::string& trackName, const CellAddress& cell) {
    tree.scenes.push_back(
        {tree.registry.Give(SceneNameText(trackName)), cell.vobId, cell.cellId, domain});
  };

  for (std::size_t index = 0; index < cells.size(); ++index) {
    if (repeatsPrevious(index)) {
      continue;
    }
    const CellAddress& cell = cells[index];
    const int cellCount = names.CellCountOf(cell.vobId);
    const std::string trackName =
        TrackName(names.Layout(), cell.vobId, cell.cellId, cellCount, names.Mode());
    // usedTracks is shared by the menus and titles of one IFO, so a track name already made in
    // either is not listed again.
    if (!usedTracks.insert(trackName).second) {
      continue;
    }
    addScene(trackName, cell);
    // For a one-piece VobID the inner loop takes every following adjacent entry of that VobID as a
    // scene of the same track, and the outer loop resumes after them. E.g. entries
    // (1,1),(1,2),(1,2),(2,1) with VobID 1 counted as two cells: one track with scenes for cells 1
    // and 2, the repeat skipped, then VobID 2.
    const bool onePiece = cellCount >= 2 && !CutsEveryCell(names.Mode());
    if (!onePiece) {
      continue;
    }
    while (index + 1 < cells.size() && cells[index + 1].vobId == cell.vobId) {
      ++index;
      if (!repeatsPrevious(index)) {
        addScene(trackName, cells[index]);
      }
    }
  }
}

// E.g. the menus of IFO 3, cell 7 give "m03_cell_7"; the titles of IFO 12, cell 2 give
// "t12_cell_2".
std::string CellFallbackName(VobDomain domain, int ifo, int cellNumber) {
  return fmt::format("{}{:02}_cell_{}", domain == VobDomain::Menus ? "m" : "t", ifo, cellNumber);
}

// Names the programs, cells and buttons of one domain's program chains from the scenes already in
// the tree, so the scenes must be named first.
class NavigationNamer {
 public:
  NavigationNamer(TIFONameTree& tree, VobDomain domain, const NameTreeOptions& options)
      : tree_(tree), domain_(domain), options_(options) {}

  TPgcNode Pgc(std::string name, int pgcIndex, const PgcInfo& pgc) {
    TPgcNode node{std::move(name), pgcIndex, {}};
    // A program runs from its entry cell to the cell before the next program's entry cell, the
    // last one to the final cell. E.g. map {1,3} over 4 cells: program 1 is cells 1–2, program 2
    // cells 3–4. The min keeps an entry past the chain from reading beyond cellPosition.
    const int cellCount = static_cast<int>(pgc.cellPosition.size());
    const std::vector<std::uint8_t>& entryCells = pgc.programMap;
    for (std::size_t program = 0; program < entryCells.size(); ++program) {
      const int first = entryCells[program];
      const int next = program + 1 < entryCells.size() ? entryCells[program + 1] : cellCount + 1;
      const int last = std::min(next - 1, cellCount);
      // A program whose entry cell is not in the chain has nothing to name.
      if (first < 1 || first > last) {
        continue;
      }
      node.programs.push_back(Program(pgc, static_cast<int>(program) + 1, first, last));
    }
    return node;
  }

 private:
  TProgramNode Program(const PgcInfo& pgc, int number, int first, int last) {
    TProgramNode program;
    program.programNumber = number;
    program.firstCell = first;
    program.cellCount = last - first + 1;
    // A program is named after the scene of its first cell.
    program.name = tree_.registry.Give(SceneText(pgc, first) + "-pg");
    for (int cell = first; cell <= last; ++cell) {
      program.cells.push_back(Cell(pgc, cell));
    }
    return program;
  }

  TCellNode Cell(const PgcInfo& pgc, int cellNumber) {
    // Cell numbers are 1-based, and Pgc passes only numbers from 1 to the chain's cell count.
    const CellPosition& position = pgc.cellPosition[static_cast<std::size_t>(cellNumber - 1)];
    TCellNode cell;
    cell.cellNumber = cellNumber;
    cell.vobId = position.vobId;
    cell.cellId = position.cellId;
    const std::string sceneText = SceneText(pgc, cellNumber);
    cell.name = tree_.registry.Give(sceneText + "-c");
    // Each entry the highlights callback returns becomes a button in its order, which
    // CellOrButtonName indexes from 1: a given name gets "_menu", an empty entry the cell's scene
    // text + "-menu".
    if (options_.highlights) {
      // The track is found from the cell's name as registered, not from the scene text.
      const std::string trackName = TrackOfCellName(cell.name.Display());
      for (const std::optional<std::string>& item :
           options_.highlights(tree_.ifo, domain_, cell.vobId, cell.cellId, trackName)) {
        cell.buttons.push_back(tree_.registry.Give(item ? *item + "_menu" : sceneText + "-menu"));
      }
    }
    return cell;
  }

  // The scene name of a cell; a cell without a scene (its VobID is missing
  // from the cell address table) is named by its position instead.
  std::string SceneText(const PgcInfo& pgc, int cellNumber) const {
    const CellPosition& position = pgc.cellPosition[static_cast<std::size_t>(cellNumber - 1)];
    const TSceneInfo* scene = tree_.FindScene(domain_, position.vobId, position.cellId);
    return scene ? scene->name.Display() : CellFallbackName(domain_, tree_.ifo, cellNumber);
  }

  TIFONameTree& tree_;
  VobDomain domain_;
  const NameTreeOptions& options_;
};

// Code 0 is named "Not_Specified" without a lookup.
std::string LanguageUnitName(std::uint16_t code) {
  if (code == 0) {
    return "Not_Specified";
  }
  return LanguageName(code, false);
}

void NameMenus(const IfoEntry& entry, const NameTreeOptions& options, TIFONameTree& tree) {
  NavigationNamer namer(tree, VobDomain::Menus, options);
  // pgcIndex counts across all language units, giving each menu chain its position in the whole
  // table that FindPgc matches; `number` restarts per language. E.g. units of 2 and 3 menus:
  // indices 0–4, names _1, _2 then _1 to _3.
  int pgcIndex = 0;
  for (const MenuLanguageUnit& unit : entry.Menus().units) {
    const std::uint16_t code = LanguageCode(unit.languageCode[0], unit.languageCode[1]);
    TLanguageNode language{LanguageUnitName(code), {}};
    const std::string letters = LanguageLetters(code);
    int number = 1;
    for (const PgcSearchEntry& menu : unit.pgcs) {
      // E.g. letters "EN", the third menu of title set 2 gives "LU_EN_V2_3"; in the video manager
      // "VMG_EN_3".
      const std::string name = entry.IsVmg()
                                   ? fmt::format("VMG_{}_{}", letters, number)
                                   : fmt::format("LU_{}_V{}_{}", letters, tree.ifo, number);
      language.pgcs.push_back(namer.Pgc(name, pgcIndex, menu.pgc));
      ++number;
      ++pgcIndex;
    }
    tree.menus.push_back(std::move(language));
  }
}

struct TitleOfSet {
  int titleInSet = 0;
  int discTitleNumber = 0;
};

// The titles of a title set in their order within the set, numbered as the
// disc numbers them. Without the video manager's title table (a title set
// opened alone) the title program chains say which titles there are.
std::vector<TitleOfSet> TitlesOfSet(const IfoSet& ifos, const IfoEntry& entry, int ifo) {
  std::vector<TitleOfSet> titles;
  const auto vmg = std::find_if(ifos.entries.begin(), ifos.entries.end(),
                                [](const IfoEntry& candidate) { return candidate.IsVmg(); });
  if (vmg != ifos.entries.end()) {
    // Each title search entry of this set is a title, its disc number the entry's 1-based
    // position. stable_sort orders them by number in the set and keeps disc order for equal
    // numbers: entries 3 and 5 with numbers 2 and 1 give {1,5}, {2,3}.
    const std::vector<TitleSearchEntry>& search = vmg->vmg.titleSearch.entries;
    for (std::size_t index = 0; index < search.size(); ++index) {
      if (search[index].titleSetNumber == ifo) {
        titles.push_back({search[index].titleNumberInSet, static_cast<int>(index) + 1});
      }
    }
    std::stable_sort(titles.begin(), titles.end(), [](const TitleOfSet& a, const TitleOfSet& b) {
      return a.titleInSet < b.titleInSet;
    });
    return titles;
  }
  // Without the manager a title's number is the low seven bits of its chains' first category byte;
  // the set drops duplicates and sorts them, 0 is skipped, and the disc number is taken to equal
  // the number in the set.
  std::set<int> numbers;
  for (const PgcSearchEntry& title : entry.vts.titlePgcs.entries) {
    numbers.insert(title.category[0] & 0x7F);
  }
  for (const int number : numbers) {
    if (number != 0) {
      titles.push_back({number, number});
    }
  }
  return titles;
}

void NameTitles(const IfoSet& ifos, const IfoEntry& entry, const NameTreeOptions& options,
                TIFONameTree& tree) {
  NavigationNamer namer(tree, VobDomain::Titles, options);
  const std::vector<PgcSearchEntry>& pgcs = entry.vts.titlePgcs.entries;
  // A title's chains are those whose category carries its number in the set; each keeps its
  // position in the title chain table as its pgcIndex, and `count` numbers them from 1 within the
  // title.
  for (const TitleOfSet& title : TitlesOfSet(ifos, entry, tree.ifo)) {
    TTitleNode node{fmt::format("Title_{}", title.discTitleNumber), title.discTitleNumber, {}};
    int count = 1;
    for (std::size_t index = 0; index < pgcs.size(); ++index) {
      if ((pgcs[index].category[0] & 0x7F) != title.titleInSet) {
        continue;
      }
      const std::string name =
          fmt::format("PGC_V{}_T{}_{}", tree.ifo, title.discTitleNumber, count);
      node.pgcs.push_back(namer.Pgc(name, static_cast<int>(index), pgcs[index].pgc));
      ++count;
    }
    tree.titles.push_back(std::move(node));
  }
}

TIFONameTree BuildIfoNameTree(const IfoSet& ifos, int entryIndex, const NameTreeOptions& options) {
  // entryIndex must be a valid index into ifos.entries; it is not checked.
  const IfoEntry& entry = ifos.entries[static_cast<std::size_t>(entryIndex)];
  TIFONameTree tree;
  tree.ifo = IfoNumberOf(entry);
  tree.rootName = entry.IsVmg() ? std::string("VMG") : fmt::format("VTS_{}", tree.ifo);

  std::set<std::string> usedTracks;
  // Scenes come before menus and titles because NavigationNamer looks cells up among them; the
  // video manager has no title domain.
  NameScenes(entry, entryIndex, VobDomain::Menus, options.menuMode, options, usedTracks, tree);
  if (!entry.IsVmg()) {
    NameScenes(entry, entryIndex, VobDomain::Titles, options.titleMode, options, usedTracks, tree);
  }
  NameMenus(entry, options, tree);
  if (!entry.IsVmg()) {
    NameTitles(ifos, entry, options, tree);
  }
  return tree;
}

// The first cell with that number in any program of the chain, or null.
const TCellNode* FindCell(const TPgcNode& pgc, int cellNumber) {
  for (const TProgramNode& program : pgc.programs) {
    for (const TCellNode& cell : program.cells) {
      if (cell.cellNumber == cellNumber) {
        return &cell;
      }
    }
  }
  return nullptr;
}

const TPgcNode* FindPgcOf(const TDVDNameTree& tree, const TScriptInfo& info) {
  const TIFONameTree* ifo = tree.FindIfo(info.ifo);
  return ifo ? ifo->FindPgc(info.domain, info.pgcIndex) : nullptr;
}

// The name of the button or cell, or nothing.
std::optional<std::string> CellOrButtonName(const TPgcNode& pgc, const TScriptInfo& info) {
  // Button 0 asks for the cell itself; buttons count from 1, and an out-of-range one gives
  // nothing.
  const TCellNode* cell = FindCell(pgc, info.cell);
  if (cell == nullptr) {
    return std::nullopt;
  }
  if (info.button == 0) {
    return cell->name.Display();
  }
  if (info.button < 1 || static_cast<std::size_t>(info.button) > cell->buttons.size()) {
    return std::nullopt;
  }
  return cell->buttons[static_cast<std::size_t>(info.button - 1)].Display();
}

}  // namespace

const TSceneInfo* TIFONameTree::FindScene(VobDomain domain, int vobId, int cellId) const {
  const auto found = std::find_if(scenes.begin(), scenes.end(), [&](const TSceneInfo& scene) {
    return scene.domain == domain && scene.vobId == vobId && scene.cellId == cellId;
  });
  return found == scenes.end() ? nullptr : &*found;
}

// Menus are searched language by language, titles title by title; the first chain with that
// pgcIndex is returned.
const TPgcNode* TIFONameTree::FindPgc(VobDomain domain, int pgcIndex) const {
  auto inList = [pgcIndex](const std::vector<TPgcNode>& pgcs) -> const TPgcNode* {
    for (const TPgcNode& pgc : pgcs) {
      if (pgc.pgcIndex == pgcIndex) {
        return &pgc;
      }
    }
    return nullptr;
  };
  if (domain == VobDomain::Menus) {
    for (const TLanguageNode& language : menus) {
      if (const TPgcNode* pgc = inList(language.pgcs)) {
        return pgc;
      }
    }
  } else {
    for (const TTitleNode& title : titles) {
      if (const TPgcNode* pgc = inList(title.pgcs)) {
        return pgc;
      }
    }
  }
  return nullptr;
}

const TIFONameTree* TDVDNameTree::FindIfo(int ifo) const {
  const auto found = std::find_if(ifos.begin(), ifos.end(),
                                  [ifo](const TIFONameTree& tree) { return tree.ifo == ifo; });
  return found == ifos.end() ? nullptr : &*found;
}

// Unrecognised entries get no tree, so positions in tree.ifos need not match ifos.entries; lookups
// go by IFO number through FindIfo.
TDVDNameTree BuildNameTrees(const IfoSet& ifos, const NameTreeOptions& options) {
  TDVDNameTree tree;
  for (std::size_t index = 0; index < ifos.entries.size(); ++index) {
    if (ifos.entries[index].kind == IfoKind::Unrecognised) {
      continue;
    }
    tree.ifos.push_back(BuildIfoNameTree(ifos, static_cast<int>(index), options));
  }
  return tree;
}

// The positional name stands in when the chain, cell or button is not found, so some name is
// always returned.
std::string NameOfCell(const TDVDNameTree& tree, const TScriptInfo& info) {
  if (const TPgcNode* pgc = FindPgcOf(tree, info)) {
    if (std::optional<std::string> name = CellOrButtonName(*pgc, info)) {
      return *name;
    }
  }
  return CellFallbackName(info.domain, info.ifo, info.cell);
}

// The output is set to "Unknown name" first, so it holds that on every false return. A cell (or
// its button) is looked up when given, else a program, else the chain's own name.
bool NameOfItem(const TDVDNameTree& tree, const TScriptInfo& info, std::string& name) {
  name = std::string(kUnknownName);
  const TPgcNode* pgc = FindPgcOf(tree, info);
  if (pgc == nullptr) {
    return false;
  }
  if (info.cell != 0) {
    std::optional<std::string> found = CellOrButtonName(*pgc, info);
    if (!found) {
      return false;
    }
    name = std::move(*found);
    return true;
  }
  if (info.program != 0) {
    for (const TProgramNode& program : pgc->programs) {
      if (program.programNumber == info.program) {
        name = program.name.Display();
        return true;
      }
    }
    return false;
  }
  name = pgc->name;
  return true;
}

// Codes FindLanguageName does not know give "00"; otherwise the low byte upper-cased, then the
// high byte unchanged. E.g. low byte 'e' and high byte 'n' give "En".
std::string LanguageLetters(std::uint16_t code) {
  if (!FindLanguageName(code)) {
    return "00";
  }
  const char first = static_cast<char>(code & 0xFF);
  const char second = static_cast<char>(code >> 8);
  return {static_cast<char>(std::toupper(static_cast<unsigned char>(first))), second};
}

}  // namespace tarvella

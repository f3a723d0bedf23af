// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <filesystem>
#include <string>

#include "ifo/ifo_entry.h"
#include "ifo/ifo_tables.h"
#include "ifo/vob_domain.h"
#include "report/log_sink.h"

namespace tarvella {

// The title set number of an entry as folders and names write it: the two
// digits before "_0" of its IFO file name (VTS_07_0.IFO gives "07"). A name
// of another form falls back to the entry's number, so that a file name can
// never put anything but two digits into an output path. Empty for the VMG.
std::string TitleSetDigits(const IfoEntry& entry);

// Where the files of one domain of an IFO entry go below the project folder,
// and how their names begin. Paths are relative to the project folder.
class DomainLayout {
 public:
  static DomainLayout VmgMenus();
  // `digits` as TitleSetDigits() gives them.
  static DomainLayout TitleSet(std::string digits, VobDomain domain);
  // The VMG has menus only; its layout ignores `domain`.
  static DomainLayout Of(const IfoEntry& entry, VobDomain domain);

  bool IsVmg() const { return digits_.empty(); }
  VobDomain Domain() const { return domain_; }
  const std::string& TitleSetDigits() const { return digits_; }
  // The title set number the digits give, 0 for the VMG.
  int TitleSetNumber() const;

  // "VMG" or "VTS_nn".
  std::filesystem::path TopFolder() const;
  // "VMG/Menu", "VTS_nn/Menu" or "VTS_nn/Titles".
  std::filesystem::path Folder() const;
  // "vmg_", "m" + nn + "_" or "t" + nn + "_".
  std::string Prefix() const;

 private:
  DomainLayout(std::string digits, VobDomain domain)
      : digits_(std::move(digits)), domain_(domain) {}

  std::string digits_;
  VobDomain domain_;
};

// A folder path as the log shows it: full, with a final separator.
std::string FolderText(const std::filesystem::path& folder);

// Creates the folders a demultiplexer of the domain writes into, logging
// "Create directory " + path for each (Info). Menus: the top folder and its
// Menu folder, each when missing. Titles: the title set folder (logged even
// when it exists), then its Titles folder when missing and a title of the
// disc's title search table belongs to the title set; with no title search
// table (a title set opened without its VMG) the Titles folder is made
// anyway, since every title file goes there. A folder that cannot be made
// is reported as a red Warning; the result says whether all folders exist.
bool CreateDomainFolders(const std::filesystem::path& projectFolder, const DomainLayout& layout,
                         const TitleSearchTable* titleSearch, LogSink& log);

}  // namespace tarvella

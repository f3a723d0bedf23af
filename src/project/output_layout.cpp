// SPDX-License-Identifier: GPL-2.0-or-later
#include "project/output_layout.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <system_error>

#include "platform/file_names.h"
#include "platform/native_path.h"

namespace tarvella {

namespace {

// The cast to unsigned char keeps std::isdigit defined for bytes above 0x7F, which a plain char
// may hold as negative values.
bool IsDigit(char c) {
  return std::isdigit(static_cast<unsigned char>(c)) != 0;
}

// Pads to at least two digits, so 7 gives "07".
std::string TwoDigits(int number) {
  return fmt::format("{:02}", number);
}

// The message is logged before the attempt, so it appears even when the folder already exists.
// Success is judged by is_directory afterwards rather than by create_directory's result, which
// means an existing folder counts as success.
bool CreateFolder(const std::filesystem::path& folder, LogSink& log) {
  const std::string shown = FolderText(folder);
  log.LogMessage(LogCategory::Info, "Create directory " + shown);
  std::error_code error;
  std::filesystem::create_directory(folder, error);
  if (!std::filesystem::is_directory(folder, error)) {
    log.LogMessage(LogCategory::Warning, "Cannot create directory " + shown, colours::kRed);
    return false;
  }
  return true;
}

// Checking first means a folder that is already there is neither logged nor touched.
bool CreateMissingFolder(const std::filesystem::path& folder, LogSink& log) {
  std::error_code error;
  if (std::filesystem::is_directory(folder, error)) {
    return true;
  }
  return CreateFolder(folder, log);
}

bool TitleSetHasTitles(const TitleSearchTable& titleSearch, int titleSetNumber) {
  return std::any_of(titleSearch.entries.begin(), titleSearch.entries.end(),
                     [titleSetNumber](const TitleSearchEntry& title) {
                       return title.titleSetNumber == titleSetNumber;
                     });
}

}  // namespace

std::string TitleSetDigits(const IfoEntry& entry) {
  if (entry.IsVmg()) {
    return {};
  }
  // Upper-casing lets a lower-case name such as "vts_07_0" match "_0" as well.
  const std::string stem = UpperCase(entry.fileName.stem().string());
  // The size check keeps the substr start from going negative. For example, "VTS_07_0" has size 8,
  // and its substr(4, 2) is "07". A stem like "VTS_0" ends with "_0" but yields "TS", so it falls
  // through.
  if (stem.size() >= 4 && stem.ends_with("_0")) {
    const std::string digits = stem.substr(stem.size() - 4, 2);
    if (IsDigit(digits[0]) && IsDigit(digits[1])) {
      return digits;
    }
  }
  // Clamping keeps a stray number within the title set range before it is padded; a number of 3
  // gives "03".
  return TwoDigits(std::clamp(entry.titleSetNumber, 0, IfoSet::kMaxTitleSets));
}

DomainLayout DomainLayout::VmgMenus() {
  return DomainLayout({}, VobDomain::Menus);
}

DomainLayout DomainLayout::TitleSet(std::string digits, VobDomain domain) {
  return DomainLayout(std::move(digits), domain);
}

DomainLayout DomainLayout::Of(const IfoEntry& entry, VobDomain domain) {
  if (entry.IsVmg()) {
    return VmgMenus();
  }
  return TitleSet(tarvella::TitleSetDigits(entry), domain);
}

int DomainLayout::TitleSetNumber() const {
  int number = 0;
  // from_chars leaves number at 0 when the digits are empty or unreadable, which is how the VMG
  // gets 0. "07" gives 7.
  std::from_chars(digits_.data(), digits_.data() + digits_.size(), number);
  return number;
}

std::filesystem::path DomainLayout::TopFolder() const {
  return IsVmg() ? std::filesystem::path("VMG") : std::filesystem::path("VTS_" + digits_);
}

std::filesystem::path DomainLayout::Folder() const {
  // The VMG always gets "Menu", whatever its domain.
  return TopFolder() / (domain_ == VobDomain::Titles && !IsVmg() ? "Titles" : "Menu");
}

std::string DomainLayout::Prefix() const {
  if (IsVmg()) {
    return "vmg_";
  }
  return (domain_ == VobDomain::Titles ? "t" : "m") + digits_ + "_";
}

std::string FolderText(const std::filesystem::path& folder) {
  return WithTrailingSeparator(folder.string());
}

bool CreateDomainFolders(const std::filesystem::path& projectFolder, const DomainLayout& layout,
                         const TitleSearchTable* titleSearch, LogSink& log) {
  const std::filesystem::path top = projectFolder / layout.TopFolder();
  if (layout.IsVmg() || layout.Domain() == VobDomain::Menus) {
    // The Menu folder is made even when the top folder exists without it:
    // the menu files could not be written otherwise.
    return CreateMissingFolder(top, log) &&
           CreateMissingFolder(projectFolder / layout.Folder(), log);
  }
  // Unlike the menu branch, CreateFolder here logs and checks the title set folder even when it
  // exists.
  if (!CreateFolder(top, log)) {
    return false;
  }
  // A null table means titles cannot be ruled out, so the Titles folder is made.
  const bool hasTitles =
      titleSearch == nullptr || TitleSetHasTitles(*titleSearch, layout.TitleSetNumber());
  // When the title set has no titles, no Titles folder is made, and the result is still true.
  return !hasTitles || CreateMissingFolder(projectFolder / layout.Folder(), log);
}

}  // namespace tarvella

// SPDX-License-Identifier: GPL-2.0-or-later
#include "vob/vob_set.h"

#include <charconv>
#include <optional>

#include "platform/file_names.h"
#include "platform/source_files.h"

namespace tarvella {

namespace {

// The file in any case, or nothing.
std::optional<std::filesystem::path> Existing(const std::filesystem::path& file) {
  // Searches only the parent folder, comparing names in any case; the path returned carries the
  // name as found on disc.
  return FindEntryIgnoringCase(file.parent_path(), file.filename().string(), EntryKind::File);
}

std::optional<int> NumberAtEnd(const std::string& stem) {
  // One digit when the character before the last is "_" or the stem has a single character, else
  // two: "VTS_01_9" reads "9", "VTS_01_10" reads "10".
  std::size_t digits = 1;
  if (stem.size() >= 2 && stem[stem.size() - 2] != '_') {
    digits = 2;
  }
  if (stem.size() < digits) {
    return std::nullopt;
  }
  int number = 0;
  const char* first = stem.data() + stem.size() - digits;
  const char* last = stem.data() + stem.size();
  const auto [end, error] = std::from_chars(first, last, number);
  // Every chosen character must be consumed, so "TS" or "1A" gives nothing.
  if (error != std::errc() || end != last) {
    return std::nullopt;
  }
  return number;
}

}  // namespace

std::optional<int> VobFileNumber(const std::filesystem::path& vobFile) {
  return NumberAtEnd(vobFile.stem().string());
}

std::filesystem::path VobNameAfter(const std::filesystem::path& vobFile) {
  // A name under four characters has no follower; the empty path ends the set.
  if (vobFile.filename().string().size() < 4) {
    return {};
  }
  const std::string stem = vobFile.stem().string();
  const std::optional<int> number = NumberAtEnd(stem);
  // A stem without a number starts at 1: "VIDEO_TS" becomes "VIDEO_1", and "VTS_03_0" becomes
  // "VTS_03_1".
  const int next = number ? *number + 1 : 1;
  const std::size_t underscore = stem.rfind('_');
  // Without "_" the new stem is the number alone; the extension keeps its case.
  const std::string prefix = underscore == std::string::npos ? "" : stem.substr(0, underscore + 1);
  return vobFile.parent_path() / (prefix + std::to_string(next) + vobFile.extension().string());
}

std::filesystem::path NextVobName(const std::filesystem::path& vobFile) {
  const std::filesystem::path candidate = VobNameAfter(vobFile);
  // An empty candidate passes through; otherwise the disc's spelling of the file, or empty when no
  // file matches.
  return candidate.empty() ? candidate : Existing(candidate).value_or(std::filesystem::path());
}

std::filesystem::path MenuVobName(const std::filesystem::path& ifoFile) {
  // In the case of the IFO's name, so that a message names the file as the
  // disc would; lookups ignore case anyway.
  const std::string extension = ifoFile.extension().string();
  // ".IFO" gives ".VOB", while ".ifo" or mixed case gives ".vob"; the size check keeps an empty
  // extension, which equals its upper case, from counting as upper.
  const bool upper = extension.size() > 1 && UpperCase(extension) == extension;
  std::filesystem::path name = ifoFile;
  return name.replace_extension(upper ? ".VOB" : ".vob");
}

std::filesystem::path MenuVobFile(const std::filesystem::path& ifoFile) {
  return Existing(MenuVobName(ifoFile)).value_or(std::filesystem::path());
}

std::string VobFileProblem(const std::filesystem::path& vobFile) {
  namespace fs = std::filesystem;
  std::error_code error;
  // When the folder is not on the file system but ImageHolding claims the path, the entry kind
  // alone decides.
  if (!fs::exists(vobFile.parent_path(), error) && ImageHolding(vobFile)) {
    // A disc image holds nothing but regular files.
    return SourceEntryKindOf(vobFile) == SourceEntryKind::File ? "" : std::string(kMissingVobFile);
  }
  // The error_code overloads make failures into message text instead of exceptions.
  fs::directory_iterator entries(vobFile.parent_path(), error);
  if (error) {
    return "cannot be looked for: " + error.message();
  }
  for (const fs::directory_entry& entry : entries) {
    // The first entry whose name matches in any case decides the answer.
    if (!SameNameIgnoringCase(entry.path().filename().string(), vobFile.filename().string())) {
      continue;
    }
    const fs::file_status status = fs::status(entry.path(), error);
    if (error == std::errc::too_many_symbolic_link_levels) {
      return "is a symbolic link that loops";
    }
    // Checked before the general error: a link whose target is missing also sets `error`.
    if (status.type() == fs::file_type::not_found) {
      return "is a symbolic link to nothing";
    }
    if (error) {
      return "cannot be reached: " + error.message();
    }
    if (fs::is_directory(status)) {
      return "is a folder";
    }
    if (!fs::is_regular_file(status)) {
      return "is not a regular file";
    }
    return "";
  }
  return std::string(kMissingVobFile);
}

std::vector<std::filesystem::path> TitleVobFiles(const std::filesystem::path& ifoFile) {
  std::vector<std::filesystem::path> files;
  // Every name is tried once at most, so a set cannot loop.
  for (std::filesystem::path file = NextVobName(MenuVobName(ifoFile));
       !file.empty() && files.size() < 100; file = NextVobName(file)) {
    files.push_back(file);
  }
  return files;
}

std::vector<std::filesystem::path> DomainVobFiles(const std::filesystem::path& ifoFile,
                                                  VobDomain domain) {
  if (domain == VobDomain::Titles) {
    return TitleVobFiles(ifoFile);
  }
  std::vector<std::filesystem::path> files;
  // The menu domain has at most one file.
  if (std::filesystem::path menu = MenuVobFile(ifoFile); !menu.empty()) {
    files.push_back(std::move(menu));
  }
  return files;
}

}  // namespace tarvella

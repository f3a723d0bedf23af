// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ifo/vob_domain.h"

namespace tarvella {

// The VOB files of one domain of an IFO entry, in reading order. Names are
// built in lower case ("VTS_01_1.vob") and looked up in any case, since
// discs carry upper-case names.

// The number of a VOB file of a title set: its last digit, or its last two
// when the character before the last is not "_" ("VTS_01_9.VOB" gives 9,
// "VTS_01_10.VOB" gives 10); nothing when they are not digits.
std::optional<int> VobFileNumber(const std::filesystem::path& vobFile);

// The name of the VOB file that follows `vobFile` in its title set
// ("VTS_01_9.VOB" -> "VTS_01_10.VOB"), whether or not it exists.
std::filesystem::path VobNameAfter(const std::filesystem::path& vobFile);

// The VOB file that follows `vobFile` in its title set, found in any case,
// or an empty path when that file does not exist.
std::filesystem::path NextVobName(const std::filesystem::path& vobFile);

// The IFO's name with "VOB" for its extension (VIDEO_TS.IFO ->
// VIDEO_TS.VOB, VTS_03_0.BUP -> VTS_03_0.VOB), whether or not it exists:
// the menu VOB, and the name the title VOBs are numbered from.
std::filesystem::path MenuVobName(const std::filesystem::path& ifoFile);

// The menu VOB of an IFO entry: the IFO name with "vob" for its last three
// characters (VIDEO_TS.IFO -> VIDEO_TS.vob, VTS_03_0.IFO -> VTS_03_0.vob),
// found in any case; empty when it does not exist.
std::filesystem::path MenuVobFile(const std::filesystem::path& ifoFile);

// What VobFileProblem says of a file that is not there in any case.
inline constexpr std::string_view kMissingVobFile = "is missing";

// What keeps `vobFile` (looked up in any case) from being read as a VOB
// file: "is missing", "is a folder", "is a symbolic link that loops", ...;
// empty when it is a regular file.
std::string VobFileProblem(const std::filesystem::path& vobFile);

// The title VOBs of the title set whose IFO is `ifoFile`: VTS_nn_1.vob and
// each following file up to the first one missing.
std::vector<std::filesystem::path> TitleVobFiles(const std::filesystem::path& ifoFile);

// The VOB set of one domain of an IFO entry: the menu VOB for the menus
// (none when it does not exist), the title VOBs for the titles.
std::vector<std::filesystem::path> DomainVobFiles(const std::filesystem::path& ifoFile,
                                                  VobDomain domain);

}  // namespace tarvella

// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <filesystem>
#include <optional>

namespace tarvella {

// The IFO file a command-line SOURCE names: an IFO file itself, the
// VIDEO_TS.IFO of a VIDEO_TS folder, or that of the VIDEO_TS folder inside
// a disc's folder. Names are matched in any case, as copies of discs do not
// always keep them upper case. Nothing when SOURCE names none of these.
std::optional<std::filesystem::path> FindIfoSource(const std::filesystem::path& source);

}  // namespace tarvella

// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "ifo/ifo_entry.h"

namespace tarvella {

// The line that stops a run before it writes anything: the disc's VOB files
// are scrambled (CSS). Tarvella decrypts nothing. `sourceFolder` is the
// VIDEO_TS folder the disc was opened in; an image or drive is named by
// itself.
std::optional<std::string> EncryptedDiscLine(const IfoSet& ifo,
                                             const std::filesystem::path& sourceFolder);

}  // namespace tarvella

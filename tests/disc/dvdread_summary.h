// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <filesystem>

#include "disc_summary.h"

namespace tarvella::testing {

// Reads a VIDEO_TS folder with libdvdread, the independent reader our IFO
// reader is compared with. Fails the current test when the disc cannot be read.
DiscSummary ReadWithLibdvdread(const std::filesystem::path& videoTsFolder);

}  // namespace tarvella::testing

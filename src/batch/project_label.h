// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <string>
#include <string_view>

namespace tarvella {

// The name the list shows for a project's disc: the last folder name of its
// source, or the parent's name when that folder is VIDEO_TS. The volume
// label of a source on a disc drive or in a disc image is not looked up
// yet; such a source shows its folder name too.
std::string ProjectLabel(std::string_view sourceFolder);

}  // namespace tarvella

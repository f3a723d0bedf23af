// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <functional>

#include "script/file_strings.h"

namespace tarvella {

// The block that tells the authoring program which of its versions the
// script is for: 2 (2.X) and 3 (3.X) differ only in the data format
// version, 4 (4.X HD) and anything above it is the HD block. Any other value
// of 3 or less writes the 2.X block without a data format version.
void WriteVersionBlock(TFileStrings& writer, int scenaristVersion);

// What goes inside the data folder section's list: the folders and items,
// at `depth`.
using DataFolderContents = std::function<void(TFileStrings& writer, int depth)>;

// The data folder section: "Object=Data Folder", its name and its list,
// which `contents` fills.
void WriteDataFolderSection(TFileStrings& writer, const DataFolderContents& contents);

}  // namespace tarvella

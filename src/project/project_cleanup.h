// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <filesystem>

namespace tarvella {

// Removing what a run leaves in the project folder. Errors are ignored:
// each operation removes what it can. An empty project folder does nothing
// (relative names would otherwise resolve against the working folder).

// Removes `folder` with everything in it; the result is whether the folder
// itself was removed (false when it did not exist).
// Refuses an empty path and drive and file-system roots. A symbolic link
// (or junction) inside is removed as a link, never followed: what it points
// to stays. A `folder` that is itself such a link is removed the same way.
bool DeleteTree(const std::filesystem::path& folder);

// True for a drive or file-system root, also when named through ".." or
// through symbolic links: DeleteTree refuses those.
bool IsFileSystemRoot(const std::filesystem::path& path);

// True when the folder holds no entry, also when it does not exist. A
// folder that cannot be read is taken as not empty.
bool IsFolderEmpty(const std::filesystem::path& folder);

// Before a run: the trees VMG and VTS_01 to VTS_99, then the scripts
// (*.scp, *.scn) and logs (*.log) in the project folder itself.
void DeleteProjectTree(const std::filesystem::path& projectFolder);

// After a run with `DeleteSUP`: *.sup and *.dat in VMG and in every
// VTS_nn/Menu and VTS_nn/Titles.
void DeleteSupDat(const std::filesystem::path& projectFolder);

// After every run: *.sup and *.dat in VMG/Menu; *.vnf and *.times in
// VMG/Menu and in every VTS_nn/Menu and VTS_nn/Titles.
void DeleteTemporaryFiles(const std::filesystem::path& projectFolder);

}  // namespace tarvella

// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <filesystem>

#include "report/log_sink.h"

namespace tarvella {

// Other programs of the user may leave script text for the end of the
// script: fp.txt, vm.txt and se.txt in the user's private temporary folder.
// Each that is there is appended to the script byte for byte, in this order,
// and then deleted. Only regular files of the user's own are taken, never
// through a symbolic link; any other file there is left alone with a
// warning. A missing file is no message. Throws ScriptFileError when the
// script cannot be written.
void AppendUserScriptFiles(const std::filesystem::path& script, const std::filesystem::path& folder,
                           LogSink& log);

}  // namespace tarvella

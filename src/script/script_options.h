// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <string>

namespace tarvella {

// What the script writer works by.
struct ScriptOptions {
  // 2 (2.X), 3 (3.X) or 4 (4.X HD): the version block and the items' form.
  int scenaristVersion = 2;
  // The script is named after the project folder (else script.scp).
  bool nameAsFolder = true;
  // The data folder section is written.
  bool data = true;
  // The Windows folder the project will be copied to; empty: the files'
  // paths as they are now.
  std::string windowsProjectFolder;
};

}  // namespace tarvella

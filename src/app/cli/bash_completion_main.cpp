// SPDX-License-Identifier: GPL-2.0-or-later
// tarvella_bash_completion [FILE]: writes the bash completion script of
// tarvella to FILE, or prints it. The build runs it; it is never installed.

#include <fstream>
#include <iostream>
#include <memory>

#include "app/cli/bash_completion.h"

int main(int argc, char** argv) {
  const std::string script = tarvella::BashCompletionScript(*tarvella::MakeCommandLine());
  if (argc < 2) {
    std::cout << script;
    return std::cout.flush() ? 0 : 1;
  }
  std::ofstream file(argv[1], std::ios::binary);
  file << script;
  file.close();
  if (!file) {
    std::cerr << "tarvella_bash_completion: " << argv[1] << " cannot be written\n";
    return 1;
  }
  return 0;
}

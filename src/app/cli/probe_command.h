// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <filesystem>
#include <ostream>
#include <string>

namespace tarvella {

struct ProbeOptions {
  std::filesystem::path file;
  bool json = false;
  // The video rate that durations are counted in: 25, 29.97 or 30.
  double fps = 25.0;
};

// `tarvella probe`: reads the attributes of one elementary stream file,
// chosen by its extension, and prints them to `out`; what went wrong goes to
// `err`, with one line per value of the file that cannot be right. Only reads
// the file. Returns the exit status: a failure also for a file with such
// values, whose attributes are printed all the same.
int RunProbe(const ProbeOptions& options, std::ostream& out, std::ostream& err);

// The extensions probe knows, for the help text: ".ac3 .dts .mpa .wav".
std::string ProbeExtensionsText();

}  // namespace tarvella

#pragma once

#include <filesystem>
#include <ostream>

namespace tarvella {

struct InfoOptions {
  std::filesystem::path source;
  bool json = false;
};

// `tarvella info`: loads the disc's IFO files and prints their structure to
// `out`, the log lines to `err`. Never writes the user's settings. Returns
// the exit status.
int RunInfo(const InfoOptions& options, std::ostream& out, std::ostream& err);

}  // namespace tarvella

// SPDX-License-Identifier: GPL-2.0-or-later
#include "script/appended_files.h"

#include <array>
#include <cerrno>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "platform/private_temp_folder.h"
#include "report/colours.h"
#include "script/file_strings.h"

namespace tarvella {
namespace {

namespace fs = std::filesystem;

// The order of this array is the order the files are appended in; a name absent from the folder is
// passed over without a message.
constexpr std::array<const char*, 3> kAppendedFiles = {"fp.txt", "vm.txt", "se.txt"};

// The bytes are copied in blocks no larger than this.
constexpr std::size_t kBlockSize = 65535;

// errno is zeroed before each stream call, so zero here means the stream failed without setting
// it; the error then reported is EIO.
std::error_code LastError() {
  return {errno != 0 ? errno : EIO, std::generic_category()};
}

// False when the file could not be read; what was appended stays.
bool AppendFile(std::ofstream& script, const fs::path& scriptFile, const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    return false;
  }
  std::vector<char> block(kBlockSize);
  // A short last block still counts: read() sets failbit on it, but gcount() gives its size, so it
  // is written before the loop ends.
  while (in) {
    in.read(block.data(), static_cast<std::streamsize>(block.size()));
    const std::streamsize count = in.gcount();
    if (count <= 0) {
      break;
    }
    // Cleared so that LastError() reflects only this write.
    errno = 0;
    script.write(block.data(), count);
    if (!script) {
      throw ScriptFileError(scriptFile, ScriptFileError::Kind::Write, LastError());
    }
  }
  // True only when reading stopped at end of file; a read failure part way returns false with the
  // earlier blocks already in the script.
  return in.eof();
}

}  // namespace

void AppendUserScriptFiles(const fs::path& script, const fs::path& folder, LogSink& log) {
  if (folder.empty()) {
    return;
  }
  std::ofstream out;
  for (const char* name : kAppendedFiles) {
    const fs::path file = folder / name;
    std::error_code error;
    // symlink_status looks at the entry itself, not at what a link points to; on a status error
    // the entry counts as absent and is skipped silently.
    if (!fs::exists(fs::symlink_status(file, error))) {
      continue;
    }
    if (!IsOwnRegularFile(file)) {
      log.LogMessage(LogCategory::Warning,
                     "Not appended to the script, not a file of this user: " + file.string(),
                     colours::kRed);
      continue;
    }
    // The script is opened only once a file is to be appended, in append mode, so its text so far
    // stays.
    if (!out.is_open()) {
      errno = 0;
      out.open(script, std::ios::binary | std::ios::app);
      if (!out) {
        throw ScriptFileError(script, ScriptFileError::Kind::Write, LastError());
      }
    }
    // An unreadable file is not removed and stays in the folder.
    if (!AppendFile(out, script, file)) {
      log.LogMessage(LogCategory::Warning, "Cannot read the file to append: " + file.string(),
                     colours::kRed);
      continue;
    }
    // A failed removal is ignored through `error`.
    fs::remove(file, error);
  }
  if (out.is_open()) {
    errno = 0;
    // Buffered bytes reach the script only at close, so a failure here still throws.
    out.close();
    if (!out) {
      throw ScriptFileError(script, ScriptFileError::Kind::Write, LastError());
    }
  }
}

}  // namespace tarvella

// Arbitrary bytes as a bitmap file, rewritten with RLE8 pixel data. The
// function reads a file, so the input is written to memory-backed storage
// first. A bitmap it compressed must come back unchanged when compressed
// again in place: it is RLE8 already and only copied.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "subpic/bitmap_rle_compression.h"

namespace {

namespace fs = std::filesystem;
using tarvella::RleCompressionResult;

// A folder of this process's own, removed when the run ends normally.
class ScratchFolder {
 public:
  ScratchFolder() {
    const fs::path shm = "/dev/shm";
    const fs::path base = fs::is_directory(shm) ? shm : fs::temp_directory_path();
    path_ = base / ("tarvella-fuzz-" + std::to_string(getpid()));
    fs::create_directories(path_);
  }
  ~ScratchFolder() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

const fs::path& Scratch() {
  static const ScratchFolder folder;
  return folder.path();
}

std::vector<char> ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const fs::path source = Scratch() / "source.bmp";
  const fs::path compressed = Scratch() / "compressed.bmp";
  std::ofstream(source, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  if (tarvella::CompressBitmapRLE(source, compressed) == RleCompressionResult::Compressed) {
    const std::vector<char> once = ReadAll(compressed);
    if (tarvella::CompressBitmapRLE(compressed, compressed) !=
            RleCompressionResult::CopiedUnchanged ||
        ReadAll(compressed) != once) {
      std::abort();
    }
  }
  return 0;
}

#include "ifo/ifo_file.h"

#include <algorithm>
#include <fstream>
#include <string_view>
#include <system_error>

namespace tarvella {

namespace {

// The first `count` bytes of the file; fewer when it is shorter.
std::string FileStart(const std::filesystem::path& file, std::size_t count) {
  std::ifstream in(file, std::ios::binary);
  std::string bytes(count, '\0');
  if (!in) {
    return {};
  }
  in.read(bytes.data(), static_cast<std::streamsize>(count));
  bytes.resize(static_cast<std::size_t>(std::max<std::streamsize>(in.gcount(), 0)));
  return bytes;
}

}  // namespace

std::optional<std::vector<std::uint8_t>> ReadIfoFile(const std::filesystem::path& file) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(file, error)) {
    return std::nullopt;
  }
  const std::uintmax_t size = std::filesystem::file_size(file, error);
  if (error) {
    return std::nullopt;
  }
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    return std::nullopt;
  }
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(std::min(size, kMaxIfoFileSize)));
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  bytes.resize(static_cast<std::size_t>(std::max<std::streamsize>(in.gcount(), 0)));
  return bytes;
}

IfoKind IfoFileKind(const std::filesystem::path& file) {
  const std::string start = FileStart(file, 12);
  if (start == "DVDVIDEO-VMG") {
    return IfoKind::Vmg;
  }
  if (start == "DVDVIDEO-VTS") {
    return IfoKind::Vts;
  }
  return IfoKind::Unrecognised;
}

bool LooksLikeDvdFile(const std::filesystem::path& file) {
  return FileStart(file, 8) == "DVDVIDEO";
}

}  // namespace tarvella

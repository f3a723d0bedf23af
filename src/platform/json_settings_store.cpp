#include "platform/json_settings_store.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>

#include "platform/default_paths.h"

namespace tarvella {
namespace {

using nlohmann::json;
namespace fs = std::filesystem;

class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  ~FileDescriptor() {
    if (fd_ >= 0) {
      ::close(fd_);
    }
  }

  int get() const { return fd_; }
  bool valid() const { return fd_ >= 0; }

  // Closing can report a delayed write error, so a writer asks for it.
  bool Close() {
    const int fd = std::exchange(fd_, -1);
    return fd >= 0 && ::close(fd) == 0;
  }

 private:
  int fd_;
};

// Held for the whole read-change-write of an update, so that two programs
// updating at once apply their changes one after the other.
class ExclusiveLock {
 public:
  explicit ExclusiveLock(const fs::path& path)
      : file_(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600)) {
    if (!file_.valid()) {
      return;
    }
    int result;
    do {
      result = ::flock(file_.get(), LOCK_EX);
    } while (result != 0 && errno == EINTR);
    held_ = result == 0;
  }

  bool held() const { return held_; }

 private:
  FileDescriptor file_;
  bool held_ = false;
};

enum class DocumentState { Absent, Parsed, Corrupt, Unreadable };

struct Document {
  DocumentState state = DocumentState::Absent;
  std::string text;
  json tree = json::object();
};

bool ReadAll(int fd, std::string& text) {
  char buffer[16384];
  while (true) {
    const ssize_t count = ::read(fd, buffer, sizeof buffer);
    if (count == 0) {
      return true;
    }
    if (count < 0) {
      if (errno == EINTR) {
        continue;
      }
      return false;
    }
    text.append(buffer, static_cast<std::size_t>(count));
  }
}

Document ReadDocument(const fs::path& file) {
  Document document;
  FileDescriptor input(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
  if (!input.valid()) {
    document.state = errno == ENOENT ? DocumentState::Absent : DocumentState::Unreadable;
    return document;
  }
  if (!ReadAll(input.get(), document.text)) {
    document.state = DocumentState::Unreadable;
    return document;
  }
  json parsed = json::parse(document.text, nullptr, /*allow_exceptions=*/false);
  if (parsed.is_object()) {
    document.state = DocumentState::Parsed;
    document.tree = std::move(parsed);
  } else {
    document.state = DocumentState::Corrupt;
  }
  return document;
}

bool WriteAll(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t count = ::write(fd, text.data(), text.size());
    if (count < 0) {
      if (errno == EINTR) {
        continue;
      }
      return false;
    }
    text.remove_prefix(static_cast<std::size_t>(count));
  }
  return true;
}

// Write beside the target, make it durable, then rename over the target:
// after a crash either the old or the new file is there, never a mix.
bool ReplaceFile(const fs::path& target, std::string_view text) {
  fs::path temporary = target;
  temporary += ".tmp";
  FileDescriptor output(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
  const bool written = output.valid() && WriteAll(output.get(), text) &&
                       ::fsync(output.get()) == 0 && output.Close();
  if (!written || ::rename(temporary.c_str(), target.c_str()) != 0) {
    ::unlink(temporary.c_str());
    return false;
  }
  // The rename itself lives in the folder; without this it may not survive
  // a power cut. Nothing is lost if the folder cannot be synced.
  FileDescriptor folder(::open(target.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (folder.valid()) {
    ::fsync(folder.get());
  }
  return true;
}

fs::path Sibling(const fs::path& file, std::string_view suffix) {
  fs::path sibling = file;
  sibling += std::string(suffix);
  return sibling;
}

fs::path FolderFromEnvironment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? fs::path(value) : fs::path();
}

}  // namespace

JsonSettingsStore::JsonSettingsStore(std::filesystem::path folder)
    : folder_(std::move(folder)), file_(folder_ / "registry.json") {}

std::filesystem::path JsonSettingsStore::DefaultFolder() {
  if (auto folder = FolderFromEnvironment("TARVELLA_CONFIG_DIR"); !folder.empty()) {
    return folder;
  }
  // A relative XDG_CONFIG_HOME is invalid and must be ignored.
  if (auto config = FolderFromEnvironment("XDG_CONFIG_HOME"); config.is_absolute()) {
    return config / "Kestrune";
  }
  return HomeFolder() / ".config" / "Kestrune";
}

nlohmann::json JsonSettingsStore::ReadTree() {
  return ReadDocument(file_).tree;
}

bool JsonSettingsStore::UpdateTree(const TreeChange& change) {
  std::error_code error;
  fs::create_directories(folder_, error);
  if (error) {
    return false;
  }
  const ExclusiveLock lock(Sibling(file_, ".lock"));
  if (!lock.held()) {
    return false;
  }
  Document document = ReadDocument(file_);
  if (document.state == DocumentState::Unreadable) {
    return false;
  }
  if (document.state == DocumentState::Corrupt &&
      !ReplaceFile(Sibling(file_, ".corrupt"), document.text)) {
    return false;
  }
  std::string text;
  try {
    if (!change(document.tree)) {
      return false;
    }
    text = document.tree.dump(2) + "\n";
  } catch (const json::exception&) {
    // dump() refuses strings that are not UTF-8; writing them would leave a
    // file no reader accepts.
    return false;
  }
  return ReplaceFile(file_, text);
}

}  // namespace tarvella

// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/json_settings_store.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <functional>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>

#include "platform/default_paths.h"

namespace tarvella {
namespace {

using nlohmann::json;
namespace fs = std::filesystem;

std::error_code LastError() {
  return {errno, std::generic_category()};
}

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
      error_ = LastError();
      return;
    }
    int result;
    do {
      result = ::flock(file_.get(), LOCK_EX);
    } while (result != 0 && errno == EINTR);
    if (result != 0) {
      error_ = LastError();
    }
  }

  bool held() const { return !error_; }
  std::error_code error() const { return error_; }

 private:
  FileDescriptor file_;
  std::error_code error_;
};

enum class DocumentState { Absent, Parsed, Corrupt, Unreadable };

struct Document {
  DocumentState state = DocumentState::Absent;
  std::string unreadable_reason;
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

Document UnreadableDocument(std::string reason) {
  Document document;
  document.state = DocumentState::Unreadable;
  document.unreadable_reason = std::move(reason);
  return document;
}

// Why the open file is no regular file; empty when it is one. Only a
// regular file is read: a FIFO would block the program until some writer
// came along, a device could deliver without end.
std::string IrregularFileReason(int fd) {
  struct stat status {};
  if (::fstat(fd, &status) != 0) {
    return LastError().message();
  }
  if (S_ISDIR(status.st_mode)) {
    return std::make_error_code(std::errc::is_a_directory).message();
  }
  return S_ISREG(status.st_mode) ? std::string() : "not a regular file";
}

Document ReadDocument(const fs::path& file) {
  // Not blocking, so that opening a FIFO returns at once.
  FileDescriptor input(::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  if (!input.valid()) {
    return errno == ENOENT ? Document{} : UnreadableDocument(LastError().message());
  }
  if (auto reason = IrregularFileReason(input.get()); !reason.empty()) {
    return UnreadableDocument(std::move(reason));
  }
  Document document;
  if (!ReadAll(input.get(), document.text)) {
    return UnreadableDocument(LastError().message());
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
std::error_code ReplaceFile(const fs::path& target, std::string_view text) {
  fs::path temporary = target;
  temporary += ".tmp";
  FileDescriptor output(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
  const bool written = output.valid() && WriteAll(output.get(), text) &&
                       ::fsync(output.get()) == 0 && output.Close();
  if (!written || ::rename(temporary.c_str(), target.c_str()) != 0) {
    const std::error_code error = LastError();
    ::unlink(temporary.c_str());
    return error;
  }
  // The rename itself lives in the folder; without this it may not survive
  // a power cut. Nothing is lost if the folder cannot be synced.
  FileDescriptor folder(::open(target.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (folder.valid()) {
    ::fsync(folder.get());
  }
  return {};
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
  Document document = ReadDocument(file_);
  if (document.state == DocumentState::Corrupt) {
    KeepDamagedFile(document.text);
  }
  if (document.state == DocumentState::Unreadable) {
    Fail(SettingsStoreFailure::Action::Read, file_, document.unreadable_reason);
  } else {
    last_failure_.reset();
  }
  return std::move(document.tree);
}

bool JsonSettingsStore::UpdateTree(const TreeChange& change) {
  last_failure_.reset();
  std::error_code error;
  fs::create_directories(folder_, error);
  if (error) {
    return Fail(SettingsStoreFailure::Action::Write, file_, error.message());
  }
  const fs::path lock_file = Sibling(file_, ".lock");
  const ExclusiveLock lock(lock_file);
  if (!lock.held()) {
    return Fail(SettingsStoreFailure::Action::Write, lock_file, lock.error().message());
  }
  Document document = ReadDocument(file_);
  if (document.state == DocumentState::Unreadable) {
    return Fail(SettingsStoreFailure::Action::Read, file_, document.unreadable_reason);
  }
  if (document.state == DocumentState::Corrupt) {
    const fs::path kept = Sibling(file_, ".corrupt");
    if (const auto kept_error = ReplaceFile(kept, document.text)) {
      return Fail(SettingsStoreFailure::Action::Write, kept, kept_error.message());
    }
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
  if (const auto write_error = ReplaceFile(file_, text)) {
    return Fail(SettingsStoreFailure::Action::Write, file_, write_error.message());
  }
  return true;
}

void JsonSettingsStore::KeepDamagedFile(const std::string& damaged) {
  const std::size_t fingerprint = std::hash<std::string>{}(damaged);
  if (handled_damage_ == fingerprint) {
    return;
  }
  handled_damage_ = fingerprint;
  DamagedSettingsFile report{file_.string(), Sibling(file_, ".corrupt").string(), {}};
  const ExclusiveLock lock(Sibling(file_, ".lock"));
  if (!lock.held()) {
    report.copy_error = lock.error().message();
  } else {
    const Document current = ReadDocument(file_);
    if (current.state != DocumentState::Corrupt || current.text != damaged) {
      return;  // another program replaced it meanwhile
    }
    if (const auto error = ReplaceFile(report.copy, damaged)) {
      report.copy_error = error.message();
    }
  }
  damaged_ = std::move(report);
}

std::optional<DamagedSettingsFile> JsonSettingsStore::TakeDamagedFile() {
  return std::exchange(damaged_, std::nullopt);
}

bool JsonSettingsStore::Fail(SettingsStoreFailure::Action action,
                             const std::filesystem::path& location, std::string reason) {
  last_failure_ = SettingsStoreFailure{action, location.string(), std::move(reason)};
  return false;
}

}  // namespace tarvella

// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <stdexcept>
#include <string>
#include <utility>

namespace tarvella {

// The system's general error: a fixed English text that ends up in the log.
class Exception : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A parser could not open or read the file it needs. what() is the short "File error!" that the
// run logs; Detail() is the sentence the caller shows the user before giving up on the file.
class EParserFileException : public Exception {
 public:
  explicit EParserFileException(std::string detail)
      : Exception("File error!"), detail_(std::move(detail)) {}

  const std::string& Detail() const noexcept { return detail_; }

 private:
  std::string detail_;
};

}  // namespace tarvella

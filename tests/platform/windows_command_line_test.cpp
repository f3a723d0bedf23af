// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/windows_command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>
// CommandLineToArgvW comes after windows.h, which it needs.
#include <shellapi.h>

#include "platform/wide_text.h"
#endif

namespace tarvella {
namespace {

#ifdef _WIN32
// How Windows itself splits a command line; the first argument is the
// program, which follows simpler rules, so a plain name stands there.
std::vector<std::string> SplitByWindows(const std::string& arguments) {
  int count = 0;
  LPWSTR* split = CommandLineToArgvW(Widen("program " + arguments).c_str(), &count);
  std::vector<std::string> result;
  for (int i = 1; i < count; ++i) {
    result.push_back(Narrow(split[i]));
  }
  LocalFree(split);
  return result;
}
#endif

TEST(WindowsCommandLineTest, QuotesWhatWouldOtherwiseSplitOrVanish) {
  struct Case {
    std::string name;
    std::vector<std::string> arguments;
    std::string line;
  };
  const std::vector<Case> cases = {
      {"plain words", {"a", "b.scp"}, R"(a b.scp)"},
      {"blank in a path", {R"(C:\Program Files\Tool.exe)"}, R"("C:\Program Files\Tool.exe")"},
      {"empty argument", {"a", "", "b"}, R"(a "" b)"},
      {"backslashes without quotes stay", {R"(C:\a\b\)"}, R"(C:\a\b\)"},
      {"folder with blank ends in backslash", {R"(C:\My Disc\)"}, R"("C:\My Disc\\")"},
      {"quote inside", {R"(say "hi")"}, R"("say \"hi\"")"},
      {"backslash before quote", {R"(a\"b)"}, R"("a\\\"b")"},
      {"tab", {"a\tb"}, "\"a\tb\""},
      {"non-ASCII name", {"D:\\Proj\xC3\xA9t\\x.scp"}, "D:\\Proj\xC3\xA9t\\x.scp"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(WindowsCommandLine(c.arguments), c.line);
#ifdef _WIN32
    EXPECT_EQ(SplitByWindows(c.line), c.arguments);
#endif
  }
}

}  // namespace
}  // namespace tarvella

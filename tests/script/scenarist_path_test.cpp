// SPDX-License-Identifier: GPL-2.0-or-later
#include "script/scenarist_path.h"

#include <gtest/gtest.h>

namespace tarvella {
namespace {

#ifndef _WIN32
TEST(ScenaristPathTest, MapsProjectFilesToTheWindowsPathScenaristSees) {
  const struct {
    const char* file;
    const char* projectFolder;
    const char* windowsFolder;
    const char* path;
  } cases[] = {
      // Wine shows the whole file system as drive Z:.
      {"/home/user/p/x.m2v", "/home/user/p/", "", "Z:\\home\\user\\p\\x.m2v"},
      {"/home/user/p/VTS_01/Titles/a.ac3", "/home/user/p/", "",
       "Z:\\home\\user\\p\\VTS_01\\Titles\\a.ac3"},
      {"/home/user/p/./VTS_01/../x.m2v", "/home/user/p/", "", "Z:\\home\\user\\p\\x.m2v"},
      // The folder the project will be copied to.
      {"/home/user/p/x.m2v", "/home/user/p/", "D:\\Projects\\MyDisc\\",
       "D:\\Projects\\MyDisc\\x.m2v"},
      {"/home/user/p/VTS_01/Titles/a.ac3", "/home/user/p", "D:\\Projects\\MyDisc",
       "D:\\Projects\\MyDisc\\VTS_01\\Titles\\a.ac3"},
      {"/home/user/p/VTS_01/a.bmp", "/home/user/p/", "D:/Projects/MyDisc/",
       "D:\\Projects\\MyDisc\\VTS_01\\a.bmp"},
      // A file outside the project is not copied with it.
      {"/home/user/other/x.m2v", "/home/user/p/", "D:\\Projects\\MyDisc\\",
       "Z:\\home\\user\\other\\x.m2v"},
      {"/home/user/pp/x.m2v", "/home/user/p/", "D:\\Projects\\MyDisc\\",
       "Z:\\home\\user\\pp\\x.m2v"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ScenaristPath(c.file, c.projectFolder, c.windowsFolder), c.path) << c.file;
  }
}
#endif

}  // namespace
}  // namespace tarvella

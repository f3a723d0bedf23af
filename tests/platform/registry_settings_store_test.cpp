// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/registry_settings_store.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/wide_text.h"

namespace tarvella {
namespace {

// A key of this test's own under HKEY_CURRENT_USER, never the program's:
// the user's settings stay as they are, and the key goes with the test.
class RegistrySettingsStoreTest : public ::testing::Test {
 protected:
  RegistrySettingsStoreTest()
      : root_("Software\\Tarvella test " + std::to_string(GetCurrentProcessId())) {}
  ~RegistrySettingsStoreTest() override { store_.DeleteKey(root_); }

  std::string Path(const std::string& below) const { return root_ + "\\" + below; }

  // Writes a value the way another program would, past the store.
  void SetRaw(const wchar_t* name, DWORD type, const void* data, DWORD size) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, Widen(Path("Raw")).c_str(), 0, nullptr, 0,
                              KEY_WRITE, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    EXPECT_EQ(RegSetValueExW(key, name, 0, type, static_cast<const BYTE*>(data), size),
              ERROR_SUCCESS);
    RegCloseKey(key);
  }

  const std::string root_;
  RegistrySettingsStore store_;
};

TEST_F(RegistrySettingsStoreTest, ValuesKeepTheirTypeAndText) {
  auto key = store_.OpenKey(Path("Values"), /*create=*/true);
  ASSERT_NE(key, nullptr);
  key->WriteInteger("Negative", -2147483647 - 1);
  key->WriteInteger("Count", 7);
  key->WriteString("Folder", "D:\\Proj\xC3\xA9ts\\Disc 1\\");
  key->WriteString("Empty", "");
  ASSERT_TRUE(key->Flush());

  // Another key object, as the next start of the program opens.
  const auto reread = store_.OpenKey(Path("Values"), /*create=*/false);
  ASSERT_NE(reread, nullptr);
  EXPECT_EQ(reread->ReadInteger("Negative").value, std::int32_t{-2147483647 - 1});
  EXPECT_EQ(reread->ReadInteger("Count").value, 7);
  EXPECT_EQ(reread->ReadString("Folder").value, "D:\\Proj\xC3\xA9ts\\Disc 1\\");
  const auto empty = reread->ReadString("Empty");
  EXPECT_EQ(empty.status, ReadStatus::Ok);
  EXPECT_EQ(empty.value, "");
}

TEST_F(RegistrySettingsStoreTest, ReadsTellMissingFromWrongType) {
  const DWORD number = 5;
  const wchar_t text[] = L"5";
  const std::uint64_t wide = 5;
  // A string stored without its closing zero, as some programs write them.
  const wchar_t unterminated[] = {L'a', L'b'};
  SetRaw(L"Dword", REG_DWORD, &number, sizeof number);
  SetRaw(L"String", REG_SZ, text, sizeof text);
  SetRaw(L"Qword", REG_QWORD, &wide, sizeof wide);
  SetRaw(L"Binary", REG_BINARY, &number, sizeof number);
  SetRaw(L"Unterminated", REG_SZ, unterminated, sizeof unterminated);
  const auto key = store_.OpenKey(Path("Raw"), /*create=*/false);
  ASSERT_NE(key, nullptr);

  struct Case {
    std::string name;
    ReadStatus integer, string;
  };
  const std::vector<Case> cases = {
      {"Dword", ReadStatus::Ok, ReadStatus::WrongType},
      {"String", ReadStatus::WrongType, ReadStatus::Ok},
      {"Qword", ReadStatus::WrongType, ReadStatus::WrongType},
      {"Binary", ReadStatus::WrongType, ReadStatus::WrongType},
      {"Nothing", ReadStatus::Missing, ReadStatus::Missing},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(key->ReadInteger(c.name).status, c.integer);
    EXPECT_EQ(key->ReadString(c.name).status, c.string);
  }
  EXPECT_EQ(key->ReadString("Unterminated").value, "ab");
}

TEST_F(RegistrySettingsStoreTest, DeletingAKeyTakesItsSubkeysAndKeepsItsNeighbours) {
  EXPECT_EQ(store_.OpenKey(Path("Settings"), /*create=*/false), nullptr);
  EXPECT_FALSE(store_.KeyExists(Path("Settings")));
  ASSERT_NE(store_.OpenKey(Path("Settings\\Window Positions"), /*create=*/true), nullptr);
  ASSERT_NE(store_.OpenKey(Path("Batch"), /*create=*/true), nullptr);
  EXPECT_TRUE(store_.KeyExists(Path("Settings")));

  EXPECT_TRUE(store_.DeleteKey(Path("Settings")));
  EXPECT_FALSE(store_.KeyExists(Path("Settings")));
  EXPECT_FALSE(store_.KeyExists(Path("Settings\\Window Positions")));
  EXPECT_TRUE(store_.KeyExists(Path("Batch")));
  EXPECT_TRUE(store_.DeleteKey(Path("Settings")));  // already gone
}

TEST_F(RegistrySettingsStoreTest, DeletingAValueThatIsNotThereIsNoFailure) {
  auto key = store_.OpenKey(Path("Values"), /*create=*/true);
  ASSERT_NE(key, nullptr);
  key->WriteInteger("Count", 1);
  key->DeleteValue("Count");
  key->DeleteValue("Count");
  EXPECT_TRUE(key->Flush());
  EXPECT_EQ(key->ReadInteger("Count").status, ReadStatus::Missing);
}

}  // namespace
}  // namespace tarvella

// SPDX-License-Identifier: GPL-2.0-or-later
#include "settings/window_positions.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/memory_settings_store.h"
#include "settings/settings_keys.h"
#include "settings/settings_persistence.h"

namespace tarvella {
namespace {

FormPosition NamedForm(const std::string& name, std::vector<std::string> panels = {}) {
  FormPosition form;
  form.name = name;
  for (auto& panel : panels) {
    // The four empty braces leave the panel's placement values at their value-initialised state,
    // as the windows ask for them.
    form.panels.push_back({std::move(panel), {}, {}, {}, {}});
  }
  return form;
}

FormPosition PlacedLogForm() {
  // Every value differs from NamedForm's. visible is false and is_docked is true, so both boolean
  // states are stored.
  FormPosition form = NamedForm("LogForm", {"ToolPanel"});
  form.state = 2;
  form.top = 480;
  form.left = 10;
  form.width = 640;
  form.height = 200;
  form.visible = false;
  form.is_docked = true;
  form.panels[0].top = 1;
  form.panels[0].left = 2;
  form.panels[0].width = 300;
  form.panels[0].height = 24;
  return form;
}

FormPosition PlacedOptionsForm() {
  // This form has no panels, which covers forms saved and loaded without any panel values.
  FormPosition form = NamedForm("SorelithOptionsForm");
  form.state = 0;
  form.top = 100;
  form.left = 120;
  form.width = 500;
  form.height = 400;
  form.visible = true;
  form.is_docked = false;
  return form;
}

// Only placement fields are compared, so the tests do not depend on any other member of the
// position types.
bool SamePlace(const PanelPosition& a, const PanelPosition& b) {
  return a.name == b.name && a.top == b.top && a.left == b.left && a.width == b.width &&
         a.height == b.height;
}

bool SamePlace(const FormPosition& a, const FormPosition& b) {
  if (a.name != b.name || a.state != b.state || a.top != b.top || a.left != b.left ||
      a.width != b.width || a.height != b.height || a.visible != b.visible ||
      a.is_docked != b.is_docked || a.panels.size() != b.panels.size()) {
    return false;
  }
  // Panels are compared by index, so a load must keep the panels in the order they were asked for.
  for (std::size_t i = 0; i < a.panels.size(); ++i) {
    if (!SamePlace(a.panels[i], b.panels[i])) {
      return false;
    }
  }
  return true;
}

// Forms as the windows ask for them: names only.
std::vector<FormPosition> AskedForms() {
  return {NamedForm("LogForm", {"ToolPanel"}), NamedForm("SorelithOptionsForm")};
}

class WindowPositionsTest : public ::testing::Test {
 protected:
  void SaveBothForms() {
    ASSERT_TRUE(SaveWindowPositions(store_, {PlacedLogForm(), PlacedOptionsForm()}));
  }

  void EditPositions(const std::function<void(SettingsKey&)>& edit) {
    // Opened without create: the key must already exist, so call this only after SaveBothForms.
    auto key = store_.OpenKey(kWindowPositionsKey, /*create=*/false);
    ASSERT_NE(key, nullptr);
    edit(*key);
    ASSERT_TRUE(key->Flush());
  }

  MemorySettingsStore store_;
};

TEST_F(WindowPositionsTest, FormsAndPanelsComeBackAsSaved) {
  SaveBothForms();

  auto forms = AskedForms();
  ASSERT_TRUE(LoadWindowPositions(store_, forms));
  EXPECT_TRUE(SamePlace(forms[0], PlacedLogForm()));
  EXPECT_TRUE(SamePlace(forms[1], PlacedOptionsForm()));
}

TEST_F(WindowPositionsTest, ValuesAreNamedAfterFormAndPanel) {
  SaveBothForms();

  const auto key = store_.OpenKey(kWindowPositionsKey, /*create=*/false);
  ASSERT_NE(key, nullptr);
  // State is named form plus "State" with no underscore. Other values are form plus "_Top" and so
  // on. Panel values are form plus panel plus the suffix, so ToolPanel's top of 1 is stored as
  // "LogFormToolPanel_Top". Booleans are stored as 0 or 1.
  const std::vector<std::pair<std::string, int>> expected = {
      {"LogFormState", 2},
      {"LogForm_Top", 480},
      {"LogForm_Left", 10},
      {"LogForm_Width", 640},
      {"LogForm_Height", 200},
      {"LogForm_Visible", 0},
      {"LogForm_IsDocked", 1},
      {"LogFormToolPanel_Top", 1},
      {"LogFormToolPanel_Left", 2},
      {"LogFormToolPanel_Width", 300},
      {"LogFormToolPanel_Height", 24},
  };
  for (const auto& [name, value] : expected) {
    SCOPED_TRACE(name);
    const auto read = key->ReadInteger(name);
    EXPECT_TRUE(read.ok());
    EXPECT_EQ(read.value, value);
  }
}

TEST_F(WindowPositionsTest, WithoutStoredPositionsEveryFormKeepsItsDesign) {
  auto forms = AskedForms();
  // Without a stored key, the expected result below shows the load puts this 5 back to the design
  // value and does not create the key.
  forms[0].top = 5;  // left over from an earlier load

  EXPECT_FALSE(LoadWindowPositions(store_, forms));
  EXPECT_TRUE(SamePlace(forms[0], NamedForm("LogForm", {"ToolPanel"})));
  EXPECT_FALSE(store_.KeyExists(kWindowPositionsKey));
}

TEST_F(WindowPositionsTest, AMissingOrMistypedValueEndsThatFormsReadingOnly) {
  const std::vector<std::pair<std::string, std::function<void(SettingsKey&)>>> damages = {
      {"missing", [](SettingsKey& key) { key.DeleteValue("LogForm_Width"); }},
      {"mistyped", [](SettingsKey& key) { key.WriteString("LogForm_Width", "640"); }},
  };
  for (const auto& [name, damage] : damages) {
    SCOPED_TRACE(name);
    SaveBothForms();
    EditPositions(damage);

    auto forms = AskedForms();
    ASSERT_TRUE(LoadWindowPositions(store_, forms));

    // Reading goes State, Top, Left, Width. Once Width fails, state 480/10 and earlier are kept,
    // Width and every later value, the panel's included, stay at design values. The other form
    // still loads in full, and the call returns true.
    FormPosition expected = NamedForm("LogForm", {"ToolPanel"});
    expected.state = 2;
    expected.top = 480;
    expected.left = 10;
    EXPECT_TRUE(SamePlace(forms[0], expected));
    EXPECT_TRUE(SamePlace(forms[1], PlacedOptionsForm()));
  }
}

TEST_F(WindowPositionsTest, MainGeometryReadsUntilTheFirstMissingValue) {
  // The fields in order are MainTop, MainLeft, LogTop, LogLeft, LogWidth, LogHeight.
  const MainGeometry saved{10, 20, 300, 40, 800, 250};
  ASSERT_TRUE(SaveMainGeometry(store_, saved));

  const MainGeometry loaded = LoadMainGeometry(store_);
  EXPECT_EQ(loaded.MainTop, 10);
  EXPECT_EQ(loaded.MainLeft, 20);
  EXPECT_EQ(loaded.LogTop, 300);
  EXPECT_EQ(loaded.LogLeft, 40);
  EXPECT_EQ(loaded.LogWidth, 800);
  EXPECT_EQ(loaded.LogHeight, 250);

  {
    auto key = store_.OpenKey(kSettingsKey, /*create=*/false);
    ASSERT_NE(key, nullptr);
    // Once LogTop is gone, reading stops there: LogLeft, LogWidth and LogHeight are still stored,
    // yet they load as 0.
    key->DeleteValue("LogTop");
  }
  const MainGeometry cut = LoadMainGeometry(store_);
  EXPECT_EQ(cut.MainTop, 10);
  EXPECT_EQ(cut.MainLeft, 20);
  EXPECT_FALSE(cut.LogTop || cut.LogLeft || cut.LogWidth || cut.LogHeight);
}

TEST_F(WindowPositionsTest, FirstStartLeavesTheMainAndLogWindowsAsDesigned) {
  const MainGeometry loaded = LoadMainGeometry(store_);
  EXPECT_FALSE(loaded.MainTop || loaded.MainLeft || loaded.LogTop || loaded.LogLeft ||
               loaded.LogWidth || loaded.LogHeight);
}

// The geometry shares its key with the options; neither save may lose the
// other's values.
TEST_F(WindowPositionsTest, GeometryAndOptionsLiveSideBySide) {
  // Geometry, then options, then geometry again: each save must keep the other's values in the
  // shared kSettingsKey. LogHeight 251 shows the second geometry save won.
  ASSERT_TRUE(SaveMainGeometry(store_, {10, 20, 300, 40, 800, 250}));
  SettingsRecord record;
  record.AddSE = true;
  // A null display callback is passed here, and the save is still expected to succeed.
  ASSERT_TRUE(SaveSettings(store_, record, /*batchMode=*/false, nullptr));
  ASSERT_TRUE(SaveMainGeometry(store_, {11, 21, 301, 41, 801, 251}));

  EXPECT_EQ(LoadMainGeometry(store_).LogHeight, 251);
  SettingsRecord loaded;
  EXPECT_EQ(LoadSettings(store_, loaded, /*batchMode=*/false).status, SettingsLoadStatus::Loaded);
  EXPECT_TRUE(loaded.AddSE);
}

}  // namespace
}  // namespace tarvella

// SPDX-License-Identifier: GPL-2.0-or-later
// The options dialog shows every option it carries as stored, writes what
// the user changed on "Ok" and nothing on "Cancel", for the main program's
// settings and for a batch project's record alike.

#include "app/gui/options_dialog.h"

#include <gtest/gtest.h>

#include <QTest>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

#include "engine/engine.h"
#include "platform/memory_settings_store.h"
#include "platform/native_path.h"
#include "settings/option_table.h"
#include "settings/path_shortening.h"
#include "settings/settings_persistence.h"
#include "support/config_folder.h"
#include "support/fake_drive_roots.h"
#include "support/other_option_value.h"
#include "support/recording_host.h"

namespace tarvella::gui {
namespace {

// Unit for the fake drive roots' figures; a folder under /b/, given 3 of these, later reads "3 Gb"
// in the dialog's free-space label.
constexpr std::uint64_t kGigabyte = std::uint64_t{1} << 30;

// Turns a generic path into the platform's preferred separators (backslashes on Windows, unchanged
// elsewhere), so expectations match folders the dialog takes from the chooser or the folder menu.
std::string Native(const std::string& generic) {
  return std::filesystem::path(generic).make_preferred().string();
}

// Options the dialog has no control for: the source, the switches and
// colours other windows (or nothing) set, the log window, the folder history
// (which "Ok" extends, checked on its own).
const std::set<std::string_view> kNotInTheDialog = {
    "LastOpenPath",
    "DeleteSUP",
    "Data",
    "Tracks",
    "Scenario",
    "TitleMakeSup",
    "AutoGenerate",
    "CorrectAudio",
    "VideoProcess",
    "AdvancedMain",
    "AudioTimeNavigation",
    "LastFolder",
    "InsertAngle",
    "AngleType",
    "SolidAudio",
    "RecutMode",
    "LogVisible",
    "AddAudioStub",
    "MainByTitle",
    "CorrectVideoBitrate",
    "CorrectVideoFirstGOPOnly",
    "ClosedCaptionExtract",
    "ClosedCaptionDeleteInMPEG",
    "ClosedCaptionDeleteButAttache",
    "ClosedCaptionShowLog",
    "LogColorClosedCaption",
    "LogColorInterleaving",
    "LogColorAudioPTS",
    "LogColorSlideShow",
    "LogColorVideoCorrectAspect",
    "LogColorVideoCorrectCCaption",
    "LogColorVOBScannerInfo",
    "LogColorSPEffects",
    "LogColorSPBlankIns",
    "LogColorHLSame",
    "SubPicParseFade",
    "SubPicParseScroll",
    "SubPicParseWipe",
    "SubPicParseShowLog",
    "SubStrBlankBmpInsert",
    "SubStrBlankShowLog",
    "BlankBmpStubColor",
    "LanguageFile",
    "AutoExit",
    "SameHLShowLog",
    "ContrastE1",
    "ContrastE2",
    "ContrastP",
    "ContrastBg",
    "PaletteOne",
};

// Keeps the option table's order and drops every name in kNotInTheDialog; each entry left must
// have a control, or ShowAndChange records a failure for it.
std::vector<OptionEntry> DialogOptions() {
  std::vector<OptionEntry> options;
  for (const OptionEntry& option : OptionTable()) {
    if (!kNotInTheDialog.contains(option.name)) {
      options.push_back(option);
    }
  }
  return options;
}

// The audio alignment of a page is taken only while its mode is PTS.
const std::map<std::string_view, QString> kPrerequisite = {
    {"MenuPTSMode", "MenuMode4"},
    {"TitlePTSMode", "TitleMode4"},
};

// An option's value as text: booleans 0 or 1, integers in decimal.
std::string ValueText(const SettingsRecord& record, const OptionEntry& option) {
  // option.field is a variant of pointers to SettingsRecord members, so std::visit instantiates
  // the lambda once per member type and if constexpr picks the branch at compile time: an int
  // member holding 5 gives "5", a true bool gives "1". A member of any other type compiles to a
  // test failure and empty text rather than a build error.
  return std::visit(
      [&](auto field) -> std::string {
        // record.*field reaches the member through the pointer; remove_cvref drops the const
        // reference so the is_same checks compare plain types.
        const auto& value = record.*field;
        using Value = std::remove_cvref_t<decltype(value)>;
        if constexpr (std::is_same_v<Value, bool>) {
          return value ? "1" : "0";
        } else if constexpr (std::is_same_v<Value, int>) {
          return std::to_string(value);
        } else if constexpr (std::is_same_v<Value, std::string>) {
          return value;
        } else {
          ADD_FAILURE() << option.name << " has no control of its type";
          return {};
        }
      },
      option.field);
}

// Inverse of ValueText: only "1" makes a bool true, ints are parsed, strings are copied, and a
// member of any other type is left as it was.
void SetValueText(SettingsRecord& record, const OptionEntry& option, const std::string& text) {
  std::visit(
      [&](auto field) {
        auto& value = record.*field;
        using Value = std::remove_cvref_t<decltype(value)>;
        if constexpr (std::is_same_v<Value, bool>) {
          value = text == "1";
        } else if constexpr (std::is_same_v<Value, int>) {
          // std::stoi throws std::invalid_argument on text with no leading number, so the text
          // given for an int option has to be decimal.
          value = std::stoi(text);
        } else if constexpr (std::is_same_v<Value, std::string>) {
          value = text;
        }
      },
      option.field);
}

// The control that carries an option, found by the option's name: a check
// box, a text field, the pages (ActivePage) or a group of radio buttons
// named after the option and each button's value.
class OptionControl {
 public:
  // Looks the name up as all four widget kinds; findChild gives null for each kind with no such
  // child. The name is built from data and size because a string_view need not end in a null.
  OptionControl(QDialog& dialog, std::string_view name)
      : name_(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()))),
        check_(dialog.findChild<QCheckBox*>(name_)),
        text_(dialog.findChild<QLineEdit*>(name_)),
        pages_(dialog.findChild<QTabWidget*>(name_)),
        choices_(dialog.findChild<QButtonGroup*>(name_)) {}

  // Shown and Change fall through to choices_ when the other three are null, so they may be called
  // only after this gives true.
  bool Found() const { return check_ || text_ || pages_ || choices_; }

  // Gives the value in ValueText's form so the two compare directly: 0 or 1 for a check box, the
  // field's text, the current page index in decimal, or for a radio group the checked button's
  // name after the option's name, e.g. "TitleMode1" under "TitleMode" gives "1". The checks run in
  // this order, so the first kind found wins.
  std::string Shown() const {
    if (check_) {
      return check_->isChecked() ? "1" : "0";
    }
    if (text_) {
      return text_->text().toStdString();
    }
    if (pages_) {
      return std::to_string(pages_->currentIndex());
    }
    QAbstractButton* checked = choices_->checkedButton();
    // "none" when no button of the group is checked, which never equals a value text.
    return checked ? checked->objectName().mid(name_.size()).toStdString() : "none";
  }

  // Changes the control the way a user would; returns the value it shows.
  std::string Change() {
    if (check_) {
      // click() toggles the box and emits its signals as a user's click would, unlike setChecked
      // alone.
      check_->click();
    } else if (text_) {
      // The text is unique to each option, e.g. "/changed/LastOpenProjectPath/"; it already ends
      // in a separator, so a save that adds the final separator leaves it equal to what was shown.
      text_->setText("/changed/" + name_ + "/");
    } else if (pages_) {
      // Modulo 6 keeps the new index among the first six pages, the ones with a visible tab: 3
      // goes to 4, 5 wraps to 0, and the hidden page 6 goes to 1.
      pages_->setCurrentIndex((pages_->currentIndex() + 1) % 6);
    } else {
      // Clicks the first unchecked button in group order; in an exclusive group this moves the
      // check to it. If no button is left unchecked nothing changes and the caller's EXPECT_NE
      // fails.
      for (QAbstractButton* button : choices_->buttons()) {
        if (!button->isChecked()) {
          button->click();
          break;
        }
      }
    }
    // Returns what the control now shows rather than what was intended, so the Ok and Cancel
    // checks compare against the dialog itself.
    return Shown();
  }

 private:
  // Used as the prefix stripped from radio button names and inside the text Change writes.
  QString name_;
  // The four widget pointers belong to the dialog; each is null when no child of that type carries
  // the name.
  QCheckBox* check_;
  QLineEdit* text_;
  QTabWidget* pages_;
  QButtonGroup* choices_;
};

// QTest sends a real mouse press and release, so the button's clicked signal fires as for a user.
// The ASSERT returns only from this helper; the calling test goes on.
void Click(QDialog& dialog, const char* button) {
  auto* widget = dialog.findChild<QAbstractButton*>(button);
  ASSERT_NE(widget, nullptr) << button;
  QTest::mouseClick(widget, Qt::LeftButton);
}

// Uses EXPECT, not ASSERT, because gtest's ASSERT macros only work in functions returning void;
// the missing name is reported in the failure.
template <typename Widget>
Widget* Find(QDialog& dialog, const char* name) {
  auto* widget = dialog.findChild<Widget*>(name);
  EXPECT_NE(widget, nullptr) << name;
  return widget;
}

// Shows the dialog, expects the option's control to show `shown` and
// changes it as a user would; gives the value it then shows, or nothing when
// no control carries the option.
std::optional<std::string> ShowAndChange(QDialog& dialog, const OptionEntry& option,
                                         const std::string& shown) {
  // Showing comes first: the dialog fills its controls when shown
  // (ShowingReloadsTheSettingsEvenWhenCancelled), so before that they need not hold the stored
  // value.
  dialog.show();
  OptionControl control(dialog, option.name);
  if (!control.Found()) {
    ADD_FAILURE() << "no control carries " << option.name;
    return std::nullopt;
  }
  EXPECT_EQ(control.Shown(), shown);
  // The alignment of a page is taken only while its mode is PTS, so for MenuPTSMode or
  // TitlePTSMode the page's PTS mode button is clicked first; otherwise Ok would not write the
  // changed alignment.
  if (const auto before = kPrerequisite.find(option.name); before != kPrerequisite.end()) {
    Find<QRadioButton>(dialog, before->second.toLatin1().constData())->click();
  }
  std::string changed = control.Change();
  // A change that shows the same value would make the Ok and Cancel cases indistinguishable.
  EXPECT_NE(changed, shown);
  return changed;
}

// Each test gets a fresh in-memory store, fake roots, recording host and an Engine over them; both
// dialog kinds share the fake chooser's fields and the VTS refresh counter.
class OptionsDialogTest : public ::testing::Test {
 protected:
  OptionsDialogTest() { roots_.roots = {{"/a/", kGigabyte}, {"/b/", 3 * kGigabyte}}; }

  // Binds a new dialog to the engine's settings: loading and saving go through the engine to
  // store_, a VTS list refresh only bumps the counter, and destination labels are recorded on the
  // host.
  std::unique_ptr<OptionsDialog> MainDialog() {
    OptionsDialogBinding binding{
        .owner = OptionsDialogBinding::Owner::MainProgram,
        .loadSettings = [this] { engine_.LoadSettings(); },
        .saveSettings = [this] { return engine_.SaveSettings(); },
        .refreshVtsList = [this] { ++vtsRefreshes_; },
        .showDestination = [this](std::string_view label) { host_.ShowDestination(label); },
        .chooseFolder = Chooser(),
    };
    return std::make_unique<OptionsDialog>(engine_.Settings(), std::move(binding), roots_);
  }

  // The load and save callbacks fail the test if called, so any batch dialog that touches the
  // program's settings is caught.
  std::unique_ptr<OptionsDialog> BatchDialog(SettingsRecord& record) {
    OptionsDialogBinding binding{
        .owner = OptionsDialogBinding::Owner::BatchRunner,
        .loadSettings = [] { ADD_FAILURE() << "the batch runner's dialog loaded settings"; },
        .saveSettings =
            [] {
              ADD_FAILURE() << "the batch runner's dialog saved settings";
              return false;
            },
        .refreshVtsList = [this] { ++vtsRefreshes_; },
        .showDestination = [this](std::string_view label) { host_.ShowDestination(label); },
        .chooseFolder = Chooser(),
    };
    return std::make_unique<OptionsDialog>(record, std::move(binding), roots_);
  }

  // Stands in for the folder chooser: records each caption and returns chosenFolder_ as it is at
  // call time, where an empty string means the user cancelled.
  FolderChooser Chooser() {
    return [this](QWidget*, const QString& caption) {
      chooserCaptions_.push_back(caption);
      return chosenFolder_;
    };
  }

  // Stores the record as the main program's settings; the record gets the
  // destination's final separator, as a save gives it.
  void Store(SettingsRecord& record) {
    // batchMode false saves as the main program's settings; the ASSERT stops only this helper.
    ASSERT_TRUE(SaveSettings(store_, record, /*batchMode=*/false, {}));
  }

  // Reads back what is now in store_ into a fresh record, ignoring the load's status.
  SettingsRecord Stored() {
    SettingsRecord record;
    LoadSettings(store_, record, /*batchMode=*/false);
    return record;
  }

  testing::ConfigFolder config_;
  MemorySettingsStore store_;
  testing::FakeDriveRoots roots_;
  testing::RecordingHost host_;
  // Members initialise in declaration order, so engine_ is declared after host_, store_ and
  // roots_, which it is built on.
  Engine engine_{host_, store_, roots_, {}};
  QString chosenFolder_;
  std::vector<QString> chooserCaptions_;
  int vtsRefreshes_ = 0;
};

// For each option, once with Ok and once with Cancel: a value is stored, the engine's in-memory
// record is reset, and the control must still show the stored value, so only the reload on show
// can put it there. Both the in-memory and the stored value are then checked.
TEST_F(OptionsDialogTest, EveryOptionShownChangedOnOkAndKeptOnCancel) {
  for (const OptionEntry& option : DialogOptions()) {
    SCOPED_TRACE(std::string(option.name));
    for (const bool ok : {true, false}) {
      SCOPED_TRACE(ok ? "Ok" : "Cancel");
      SettingsRecord stored;
      SetValueText(stored, option, testing::OtherOptionValue(option));
      Store(stored);
      // Read after Store, because the save may alter the record (the destination's final
      // separator).
      const std::string storedValue = ValueText(stored, option);
      // Resets the in-memory settings to a default record so the dialog cannot simply show what
      // was just set.
      engine_.Settings() = SettingsRecord{};
      auto dialog = MainDialog();
      const auto changed = ShowAndChange(*dialog, option, storedValue);
      ASSERT_TRUE(changed);
      Click(*dialog, ok ? "OkButton" : "CancelButton");
      EXPECT_FALSE(dialog->isVisible());
      // Ok writes what the control showed after the change; Cancel must leave the stored value in
      // both places.
      const std::string expected = ok ? *changed : storedValue;
      EXPECT_EQ(ValueText(engine_.Settings(), option), expected);
      EXPECT_EQ(ValueText(Stored(), option), expected);
    }
  }
}

// A batch dialog edits only the project record passed to it: Ok puts the change there, Cancel
// keeps the old value, and the program's store and the VTS list stay untouched for every option.
TEST_F(OptionsDialogTest, EveryOptionOfABatchProjectInItsRecordOnly) {
  for (const OptionEntry& option : DialogOptions()) {
    SCOPED_TRACE(std::string(option.name));
    for (const bool ok : {true, false}) {
      SCOPED_TRACE(ok ? "Ok" : "Cancel");
      SettingsRecord project;
      SetValueText(project, option, testing::OtherOptionValue(option));
      const std::string projectValue = ValueText(project, option);
      auto dialog = BatchDialog(project);
      const auto changed = ShowAndChange(*dialog, option, projectValue);
      ASSERT_TRUE(changed);
      Click(*dialog, ok ? "OkButton" : "CancelButton");
      EXPECT_EQ(ValueText(project, option), ok ? *changed : projectValue);
    }
  }
  SettingsRecord untouched;
  // NoKey proves no dialog of the loop wrote the program's settings.
  EXPECT_EQ(LoadSettings(store_, untouched, false).status, SettingsLoadStatus::NoKey);
  // BatchDialog binds refreshVtsList as well, so a zero count shows its Ok never refreshed the
  // list.
  EXPECT_EQ(vtsRefreshes_, 0);
}

// The history gets the destination as typed, without a separator, while the stored destination
// gains its trailing separator. The host's last label is that path shortened to the saved label
// length, and the VTS list is refreshed once.
TEST_F(OptionsDialogTest, OkAddsTheDestinationToTheHistorySavesAndRefreshesTheVtsList) {
  auto dialog = MainDialog();
  dialog->show();
  Find<QLineEdit>(*dialog, "LastOpenProjectPath")->setText("/out/film");
  Click(*dialog, "OkButton");
  const std::string withSeparator = WithTrailingSeparator(std::string("/out/film"));
  EXPECT_EQ(engine_.Settings().FolderHistory, std::vector<std::string>{"/out/film"});
  EXPECT_EQ(Stored().LastOpenProjectPath, withSeparator);
  EXPECT_EQ(host_.destinations.back(),
            ShortenPathForLabel(withSeparator, kSavedDestinationLabelLength));
  EXPECT_EQ(vtsRefreshes_, 1);
}

// An empty destination gets no separator and is not added to the history, which keeps its one
// stored entry.
TEST_F(OptionsDialogTest, AnEmptyDestinationStaysEmptyAndOutOfTheHistory) {
  SettingsRecord stored;
  stored.FolderHistory = {"/h1/"};
  Store(stored);
  auto dialog = MainDialog();
  dialog->show();
  Find<QLineEdit>(*dialog, "LastOpenProjectPath")->clear();
  Click(*dialog, "OkButton");
  EXPECT_EQ(engine_.Settings().LastOpenProjectPath, "");
  EXPECT_EQ(Stored().LastOpenProjectPath, "");
  EXPECT_EQ(Stored().FolderHistory, std::vector<std::string>{"/h1/"});
}

// Showing reloads the whole record from the store even when cancelled: options without a control
// (CorrectAudio, AutoExit) are reset to their stored false too. Cancel does not refresh the VTS
// list.
TEST_F(OptionsDialogTest, ShowingReloadsTheSettingsEvenWhenCancelled) {
  SettingsRecord stored;
  Store(stored);
  engine_.Settings().CorrectAudio = true;
  engine_.Settings().AutoExit = true;
  engine_.Settings().AddSE = true;  // stored as false
  auto dialog = MainDialog();
  dialog->show();
  Click(*dialog, "CancelButton");
  EXPECT_FALSE(engine_.Settings().CorrectAudio);
  EXPECT_FALSE(engine_.Settings().AutoExit);
  EXPECT_FALSE(engine_.Settings().AddSE);
  EXPECT_EQ(vtsRefreshes_, 0);
}

// Browse writes the chosen folder into the engine's settings and the host's label at once, and
// Cancel does not undo that; the store keeps the old destination, and the next show puts it back
// in the field.
TEST_F(OptionsDialogTest, BrowseChangesTheDestinationAtOnceEvenWhenCancelled) {
  SettingsRecord stored;
  stored.LastOpenProjectPath = "/old/";
  Store(stored);
  auto dialog = MainDialog();
  dialog->show();
  auto* field = Find<QLineEdit>(*dialog, "LastOpenProjectPath");

  // An empty answer leaves the field as it was and shows no destination.
  chosenFolder_.clear();  // the chooser cancelled
  Click(*dialog, "BrowseButton");
  EXPECT_EQ(field->text(), "/old/");
  EXPECT_TRUE(host_.destinations.empty());

  chosenFolder_ = "/b/new place";
  Click(*dialog, "BrowseButton");
  // The chosen folder comes back with native separators and a trailing separator added.
  const std::string chosen = WithTrailingSeparator(Native("/b/new place"));
  EXPECT_EQ(chooserCaptions_.back(), "Select extracted data path:");
  EXPECT_EQ(field->text().toStdString(), chosen);
  EXPECT_EQ(engine_.Settings().LastOpenProjectPath, chosen);
  EXPECT_EQ(host_.destinations,
            std::vector<std::string>{ShortenPathForLabel(chosen, kPathLabelLength)});
  // Free space is that of the fake root /b/, the one holding the chosen folder.
  EXPECT_EQ(Find<QLabel>(*dialog, "FreeSpaceFigure")->text(), "3 Gb");

  Click(*dialog, "CancelButton");
  EXPECT_EQ(engine_.Settings().LastOpenProjectPath, chosen);
  EXPECT_EQ(Stored().LastOpenProjectPath, "/old/");
  dialog->show();
  EXPECT_EQ(field->text(), "/old/");
}

// The history's last five entries are listed newest first, so the newest are at the end of the
// stored list. After a separator come candidates made from the source's disc folder name ("Film")
// under each root; one already in the history in another case is left out. Entries are compared by
// their data, not their text.
TEST_F(OptionsDialogTest, FolderMenuOffersTheFiveNewestFoldersThenNewCandidates) {
  SettingsRecord stored;
  stored.FolderHistory = {"/h1/", "/h2/", "/h3/", "/h4/", "/h5/", "/h/Tom & Jerry/", "/A/FILM/"};
  Store(stored);
  engine_.Settings().LastOpenPath = "/discs/Film/VIDEO_TS/";
  auto dialog = MainDialog();
  dialog->show();
  auto* menu = Find<QMenu>(*dialog, "FolderMenu");
  std::vector<std::string> entries;
  for (QAction* action : menu->actions()) {
    entries.push_back(action->isSeparator() ? "-" : action->data().toString().toStdString());
  }
  // "/a/Film/" is listed already, in another case.
  EXPECT_EQ(entries, (std::vector<std::string>{"/A/FILM/", "/h/Tom & Jerry/", "/h5/", "/h4/",
                                               "/h3/", "-", Native("/b/Film/")}));

  auto* field = Find<QLineEdit>(*dialog, "LastOpenProjectPath");
  auto* freeSpace = Find<QLabel>(*dialog, "FreeSpaceFigure");
  auto* capacity = Find<QLabel>(*dialog, "CapacityFigure");
  // The stored destination is empty, on no fake root, so no free space is shown.
  EXPECT_EQ(freeSpace->text(), "");  // the stored destination is on no root
  // Index 5 is the separator, yet triggering it fills in the default work folder.
  menu->actions()[5]->trigger();     // the separator
  EXPECT_EQ(field->text(), QString::fromStdString(DefaultWorkFolder()));
  menu->actions()[6]->trigger();
  EXPECT_EQ(field->text().toStdString(), Native("/b/Film/"));
  EXPECT_EQ(capacity->text(), "6 Gb");
  EXPECT_EQ(freeSpace->text(), "3 Gb");
  menu->actions()[1]->trigger();
  EXPECT_EQ(field->text(), "/h/Tom & Jerry/");
  // The figures change only for a folder on a fake root; /h/ is on none, so the last ones stay.
  EXPECT_EQ(freeSpace->text(), "3 Gb");  // no figures for that folder: unchanged
}

// One dialog is shown three times in this order: 2 shows VobID and is saved as 1, 0 stays 0, and 3
// has no button, so the button checked by the show before stays and Ok saves 0. Reordering the
// cases changes the third outcome.
TEST_F(OptionsDialogTest, ATitlesModeWithoutAButtonKeepsTheButtonLeftSelected) {
  auto dialog = MainDialog();
  const struct {
    int stored;
    const char* selected;  // the titles mode button after the show
    int afterOk;
  } shows[] = {
      {2, "TitleMode1", 1},  // the designed VobID
      {0, "TitleMode0", 0},
      {3, "TitleMode0", 0},  // CellID, left from the show before
  };
  for (const auto& show : shows) {
    SCOPED_TRACE(show.stored);
    SettingsRecord stored;
    stored.TitleMode = show.stored;
    Store(stored);
    dialog->show();
    EXPECT_TRUE(Find<QRadioButton>(*dialog, show.selected)->isChecked());
    Click(*dialog, "OkButton");
    EXPECT_EQ(Stored().TitleMode, show.afterOk);
  }
}

// Version 4 has no button of its own: it shows as 3 and Ok saves 3.
TEST_F(OptionsDialogTest, ScriptVersionFourIsShownAndStoredAsThree) {
  SettingsRecord stored;
  stored.ScenaristVersion = 4;
  Store(stored);
  auto dialog = MainDialog();
  dialog->show();
  EXPECT_TRUE(Find<QRadioButton>(*dialog, "ScenaristVersion3")->isChecked());
  Click(*dialog, "OkButton");
  EXPECT_EQ(Stored().ScenaristVersion, 3);
}

// Menu mode 1 and titles mode 0 are not PTS, so the alignment buttons checked here are ignored on
// Ok and the stored alignments stay.
TEST_F(OptionsDialogTest, AlignmentIsKeptWhileTheModeIsNotPts) {
  SettingsRecord stored;
  stored.MenuMode = 1;
  stored.MenuPTSMode = 2;
  stored.TitleMode = 0;
  stored.TitlePTSMode = 1;
  Store(stored);
  auto dialog = MainDialog();
  dialog->show();
  Find<QRadioButton>(*dialog, "MenuPTSMode0")->setChecked(true);
  Find<QRadioButton>(*dialog, "TitlePTSMode2")->setChecked(true);
  Click(*dialog, "OkButton");
  EXPECT_EQ(Stored().MenuPTSMode, 2);
  EXPECT_EQ(Stored().TitlePTSMode, 1);
}

// Each page's mode buttons follow its extraction box, and the alignment buttons need the box
// ticked and PTS selected. Menus are stored unticked, so that page starts disabled; the titles
// page is expected enabled with no click.
TEST_F(OptionsDialogTest, ModesFollowTheExtractionBoxAndAlignmentAlsoThePtsMode) {
  SettingsRecord stored;
  stored.MenuMode = 4;
  stored.TitleMode = 4;
  stored.ExtractMenus = false;
  Store(stored);
  auto dialog = MainDialog();
  dialog->show();
  for (const std::string page : {"Menu", "Title"}) {
    SCOPED_TRACE(page);
    auto* extract = Find<QCheckBox>(*dialog, page == "Menu" ? "ExtractMenus" : "ExtractTitles");
    auto* vobId = Find<QRadioButton>(*dialog, (page + "Mode1").c_str());
    auto* pts = Find<QRadioButton>(*dialog, (page + "Mode4").c_str());
    auto* left = Find<QRadioButton>(*dialog, (page + "PTSMode0").c_str());
    if (page == "Menu") {  // filled unticked
      EXPECT_FALSE(pts->isEnabled());
      EXPECT_FALSE(left->isEnabled());
      extract->click();
    }
    EXPECT_TRUE(pts->isEnabled());
    EXPECT_TRUE(left->isEnabled());
    // Unticking disables every mode button, the selected PTS one included, and the alignment with
    // them.
    extract->click();  // unticked: nothing to choose, although PTS is selected
    EXPECT_FALSE(vobId->isEnabled());
    EXPECT_FALSE(pts->isEnabled());
    EXPECT_FALSE(left->isEnabled());
    extract->click();
    EXPECT_TRUE(left->isEnabled());
    // VobID is not PTS, so the alignment turns off although extraction is ticked.
    vobId->click();
    EXPECT_FALSE(left->isEnabled());
    // Unticking and ticking again keeps VobID selected, so the alignment stays off.
    extract->click();
    extract->click();
    EXPECT_TRUE(vobId->isEnabled());
    EXPECT_FALSE(left->isEnabled());
  }
}

// The seventh page has a hidden tab yet can be selected, by the stored ActivePage or by index. The
// loop ends on page 6, so Ok saves 6.
TEST_F(OptionsDialogTest, SevenPagesTheLastWithoutATab) {
  SettingsRecord stored;
  stored.ActivePage = 6;
  Store(stored);
  auto dialog = MainDialog();
  dialog->show();
  QTabWidget* pages = dialog->pages();
  ASSERT_EQ(pages->count(), 7);
  const char* captions[] = {"Menu processing", "Titles processing", "Extraction",     "Path",
                            "Common",          "Subpictures",       "Sonic Scenarist"};
  for (int page = 0; page < 7; ++page) {
    EXPECT_EQ(pages->tabText(page), captions[page]);
    EXPECT_EQ(pages->isTabVisible(page), page != 6) << page;
  }
  EXPECT_EQ(pages->currentIndex(), 6);
  EXPECT_EQ(dialog->windowTitle(), "Options");
  for (int page = 0; page < 7; ++page) {
    pages->setCurrentIndex(page);
    EXPECT_EQ(pages->currentIndex(), page);
  }
  Click(*dialog, "OkButton");
  EXPECT_EQ(Stored().ActivePage, 6);
}

// A batch dialog hides the Scenarist path group, builds its folder menu from the project's history
// and the candidates under both roots, and writes Browse straight into the project without a host
// label. Ok keeps the project's CorrectAudio, with no reload, and appends the browsed folder with
// its separator to the history.
TEST_F(OptionsDialogTest, ABatchProjectNeitherLoadsNorShowsTheDestinationNorOffersScenarist) {
  SettingsRecord project;
  project.CorrectAudio = true;
  project.LastOpenPath = "/discs/Film/VIDEO_TS/";
  project.FolderHistory = {"/p/"};
  auto dialog = BatchDialog(project);
  dialog->show();
  EXPECT_TRUE(Find<QGroupBox>(*dialog, "ScenaristPathGroup")->isHidden());
  std::vector<std::string> entries;
  for (QAction* action : Find<QMenu>(*dialog, "FolderMenu")->actions()) {
    entries.push_back(action->isSeparator() ? "-" : action->data().toString().toStdString());
  }
  EXPECT_EQ(entries,
            (std::vector<std::string>{"/p/", "-", Native("/a/Film/"), Native("/b/Film/")}));
  chosenFolder_ = "/b/out";
  Click(*dialog, "BrowseButton");
  EXPECT_EQ(project.LastOpenProjectPath, WithTrailingSeparator(Native("/b/out")));
  EXPECT_TRUE(host_.destinations.empty());
  Click(*dialog, "OkButton");
  EXPECT_TRUE(project.CorrectAudio);
  EXPECT_EQ(project.FolderHistory,
            (std::vector<std::string>{"/p/", WithTrailingSeparator(Native("/b/out"))}));

  auto mainDialog = MainDialog();
  mainDialog->show();
  // The main program's dialog still shows the group, so the hiding follows the dialog's owner.
  EXPECT_FALSE(Find<QGroupBox>(*mainDialog, "ScenaristPathGroup")->isHidden());
}

// One dialog: Escape first, which must not refresh, then Return, which refreshes once.
TEST_F(OptionsDialogTest, EnterConfirmsAndEscapeCancels) {
  auto dialog = MainDialog();
  for (const bool ok : {false, true}) {
    dialog->show();
    dialog->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
    // Page 3 holds the Browse button; the chooser getting no caption proves Return went to Ok, not
    // to Browse.
    dialog->pages()->setCurrentIndex(3);  // "Browse..." in sight does not take Enter
    QTest::keyClick(dialog.get(), ok ? Qt::Key_Return : Qt::Key_Escape);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(vtsRefreshes_, ok ? 1 : 0);
  }
  EXPECT_TRUE(chooserCaptions_.empty());
}

// Every button and every labelled field of a page can be reached with its
// own Alt key.
TEST_F(OptionsDialogTest, EachControlOfAPageHasAMnemonicOfItsOwn) {
  auto dialog = MainDialog();
  for (int page = 0; page < dialog->pages()->count(); ++page) {
    // Cleared for each page, so the same key may be used again on another page.
    std::map<QKeySequence, QString> taken;
    const auto take = [&](const QString& text) {
      // Gives Alt plus the letter after '&', or an empty sequence when the text has none, which
      // the next line reports.
      const QKeySequence key = QKeySequence::mnemonic(text);
      EXPECT_FALSE(key.isEmpty()) << "page " << page << ": " << text.toStdString();
      const auto [it, fresh] = taken.emplace(key, text);
      // A repeated key fails emplace; the isEmpty case stops a text without a mnemonic from being
      // reported a second time.
      EXPECT_TRUE(fresh || key.isEmpty())
          << "page " << page << ": " << text.toStdString() << " and " << it->second.toStdString();
    };
    QWidget* widget = dialog->pages()->widget(page);
    for (QAbstractButton* button : widget->findChildren<QAbstractButton*>()) {
      // Tool buttons are skipped.
      if (!qobject_cast<QToolButton*>(button)) {  // the folder menu opens from Space
        take(button->text());
      }
    }
    for (QLabel* label : widget->findChildren<QLabel*>()) {
      // Only labels with a buddy take the focus to a field, so only they need a key.
      if (label->buddy()) {
        take(label->text());
      }
    }
  }
}

TEST_F(OptionsDialogTest, TheDesignedClientAreaAtLeast) {
  auto dialog = MainDialog();
  EXPECT_GE(dialog->width(), 513);
  EXPECT_GE(dialog->height(), 329);
  // Equal minimum and maximum sizes make the dialog's size fixed.
  EXPECT_EQ(dialog->minimumSize(), dialog->maximumSize());
}

}  // namespace
}  // namespace tarvella::gui

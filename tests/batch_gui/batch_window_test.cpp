// SPDX-License-Identifier: GPL-2.0-or-later
// The batch runner's window driven as a user would: projects added with
// the file dialog and by dropping a folder tree, the list kept across
// windows, the commands open only when they can act, a project's options
// edited in the options dialog, and a destination two projects would share
// refused.

#include "batch/gui/batch_window.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QDropEvent>
#include <QMimeData>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QUrl>
#include <fstream>

#include "app/gui/options_dialog.h"
#include "batch/batch_keys.h"
#include "batch/gui/batch_log_list.h"
#include "batch/project_record.h"
#include "gui/message_box_answerer.h"
#include "platform/memory_settings_store.h"
#include "platform/native_path.h"
#include "support/fake_drive_roots.h"
#include "support/scratch_folder.h"

namespace tarvella::gui {
namespace {

namespace fs = std::filesystem;

// Byte count of 2^30, that is 1,073,741,824; the fixture gives its one fake drive root five of
// these.
constexpr std::uint64_t kGigabyte = std::uint64_t{1} << 30;

// Makes every missing parent folder, then writes the three bytes "IFO" so the file exists and is
// not empty. The stream is a temporary that closes at the end of its statement, so the file is
// complete before the path is returned for the caller to pass on.
fs::path Touch(const fs::path& file) {
  fs::create_directories(file.parent_path());
  std::ofstream(file) << "IFO";
  return file;
}

// Each test gets a fresh scratch folder, a fake set of drive roots and an in-memory settings
// store. Every window that NewWindow makes shares that one store, so a second window sees what an
// earlier window wrote. The persistence tests rely on this.
class BatchWindowTest : public ::testing::Test {
 protected:
  // The single root is scratch/out with a trailing separator, added by appending an empty path.
  // The drop test expects a project's destination to be that folder plus the disc folder name.
  BatchWindowTest() { roots_.roots = {{scratch_.path() / "out" / "", 5 * kGigabyte}}; }

  // Replaces the IFO chooser with a lambda that returns chosen_, so AddButton never opens a real
  // file dialog. The lambda captures this, so the window must not outlive the fixture. The
  // unique_ptr destroys the window at the end of its scope without calling close().
  std::unique_ptr<BatchWindow> NewWindow() {
    auto window = std::make_unique<BatchWindow>(store_, roots_);
    window->SetIfoChooser([this](const QString&) { return chosen_; });
    return window;
  }

  // Upper-case VIDEO_TS/VIDEO_TS.IFO under scratch/discs/<name>. The name is what the tests expect
  // in column 3; for example, Disc("First") shows as "First".
  fs::path Disc(const std::string& name) {
    return Touch(scratch_.path() / "discs" / name / "VIDEO_TS" / "VIDEO_TS.IFO");
  }

  // chosen_ is set before the click because the chooser lambda reads it only when the click asks
  // for a file. The add, or its refusal, has finished by the time click() returns.
  void AddWithTheDialog(BatchWindow& window, const fs::path& ifo) {
    chosen_ = QString::fromStdString(ifo.string());
    Button(window, "AddButton")->click();
  }

  // Looks the button up by object name. A missing name gives null, so a renamed button crashes the
  // test rather than failing an expectation.
  static QPushButton* Button(const BatchWindow& window, const char* name) {
    return window.findChild<QPushButton*>(name);
  }

  // Texts of one column over the top-level rows in view order; the tests read column 2 as the
  // destination and column 3 as the disc name.
  static QStringList Column(const BatchWindow& window, int column) {
    QStringList texts;
    QTreeWidget* tree = window.ProjectView();
    for (int row = 0; row < tree->topLevelItemCount(); ++row) {
      texts << tree->topLevelItem(row)->text(column);
    }
    return texts;
  }

  // Substring match over every log row, so callers pass only the part of a message that matters.
  static bool Logged(const BatchWindow& window, const QString& text) {
    const BatchLogList* log = window.LogView();
    for (int row = 0; row < log->count(); ++row) {
      if (log->item(row)->text().contains(text)) {
        return true;
      }
    }
    return false;
  }

  testing::ScratchFolder scratch_;
  testing::FakeDriveRoots roots_;
  MemorySettingsStore store_;
  // The path the stubbed chooser hands back; it keeps its last value between clicks.
  QString chosen_;
};

// A fresh window over an empty store: Start is off because there is no project, Add is on, and
// Delete is off because no line is selected.
TEST_F(BatchWindowTest, StartsEmptyWithItsCaptionAndSize) {
  const auto window = NewWindow();
  EXPECT_EQ(window->objectName(), "MStartForm");
  EXPECT_EQ(window->windowTitle(), "Batch 2.0 for Tarvella");
  EXPECT_EQ(window->minimumSize(), QSize(800, 600));
  EXPECT_TRUE(Logged(*window, "Batch 2.0 for Tarvella loaded."));
  EXPECT_FALSE(window->StartButton()->isEnabled()) << "nothing to start";
  EXPECT_TRUE(Button(*window, "AddButton")->isEnabled());
  EXPECT_FALSE(Button(*window, "DeleteButton")->isEnabled());
}

// One project is added through the dialog and two by dropping the parent folder of a tree. The
// b/Third disc is made before a/Second and uses lower-case names, yet the list reads Second before
// Third, so the order of the dropped projects does not follow creation order, and lower-case
// VIDEO_TS is still found.
TEST_F(BatchWindowTest, AddsWithTheDialogAndByDroppingAFolderTree) {
  const auto window = NewWindow();
  AddWithTheDialog(*window, Disc("First"));
  Touch(scratch_.path() / "tree" / "b" / "Third" / "video_ts" / "video_ts.ifo");
  Touch(scratch_.path() / "tree" / "a" / "Second" / "VIDEO_TS" / "VIDEO_TS.IFO");

  QMimeData data;
  data.setUrls({QUrl::fromLocalFile(QString::fromStdString((scratch_.path() / "tree").string()))});
  // The drag-enter must be accepted, because Qt delivers a drop only after an accepted enter. Here
  // the drop is then sent directly.
  QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(window.get(), &enter);
  EXPECT_TRUE(enter.isAccepted());
  QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(window.get(), &drop);

  EXPECT_EQ(Column(*window, 3), QStringList({"First", "Second", "Third"}));
  const std::string out = (scratch_.path() / "out").string();
  // Row 1 is Second. Its destination is the root's out folder, a native separator and the disc
  // folder name, ending with a separator.
  EXPECT_EQ(Column(*window, 2).at(1).toStdString(),
            WithTrailingSeparator(out + kNativeSeparator + "Second"));
  // Row 2 is Third, the dropped lower-case disc; the log line names its source folder.
  EXPECT_TRUE(Logged(*window, "New project added. Source: " +
                                  QString::fromStdString(window->Projects().at(2).sourceFolder)));

  // The lower-case disc keeps its real IFO path for the main program.
  ProjectRecord record;
  // The record is stored under a key made from the project's number and must read back whole.
  ASSERT_TRUE(
      ReadProjectRecord(store_, ProjectRecordKey(window->Projects().at(2).number), record, true)
          .whole());
  EXPECT_EQ(record.openPath,
            (scratch_.path() / "tree" / "b" / "Third" / "video_ts" / "video_ts.ifo").string());
}

TEST_F(BatchWindowTest, TheListAndItsStatesOutliveTheWindow) {
  {
    const auto window = NewWindow();
    AddWithTheDialog(*window, Disc("One"));
    AddWithTheDialog(*window, Disc("Two"));
    AddWithTheDialog(*window, Disc("Three"));
    window->SetProjectState(0, ProjectState::Done);
    window->SetProjectState(1, ProjectState::Running);
    window->findChild<QCheckBox*>("ShowLog")->setChecked(true);
    // No close: the runner may die at any moment.
  }
  const auto window = NewWindow();
  ASSERT_EQ(window->Projects().size(), 3u);
  EXPECT_EQ(window->Projects().at(0).state, ProjectState::Done);
  EXPECT_EQ(window->Projects().at(1).state, ProjectState::Aborted) << "cut off while running";
  EXPECT_EQ(window->Projects().at(2).state, ProjectState::ToDo);
  EXPECT_FALSE(window->ProjectView()->topLevelItem(0)->icon(0).isNull());
  EXPECT_TRUE(window->ProjectView()->topLevelItem(2)->icon(0).isNull());
  EXPECT_TRUE(window->findChild<QCheckBox*>("ShowLog")->isChecked());
}

// Geometry and column widths are kept by close(). A column that was never resized comes back at
// 200.
TEST_F(BatchWindowTest, ItsPlaceAndColumnWidthsComeBack) {
  {
    const auto window = NewWindow();
    window->setGeometry(30, 40, 900, 700);
    window->ProjectView()->setColumnWidth(1, 321);
    window->close();
  }
  const auto window = NewWindow();
  EXPECT_EQ(window->size(), QSize(900, 700));
  EXPECT_EQ(window->ProjectView()->columnWidth(1), 321);
  EXPECT_EQ(window->ProjectView()->columnWidth(2), 200);
}

// Adding selects the new line, so all six line commands are on straight away, and clearing the
// selection turns them all off.
TEST_F(BatchWindowTest, CommandsFollowTheSelectionAndTheRun) {
  const auto window = NewWindow();
  AddWithTheDialog(*window, Disc("One"));
  AddWithTheDialog(*window, Disc("Two"));
  // Taken before the delete, to show afterwards that the deleted project's record key is still in
  // the store.
  const int firstNumber = window->Projects().at(0).number;
  const char* lineCommands[] = {"DeleteButton",   "DeleteAllButton",  "MoveUpButton",
                                "MoveDownButton", "SourcepathButton", "ResetDoneButton"};
  for (const char* name : lineCommands) {
    EXPECT_TRUE(Button(*window, name)->isEnabled()) << name << " with the added line selected";
  }
  window->ProjectView()->clearSelection();
  for (const char* name : lineCommands) {
    EXPECT_FALSE(Button(*window, name)->isEnabled()) << name << " without a selection";
  }

  // Both spies count emissions only; the test itself calls SetRunning to switch the window between
  // its idle and running states.
  QSignalSpy started(window.get(), &BatchWindow::startRequested);
  QSignalSpy stopped(window.get(), &BatchWindow::stopRequested);
  window->StartButton()->click();
  EXPECT_EQ(started.count(), 1);
  // A line is selected before the run starts, so Delete being off afterwards comes from the run
  // and not from an empty selection.
  window->SelectProject(0);
  window->SetRunning(true);
  EXPECT_EQ(window->StartButton()->text(), "Stop");
  EXPECT_FALSE(window->ProjectView()->isEnabled());
  EXPECT_FALSE(Button(*window, "AddButton")->isEnabled());
  EXPECT_FALSE(Button(*window, "DeleteButton")->isEnabled());
  // While running, the same button asks to stop and does not start again.
  window->StartButton()->click();
  EXPECT_EQ(stopped.count(), 1);
  window->SetRunning(false);
  EXPECT_EQ(window->StartButton()->text(), "Start");

  // Delete takes the line, names it in the log and leaves its record.
  const QString source = QString::fromStdString(window->Projects().at(0).sourceFolder);
  window->SelectProject(0);
  Button(*window, "DeleteButton")->click();
  EXPECT_TRUE(Logged(*window, "Project " + source + " was deleted by user."));
  EXPECT_EQ(window->Projects().size(), 1u);
  EXPECT_TRUE(store_.KeyExists(ProjectRecordKey(firstNumber)));
  // Deleting all lines leaves nothing to start, so Start turns off.
  Button(*window, "DeleteAllButton")->click();
  EXPECT_FALSE(window->StartButton()->isEnabled());
}

// The options dialog is modal, so click() blocks in its event loop. The zero timer queued
// beforehand runs inside that loop, finds the dialog as the active modal widget, ticks AddSE and
// accepts. An ASSERT inside the lambda only returns from the lambda, so the answered flag carries
// the outcome out.
TEST_F(BatchWindowTest, TheOptionsDialogEditsTheSelectedProjectsRecord) {
  const auto window = NewWindow();
  AddWithTheDialog(*window, Disc("One"));
  const int number = window->Projects().at(0).number;
  window->SelectProject(0);

  bool answered = false;
  QTimer::singleShot(0, [&] {
    auto* dialog = qobject_cast<OptionsDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    dialog->findChild<QCheckBox*>("AddSE")->setChecked(true);
    answered = true;
    dialog->accept();
  });
  Button(*window, "OptionsButton")->click();
  ASSERT_TRUE(answered);

  ProjectRecord record;
  ASSERT_TRUE(ReadProjectRecord(store_, ProjectRecordKey(number), record, true).whole());
  EXPECT_TRUE(record.options.AddSE);
}

// The window is shown so that the Escape key reaches the tree and clears the selection. With no
// line selected, the dialog edits the template record under TaskDefaultKey instead of a project's
// record.
TEST_F(BatchWindowTest, WithNoLineSelectedTheOptionsAreTheTemplates) {
  const auto window = NewWindow();
  window->show();
  AddWithTheDialog(*window, Disc("One"));
  QTest::keyClick(window->ProjectView(), Qt::Key_Escape);
  ASSERT_TRUE(window->ProjectView()->selectedItems().isEmpty());
  EXPECT_FALSE(Button(*window, "DeleteButton")->isEnabled());

  // Same modal handling as above; here the proof is the template record read back afterwards.
  QTimer::singleShot(0, [] {
    auto* dialog = qobject_cast<OptionsDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    dialog->findChild<QCheckBox*>("AddSE")->setChecked(true);
    dialog->accept();
  });
  Button(*window, "OptionsButton")->click();
  ProjectRecord record;
  ASSERT_TRUE(ReadProjectRecord(store_, TaskDefaultKey(), record, false).whole());
  EXPECT_TRUE(record.options.AddSE);
}

// A template with SetFolder 0 and a fixed LastOpenProjectPath gives every new project the same
// destination. The answerer is created before the adds, so the refusal box of the second add is
// answered and recorded rather than blocking the test.
TEST_F(BatchWindowTest, ASharedDestinationIsRefusedWithAMessage) {
  ProjectRecord fixed;
  fixed.options.SetFolder = 0;
  fixed.options.LastOpenProjectPath = (scratch_.path() / "same" / "").string();
  WriteProjectRecord(store_, TaskDefaultKey(), fixed);

  const auto window = NewWindow();
  testing::MessageBoxAnswerer answerer;
  AddWithTheDialog(*window, Disc("One"));
  AddWithTheDialog(*window, Disc("Two"));
  EXPECT_EQ(window->Projects().size(), 1u);
  EXPECT_TRUE(answerer.Saw("is already the destination of the project"));
  EXPECT_TRUE(Logged(*window, "is already the destination of the project"));
}

// The template holds the text "VobID" where TitleMode is read. No project is added, and the
// message box names the setting that failed.
TEST_F(BatchWindowTest, ADamagedTemplateAddsNothingAndSaysWhy) {
  WriteProjectRecord(store_, TaskDefaultKey(), ProjectRecord{});
  store_.OpenKey(TaskDefaultKey(), false)->WriteString("TitleMode", "VobID");

  const auto window = NewWindow();
  testing::MessageBoxAnswerer answerer;
  AddWithTheDialog(*window, Disc("One"));
  EXPECT_TRUE(window->Projects().empty());
  EXPECT_TRUE(answerer.Saw("TitleMode"));
}

}  // namespace
}  // namespace tarvella::gui

// SPDX-License-Identifier: GPL-2.0-or-later
// The main window driven as a user drives it: a disc opened through the
// source action and by a drop, a run from Start to its end against what the
// command line writes, Cancel in the middle, and the tray's Exit during a
// run.

#include "app/gui/main_window.h"

#include <gtest/gtest.h>

#include <QDropEvent>
#include <QListView>
#include <QMimeData>
#include <QTest>
#include <QThread>
#include <QUrl>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/cli/convert_command.h"
#include "disc/test_discs.h"
#include "gui/message_box_answerer.h"
#include "platform/memory_settings_store.h"
#include "support/config_folder.h"
#include "support/project_files.h"
#include "support/scratch_folder.h"

namespace tarvella::testing {
namespace {

namespace fs = std::filesystem;
using gui::MainWindow;

// The names of the files that differ between two projects, or are in one
// only.
std::vector<std::string> Differences(const std::map<std::string, std::string>& a,
                                     const std::map<std::string, std::string>& b) {
  std::vector<std::string> names;
  for (const auto& [name, bytes] : a) {
    const auto other = b.find(name);
    if (other == b.end() || other->second != bytes) {
      names.push_back(name);
    }
  }
  for (const auto& [name, bytes] : b) {
    if (!a.contains(name)) {
      names.push_back(name);
    }
  }
  return names;
}

// Settings both programs run with: the script names its files in one
// Windows folder, so both scripts are the same bytes.
constexpr const char* kWindowsFolder = "D:\\Ref\\";

// Does what a user does when the total bar shows a quarter of the run: the
// run waits at that point until `click` has run on the window's thread, as
// if the user's click had landed there.
QMetaObject::Connection AtAQuarterOfTheRun(MainWindow& window, std::function<void()> click) {
  auto clicked = std::make_shared<bool>(false);
  return QObject::connect(
      &window.host(), &gui::GuiHost::progressChanged,
      [&window, clicked, click = std::move(click)](int bar, qint64 position, qint64 maximum) {
        if (*clicked || bar != static_cast<int>(ProgressBar::Total) || position * 4 <= maximum) {
          return;
        }
        *clicked = true;
        if (QThread::currentThread() == window.thread()) {
          click();
        } else {
          QMetaObject::invokeMethod(&window, click, Qt::BlockingQueuedConnection);
        }
      });
}

class MainWindowTest : public ::testing::Test {
 protected:
  MainWindowTest() : window(std::make_unique<MemorySettingsStore>()) {
    window.show();
    window.engine().Settings().ScenaristProjectFolder = kWindowsFolder;
  }

  // Opens the test disc and sends the project into the scratch folder,
  // through the Source... and Destination... actions.
  void OpenDisc(const std::string& name = "pal_4x3") {
    fs::create_directories(scratch.path() / "gui");
    fs::create_directories(scratch.path() / "cli");
    window.SetSourceChooser(
        [&] { return QString::fromStdString((TestDiscFolder(name) / "VIDEO_TS.IFO").string()); });
    window.SetDestinationChooser(
        [&] { return QString::fromStdString((scratch.path() / "gui" / "project").string()); });
    window.SourceAction()->trigger();
    ASSERT_TRUE(window.StartAction()->isEnabled());
    window.DestinationAction()->trigger();
  }

  ConfigFolder config;
  RuntimeFolder runtime;
  ScratchFolder scratch;
  MainWindow window;
  MessageBoxAnswerer answerer;
};

TEST_F(MainWindowTest, ShowsTheProgramsIconDrawnFromItsSvg) {
  EXPECT_FALSE(window.windowIcon().pixmap(48, 48).isNull());
}

TEST_F(MainWindowTest, StartWaitsForADiscFromTheSourceOrADrop) {
  EXPECT_FALSE(window.StartAction()->isEnabled());
  // No disc here: a message, and nothing opened.
  EXPECT_FALSE(window.OpenSource(scratch.path()));
  EXPECT_TRUE(answerer.Saw("No DVD-Video folder here"));
  EXPECT_FALSE(window.StartAction()->isEnabled());

  // A disc's folder dropped on the window opens its VIDEO_TS.IFO.
  QMimeData data;
  data.setUrls({QUrl::fromLocalFile(
      QString::fromStdString(TestDiscFolder("ntsc_16x9").parent_path().string()))});
  QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&window, &enter);
  EXPECT_TRUE(enter.isAccepted());
  QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&window, &drop);
  EXPECT_TRUE(window.StartAction()->isEnabled());
  EXPECT_EQ(window.engine().IfoFile().filename(), "VIDEO_TS.IFO");
  EXPECT_EQ(window.engine().IfoFile().parent_path(), TestDiscFolder("ntsc_16x9"));
}

TEST_F(MainWindowTest, ARunFillsBothBarsAndWritesWhatTheCommandLineWrites) {
  OpenDisc();
  std::map<int, std::pair<qint64, qint64>> lastPosition;
  QObject::connect(&window.host(), &gui::GuiHost::progressChanged, &window,
                   [&](int bar, qint64 position, qint64 maximum) {
                     lastPosition[bar] = {position, maximum};
                   });
  window.StartButtonClick();

  EXPECT_FALSE(window.Processing());
  // The disc stays open for the next run.
  EXPECT_TRUE(window.StartAction()->isEnabled());
  EXPECT_TRUE(answerer.Saw("All operations were completed successfully!"));
  const auto total = lastPosition[static_cast<int>(ProgressBar::Total)];
  EXPECT_GT(total.second, 0);
  EXPECT_EQ(total.first, total.second);
  const auto current = lastPosition[static_cast<int>(ProgressBar::Current)];
  EXPECT_EQ(current.first, current.second);
  const auto& lines = window.engine().Log().Lines();
  ASSERT_FALSE(lines.empty());
  EXPECT_TRUE(lines.back().caption.ends_with("All operations were completed successfully!"));
  // The log window shows every line at its pace.
  QTest::qWait(gui::LogWindow::kLinePaceMs * 2);
  EXPECT_EQ(window.Log().list()->model()->rowCount(), static_cast<int>(lines.size()));

  std::ostringstream out;
  std::ostringstream err;
  const fs::path cliProject = scratch.path() / "cli" / "project";
  ASSERT_EQ(RunConvert({.source = TestDiscFolder("pal_4x3"),
                        .destination = cliProject,
                        .settings = {std::string("ScenaristProjectFolder=") + kWindowsFolder}},
                       out, err),
            0)
      << err.str();
  const auto gui = ProjectFiles(scratch.path() / "gui" / "project");
  EXPECT_GT(gui.size(), 10u);
  EXPECT_EQ(Differences(gui, ProjectFiles(cliProject)), std::vector<std::string>{});
}

TEST_F(MainWindowTest, AutoExitClosesTheProgramAfterAGoodRunOnly) {
  OpenDisc();
  window.engine().Settings().AutoExit = true;
  const auto connection = AtAQuarterOfTheRun(window, [this] { window.StopButtonClick(); });
  window.StartButtonClick();
  EXPECT_TRUE(window.isVisible());  // cancelled: the window stays
  QObject::disconnect(connection);
  window.StartButtonClick();
  EXPECT_FALSE(window.isVisible());
}

TEST_F(MainWindowTest, CancelInTheMiddleTakesTheAbortPath) {
  OpenDisc();
  bool asked = false;
  AtAQuarterOfTheRun(window, [&] {
    asked = true;
    window.StopButtonClick();
  });
  window.StartButtonClick();

  EXPECT_TRUE(asked);
  EXPECT_TRUE(answerer.Saw("Do you want to abort process ?"));
  EXPECT_TRUE(answerer.Saw("Process is aborted!"));
  EXPECT_TRUE(window.engine().Aborted());
  const auto& lines = window.engine().Log().Lines();
  EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const LogLine& line) {
    return line.caption.ends_with("Current operation was aborted by the user.");
  }));
  EXPECT_FALSE(fs::exists(scratch.path() / "gui" / "project" / "project.scp"));
}

TEST_F(MainWindowTest, TrayExitDuringARunAsksAndDoesNotClose) {
  OpenDisc();
  bool exited = false;
  AtAQuarterOfTheRun(window, [&] {
    exited = true;
    window.TrayExit();
    EXPECT_TRUE(window.isVisible());
    window.close();  // refused while the run goes on
    EXPECT_TRUE(window.isVisible());
  });
  answerer.SetPolicy([](const QString& text) {
    return text.startsWith("Do you want to abort process ?") ? QMessageBox::Cancel
                                                             : QMessageBox::NoButton;
  });
  window.StartButtonClick();

  EXPECT_TRUE(exited);
  EXPECT_TRUE(answerer.Saw("Do you want to abort process ?"));
  EXPECT_TRUE(answerer.Saw("You have to cancel the processing first!"));
  EXPECT_FALSE(window.engine().Aborted());
  EXPECT_TRUE(answerer.Saw("All operations were completed successfully!"));
  EXPECT_TRUE(window.isVisible());
}

// The log window keeps below the main window while it follows it, and both
// come back where they were when the program starts again.
TEST(MainWindowGeometryTest, LogFollowsAndBothWindowsComeBackWhereTheyWere) {
  ConfigFolder config;
  MessageBoxAnswerer answerer;
  QRect logPlace;
  {
    MainWindow window;  // the user's store, in the scratch configuration folder
    window.show();
    ASSERT_TRUE(window.Log().isVisible());
    window.move(200, 150);
    QApplication::processEvents();
    EXPECT_EQ(window.Log().frameGeometry().topLeft(),
              QPoint(window.frameGeometry().left(), window.frameGeometry().bottom() + 1));
    logPlace = window.Log().geometry();
    window.close();
  }
  MainWindow again;
  again.show();
  QApplication::processEvents();
  EXPECT_EQ(again.pos(), QPoint(200, 150));
  EXPECT_EQ(again.Log().geometry(), logPlace);
}

// Closing the log window unticks its action, and that is remembered.
TEST(MainWindowGeometryTest, ClosingTheLogWindowIsRemembered) {
  ConfigFolder config;
  {
    MainWindow window;
    window.show();
    window.Log().CloseLog();  // File > Close of the log window
    EXPECT_FALSE(window.LogWindowAction()->isChecked());
    window.close();
  }
  MainWindow again;
  again.show();
  EXPECT_FALSE(again.LogWindowAction()->isChecked());
  EXPECT_FALSE(again.Log().isVisible());
  again.LogWindowAction()->trigger();
  EXPECT_TRUE(again.Log().isVisible());
}

}  // namespace
}  // namespace tarvella::testing

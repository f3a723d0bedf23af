// SPDX-License-Identifier: GPL-2.0-or-later
// The log window shows the engine's lines as they arrive, and its commands
// (reached through their shortcuts) change the engine's log, the clipboard
// and the files the way the user asked; it follows the main window only
// while it sits right below it.

#include "app/gui/log_window.h"

#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QAction>
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QItemSelectionModel>
#include <QListView>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "app/gui/gui_host.h"
#include "app/gui/log_colours.h"
#include "app/gui/log_docking.h"

// Captions in failure messages as text, not as UTF-16 code units.
inline void PrintTo(const QString& text, std::ostream* out) {
  *out << '"' << text.toStdString() << '"';
}

namespace tarvella::gui {
namespace {

// The clock every logged line reads, so that each caption carries "12:34:56" and the expected
// strings never depend on when the test runs.
constexpr TimeOfDay kNow{12, 34, 56};

// One call to the window's message presenter, recorded so that a test checks the icon, caption and
// text instead of a modal box waiting for a click.
struct Message {
  QMessageBox::Icon icon;
  QString caption;
  QString text;
};

// A shown, active log window on the engine's log, as the main window wires
// it: the host's line signal to the window. Dialogs answer from the test.
class LogWindowTest : public ::testing::Test {
 protected:
  // The window is shown and made active before any test body runs, so that the shortcuts the tests
  // press with QTest::keyClick reach its list.
  LogWindowTest() {
    // Every line shows at the next event pass.
    window.SetLinePace(0);
    // Without this connection the host's new lines never reach the list, and every caption check
    // would see an empty model.
    QObject::connect(&host, &GuiHost::linesShown, &window, &LogWindow::ShowNewLines);
    window.SetMessagePresenter(
        [this](QMessageBox::Icon icon, const QString& caption, const QString& text) {
          messages.push_back({icon, caption, text});
        });
    // Both file choosers hand back whatever the test put in chosenFile; an empty string is what
    // the cancelled cases below give them, and those expect no message.
    window.SetSaveFileChooser([this](QWidget*) { return chosenFile; });
    window.SetOpenFileChooser([this](QWidget*) { return chosenFile; });
    window.show();
    window.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
  }

  // Every helper reads rows through the list view's own model, so the checks see what the view
  // shows rather than the log's lines.
  QAbstractItemModel& Rows() const { return *window.list()->model(); }

  QStringList Captions() const {
    QStringList captions;
    for (int row = 0; row < Rows().rowCount(); ++row) {
      captions << Rows().index(row, 0).data().toString();
    }
    return captions;
  }

  // Row numbers come out in ascending order whatever order they were selected in; Select({2, 0})
  // reads back as {0, 2}.
  std::vector<int> SelectedRows() const {
    std::vector<int> rows;
    for (int row = 0; row < Rows().rowCount(); ++row) {
      if (window.list()->selectionModel()->isSelected(Rows().index(row, 0))) {
        rows.push_back(row);
      }
    }
    return rows;
  }

  // The selection is cleared first, so that the newest line the window selected by itself does not
  // stay selected beside the requested rows.
  void Select(const std::vector<int>& rows) {
    QItemSelectionModel* selection = window.list()->selectionModel();
    selection->clearSelection();
    for (const int row : rows) {
      selection->select(Rows().index(row, 0), QItemSelectionModel::Select);
    }
  }

  // Actions are reached by their object names, the same objects the window's menus and shortcuts
  // trigger.
  void Trigger(const char* actionName) {
    window.findChild<QAction*>(QString::fromLatin1(actionName))->trigger();
  }

  // Three lines, one of each category, and the window has had its events.
  void LogThreeLines() {
    // Two coloured lines and one plain line without a colour; with a pace of zero, processEvents
    // is enough for all three to show.
    log.LogMessage(LogCategory::Info, "Reading IFO", colours::kDarkBlue);
    log.LogMessage(LogCategory::Warning, "Missing file", colours::kRed);
    log.LogMessage(LogCategory::Plain, "plain");
    QCoreApplication::processEvents();
  }

  // Declaration order is construction order: the log needs the host and the window needs the log,
  // so these three must stay in this order.
  GuiHost host;
  LogModel log{host, LogContext{{}, {}, {}, [] { return kNow; }}};
  LogWindow window{log};
  std::vector<Message> messages;
  QString chosenFile;
  // Removed with its files when the test ends, so the saved logs do not outlive the test.
  QTemporaryDir folder;
};

// Captions are two spaces, the time, three spaces, then the text; a plain line shows in black with
// no icon, while the info and warning icons are distinct images.
TEST_F(LogWindowTest, LinesShowInOrderWithTheirColoursAndIcons) {
  LogThreeLines();
  EXPECT_EQ(Captions(), QStringList({"  12:34:56   Reading IFO", "  12:34:56   Missing file",
                                     "  12:34:56   plain"}));
  const std::vector<QColor> colours = {QColor(0, 0, 100), QColor(255, 0, 0), QColor(0, 0, 0)};
  for (int row = 0; row < 3; ++row) {
    EXPECT_EQ(Rows().index(row, 0).data(Qt::ForegroundRole).value<QColor>(), colours[row]) << row;
  }
  const QIcon info = Rows().index(0, 0).data(Qt::DecorationRole).value<QIcon>();
  const QIcon warning = Rows().index(1, 0).data(Qt::DecorationRole).value<QIcon>();
  EXPECT_FALSE(info.isNull());
  EXPECT_FALSE(warning.isNull());
  EXPECT_NE(info.cacheKey(), warning.cacheKey());
  EXPECT_FALSE(Rows().index(2, 0).data(Qt::DecorationRole).isValid());
}

// After three lines only row 2, the newest, is selected; the test adds row 0 by hand before a
// fourth line arrives.
TEST_F(LogWindowTest, TheNewestLineIsSelectedAndCurrentWhileTheUsersSelectionStays) {
  LogThreeLines();
  EXPECT_EQ(SelectedRows(), std::vector<int>({2}));
  window.list()->selectionModel()->select(Rows().index(0, 0), QItemSelectionModel::Select);
  log.LogMessage(LogCategory::Info, "next");
  QCoreApplication::processEvents();
  // Only the line that was newest makes way for the new one.
  EXPECT_EQ(SelectedRows(), std::vector<int>({0, 3}));
  EXPECT_EQ(window.list()->currentIndex().row(), 3);
}

// A saved line is its category letter (I, W or N) followed by its caption and a CRLF. Only these
// come back on open, so the warning row logged in red reads back in black.
TEST_F(LogWindowTest, SaveAsThenOpenBringsBackCategoriesAndCaptions) {
  LogThreeLines();
  chosenFile = folder.filePath("Tarvella.log");
  Trigger("saveAsAction");
  QFile saved(chosenFile);
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
  EXPECT_EQ(
      saved.readAll().toStdString(),
      "I   12:34:56   Reading IFO\r\nW   12:34:56   Missing file\r\nN   12:34:56   plain\r\n");

  Trigger("newAction");
  EXPECT_TRUE(Captions().isEmpty());
  Trigger("openAction");
  EXPECT_EQ(Captions(), QStringList({"  12:34:56   Reading IFO", "  12:34:56   Missing file",
                                     "  12:34:56   plain"}));
  ASSERT_EQ(log.Lines().size(), 3u);
  EXPECT_EQ(log.Lines()[0].category, LogCategory::Info);
  EXPECT_EQ(log.Lines()[1].category, LogCategory::Warning);
  EXPECT_EQ(log.Lines()[2].category, LogCategory::Plain);
  EXPECT_EQ(Rows().index(1, 0).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::black));
  EXPECT_EQ(SelectedRows(), std::vector<int>({2}));
  EXPECT_TRUE(messages.empty());
}

TEST_F(LogWindowTest, ADeleteWhileALogIsReadBackLeavesItWhole) {
  LogThreeLines();
  chosenFile = folder.filePath("Tarvella.log");
  Trigger("saveAsAction");
  // The log lets the window handle its events while it reads the file back;
  // the user presses Del then.
  QTimer::singleShot(0, &window, [this] {
    QTest::keyClick(window.list(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(window.list(), Qt::Key_Delete);
  });
  std::this_thread::sleep_for(GuiHost::kPumpInterval);  // the next line pumps
  Trigger("openAction");
  EXPECT_EQ(Captions(), QStringList({"  12:34:56   Reading IFO", "  12:34:56   Missing file",
                                     "  12:34:56   plain"}));
  EXPECT_EQ(log.Lines().size(), 3u);
}

// selected holds the rows chosen before the key, remaining the captions left afterwards, and
// clipboard the text expected; "untouched" means the key did not write the clipboard.
struct ShortcutCase {
  const char* name;
  QKeyCombination key;
  std::vector<int> selected;
  QStringList remaining;
  QString clipboard;
};

// Copy takes the selected lines in list order: selecting {2, 0} still gives the info line before
// the plain one. Cut removes the lines it copied, and Delete removes them without writing the
// clipboard.
TEST_F(LogWindowTest, EditShortcutsReachTheLogAndTheClipboard) {
  const QString kInfo = "  12:34:56   Reading IFO";
  const QString kWarning = "  12:34:56   Missing file";
  const QString kPlain = "  12:34:56   plain";
  const QString kUntouched = "untouched";
  const std::vector<ShortcutCase> cases = {
      {"copy",
       Qt::CTRL | Qt::Key_C,
       {2, 0},
       {kInfo, kWarning, kPlain},
       "I " + kInfo + "\r\nN " + kPlain + "\r\n"},
      {"cut", Qt::CTRL | Qt::Key_X, {0, 2}, {kWarning}, "I " + kInfo + "\r\nN " + kPlain + "\r\n"},
      {"delete", QKeyCombination(Qt::Key_Delete), {1, 2}, {kInfo}, kUntouched},
      {"delete nothing",
       QKeyCombination(Qt::Key_Delete),
       {},
       {kInfo, kWarning, kPlain},
       kUntouched},
  };
  // Each case starts from a new log and a reset clipboard, so no case sees what the one before it
  // left.
  for (const ShortcutCase& test : cases) {
    SCOPED_TRACE(test.name);
    Trigger("newAction");
    LogThreeLines();
    Select(test.selected);
    QGuiApplication::clipboard()->setText(kUntouched);
    QTest::keyClick(window.list(), test.key.key(), test.key.keyboardModifiers());
    EXPECT_EQ(Captions(), test.remaining);
    EXPECT_EQ(log.Lines().size(), static_cast<std::size_t>(test.remaining.size()));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), test.clipboard);
  }
}

// Ctrl+A replaces the single selected row with every row, and the copy that follows writes all
// three lines.
TEST_F(LogWindowTest, SelectAllThenCopyTakesEveryLine) {
  LogThreeLines();
  Select({1});
  QTest::keyClick(window.list(), Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(SelectedRows(), std::vector<int>({0, 1, 2}));
  QTest::keyClick(window.list(), Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(
      QGuiApplication::clipboard()->text(),
      "I   12:34:56   Reading IFO\r\nW   12:34:56   Missing file\r\nN   12:34:56   plain\r\n");
}

// Twelve lines with three of them selected give the two counts in one information message.
TEST_F(LogWindowTest, CountShowsDisplayedAndSelectedLines) {
  for (int line = 0; line < 12; ++line) {
    log.LogMessage(LogCategory::Info, "line");
  }
  QCoreApplication::processEvents();  // the lines show at the next event pass
  Select({1, 5, 7});
  Trigger("countAction");
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].icon, QMessageBox::Information);
  EXPECT_EQ(messages[0].caption, "Corvane");
  EXPECT_EQ(messages[0].text, "12 Messages Displayed\n3 Messages Selected");
}

// reported means a critical message is expected whose text names the chosen file.
struct FileErrorCase {
  const char* name;
  const char* action;
  QString file;
  bool reported;
};

// The selection is set once, so each case also shows that a failed or cancelled file action keeps
// the rows and the selection unchanged.
TEST_F(LogWindowTest, AFileThatFailsLeavesTheListAsItWasWithAMessage) {
  const std::vector<FileErrorCase> cases = {
      {"open a missing file", "openAction", folder.filePath("missing.log"), true},
      {"save into a missing folder", "saveAsAction", folder.filePath("missing/Tarvella.log"), true},
      {"open cancelled", "openAction", QString(), false},
      {"save cancelled", "saveAsAction", QString(), false},
  };
  LogThreeLines();
  Select({0, 1});
  const QStringList captions = Captions();
  for (const FileErrorCase& test : cases) {
    SCOPED_TRACE(test.name);
    messages.clear();
    chosenFile = test.file;
    Trigger(test.action);
    EXPECT_EQ(Captions(), captions);
    EXPECT_EQ(SelectedRows(), std::vector<int>({0, 1}));
    ASSERT_EQ(messages.size(), test.reported ? 1u : 0u);
    if (test.reported) {
      EXPECT_EQ(messages[0].icon, QMessageBox::Critical);
      EXPECT_TRUE(messages[0].text.contains(test.file)) << messages[0].text.toStdString();
    }
  }
}

// A close by the program emits nothing; only the window's Close action counts as the user's, emits
// closedByUser and hides the window.
TEST_F(LogWindowTest, ClosedByUserOnlyWhenTheUserClosesIt) {
  QSignalSpy closed(&window, &LogWindow::closedByUser);
  window.close();  // the program, quitting
  EXPECT_EQ(closed.count(), 0);
  window.show();
  Trigger("closeAction");
  EXPECT_EQ(closed.count(), 1);
  EXPECT_FALSE(window.isVisible());
}

// All 100,000 lines are handled in one event pass, and the newest ends up current and scrolled
// into the viewport.
TEST_F(LogWindowTest, AHundredThousandLinesArriveQuickly) {
  constexpr int kLines = 100'000;
  const auto start = std::chrono::steady_clock::now();
  for (int line = 0; line < kLines; ++line) {
    log.LogMessage(LogCategory::Info, "Demuxing VOB file");
  }
  QCoreApplication::processEvents();
  const auto elapsed = std::chrono::steady_clock::now() - start;
  // A guard against work per line that grows with the list, not a target.
  EXPECT_LT(elapsed, std::chrono::seconds(10));
  EXPECT_EQ(Rows().rowCount(), kLines);
  const QModelIndex newest = Rows().index(kLines - 1, 0);
  EXPECT_EQ(window.list()->currentIndex(), newest);
  EXPECT_TRUE(window.list()->viewport()->rect().intersects(window.list()->visualRect(newest)));
}

// Docking needs the log's top strictly within twenty pixels of top plus height (350): 331 and 369
// dock, while 330 and 370, each exactly twenty away, do not.
TEST(LogDockingTest, FollowsWhenItsTopIsWithinTwentyPixelsOfTheMainWindowsBottom) {
  const QRect main(100, 50, 400, 300);  // bottom edge at y 350
  const struct {
    int top;
    bool docked;
  } cases[] = {{350, true}, {369, true}, {331, true}, {370, false}, {330, false}, {500, false}};
  for (const auto& test : cases) {
    EXPECT_EQ(IsDockedBelow(QRect(QPoint(100, test.top), QSize(400, 200)), main), test.docked)
        << test.top;
  }
  EXPECT_EQ(PositionBelow(main), QPoint(100, 350));
}

// The bottom is taken as top plus height, the same edge PositionBelow uses. The move events arrive
// asynchronously, so QTRY_VERIFY waits for following to change; 45 pixels below stops following,
// while 12 below with a 30-pixel sideways shift starts it again.
TEST_F(LogWindowTest, MovingTheWindowDecidesWhetherItFollows) {
  QWidget main;
  main.setGeometry(100, 50, 400, 300);
  main.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
  const int bottom = main.frameGeometry().top() + main.frameGeometry().height();
  window.FollowBelow(&main);
  EXPECT_TRUE(window.following());

  window.move(main.frameGeometry().left(), bottom + 45);
  QTRY_VERIFY(!window.following());
  window.move(main.frameGeometry().left() + 30, bottom + 12);
  QTRY_VERIFY(window.following());

  // PlaceBelow puts the frame exactly at PositionBelow and leaves following switched on.
  window.PlaceBelow(main.frameGeometry());
  QCoreApplication::processEvents();
  EXPECT_TRUE(window.following());
  EXPECT_EQ(window.frameGeometry().topLeft(), PositionBelow(main.frameGeometry()));
}

// On white every line colour stays as it is. On the dark background each one is lightened to at
// least 170, and coloured ones keep their hue; black, with no saturation, has no hue to keep.
TEST(LogColoursTest, LinesStayReadableOnADarkPalette) {
  const Colour line_colours[] = {colours::kBlack, colours::kDarkBlue, colours::kGreen,
                                 colours::kRed,   colours::kBlue,     colours::kNavy};
  const QColor white(Qt::white);
  const QColor dark(0x20, 0x20, 0x20);
  for (const Colour colour : line_colours) {
    const QColor line = QColorOf(colour);
    EXPECT_EQ(ReadableOn(line, white), line) << std::hex << colour;
    const QColor shown = ReadableOn(line, dark);
    EXPECT_GE(shown.lightness(), 170) << std::hex << colour;
    if (line.hslSaturation() > 0) {
      EXPECT_EQ(shown.hslHue(), line.hslHue()) << std::hex << colour;
    }
  }
  // Colour values keep red in their low byte and blue in their high byte, so 0x0000FF is red and
  // 0x640000 is blue 100.
  EXPECT_EQ(QColorOf(0x0000FF), QColor(255, 0, 0));
  EXPECT_EQ(QColorOf(0x640000), QColor(0, 0, 100));
}

}  // namespace
}  // namespace tarvella::gui

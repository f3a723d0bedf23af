// SPDX-License-Identifier: GPL-2.0-or-later
// Takes the README's pictures of the desktop program: the main window idle
// and during a run, the log window, and each page of the options dialog;
// and the batch runner's window with the test discs in its list.
// scripts/screenshots.sh runs it under Xvfb.
//
// Usage: tarvella_screenshots OUTPUT_FOLDER TEST_DISCS_FOLDER

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QMessageBox>
#include <QPalette>
#include <QPixmap>
#include <QScreen>
#include <QThread>
#include <QTimer>
#include <cstdio>
#include <filesystem>
#include <memory>

#include "app/gui/main_window.h"
#include "batch/batch_keys.h"
#include "batch/gui/batch_execution.h"
#include "batch/gui/batch_window.h"
#include "batch/project_list_storage.h"
#include "batch/project_record.h"
#include "platform/drive_roots.h"
#include "platform/memory_settings_store.h"
#include "platform/user_settings_store.h"

namespace {

namespace fs = std::filesystem;

void Save(QWidget& widget, const QString& folder, const QString& name) {
  QApplication::processEvents();
  const QString file = QDir(folder).filePath(name + ".png");
  if (!widget.grab().save(file)) {
    std::fprintf(stderr, "tarvella_screenshots: cannot write %s\n", qPrintable(file));
  }
}

// Clicks OK in every message box, as the user would, so the run goes on.
void AnswerMessageBoxes(QTimer& timer) {
  QObject::connect(&timer, &QTimer::timeout, [] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      box->accept();
    }
  });
  timer.start(20);
}

// A dark palette as dark desktop themes give it.
QPalette DarkPalette() {
  QPalette palette;
  const QColor window(0x2d, 0x2d, 0x30);
  const QColor base(0x1e, 0x1e, 0x1e);
  const QColor text(0xe6, 0xe6, 0xe6);
  palette.setColor(QPalette::Window, window);
  palette.setColor(QPalette::WindowText, text);
  palette.setColor(QPalette::Base, base);
  palette.setColor(QPalette::AlternateBase, window);
  palette.setColor(QPalette::Text, text);
  palette.setColor(QPalette::Button, window);
  palette.setColor(QPalette::ButtonText, text);
  palette.setColor(QPalette::Highlight, QColor(0x26, 0x4f, 0x78));
  palette.setColor(QPalette::HighlightedText, Qt::white);
  return palette;
}

// The batch runner with every test disc in its list, one of them done.
void SaveBatchWindow(const fs::path& discs, const QString& output) {
  tarvella::MemorySettingsStore store;
  const tarvella::SystemDriveRoots roots;
  tarvella::gui::BatchWindow batch(store, roots);
  batch.move(40, 40);
  batch.show();
  batch.findChild<QCheckBox*>("ShowLog")->setChecked(true);
  batch.AddDropped({discs});
  if (!batch.Projects().empty()) {
    batch.SetProjectState(0, tarvella::ProjectState::Done);
    batch.SelectProject(batch.Projects().size() > 1 ? 1 : 0);
  }
  Save(batch, output, "batch-window");
}

// The batch runner during a run of three test discs, each processed by the
// real Tarvella3 beside this program; the picture is taken while the
// second one runs.
void SaveBatchWindowRunning(const fs::path& discs, const fs::path& scratch, const QString& output) {
  const auto store = tarvella::MakeUserSettingsStore();
  tarvella::StoredProjectList list;
  list.showLog = true;
  fs::create_directories(scratch / "Batch");
  for (const char* disc : {"pal_4x3", "ntsc_16x9", "audio_formats"}) {
    const std::string destination = (scratch / "Batch" / disc).string() + "/";
    const std::size_t index =
        list.projects.Add((discs / disc / "VIDEO_TS").string() + "/", destination);
    tarvella::ProjectRecord record;
    record.options.ApplyDefaults();
    record.options.SetFolder = 0;
    record.options.LastOpenProjectPath = destination;
    record.openPath = (discs / disc / "VIDEO_TS" / "VIDEO_TS.IFO").string();
    tarvella::WriteProjectRecord(*store, tarvella::ProjectRecordKey(list.projects.at(index).number),
                                 record);
  }
  tarvella::SaveProjectList(*store, list);
  const tarvella::SystemDriveRoots roots;
  tarvella::gui::BatchWindow batch(*store, roots);
  batch.move(40, 40);
  batch.show();
  auto* execution = new tarvella::gui::BatchExecution(batch, {});
  // The main program waits a second before it starts its run.
  bool shot = false;
  QElapsedTimer secondRunning;
  QTimer watch;
  QObject::connect(&watch, &QTimer::timeout, [&] {
    if (shot || batch.Projects().at(1).state != tarvella::ProjectState::Running) {
      return;
    }
    if (!secondRunning.isValid()) {
      secondRunning.start();
    } else if (secondRunning.elapsed() > 1100) {
      shot = true;
      Save(batch, output, "batch-window-running");
    }
  });
  watch.start(10);
  QTimer answer;
  AnswerMessageBoxes(answer);
  QEventLoop done;
  QObject::connect(execution, &tarvella::gui::BatchExecution::finished, &done, &QEventLoop::quit);
  emit batch.startRequested();
  done.exec();
}

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  if (argc != 3) {
    std::fprintf(stderr, "Usage: tarvella_screenshots OUTPUT_FOLDER TEST_DISCS_FOLDER\n");
    return 2;
  }
  const QString output = QString::fromLocal8Bit(argv[1]);
  const fs::path discs = argv[2];
  const fs::path scratch = fs::temp_directory_path() / "tarvella-screenshots";
  fs::remove_all(scratch);
  fs::create_directories(scratch);
  ::setenv("TARVELLA_CONFIG_DIR", (scratch / "config").c_str(), 1);
  ::setenv("XDG_RUNTIME_DIR", (scratch / "runtime").c_str(), 1);
  fs::create_directories(scratch / "runtime");

  tarvella::gui::MainWindow window(std::make_unique<tarvella::MemorySettingsStore>());
  window.move(40, 40);
  // The log shows each line at once, so the pictures hold the last ones.
  window.Log().SetLinePace(0);
  window.show();
  window.OpenSource(discs / "pal_4x3" / "VIDEO_TS");
  window.SetDestination(QString::fromStdString((scratch / "Movie").string()));
  Save(window, output, "main-window-idle");

  tarvella::gui::OptionsDialog& options = window.Options();
  options.show();
  for (int page = 0; page < 6; ++page) {
    options.pages()->setCurrentIndex(page);
    Save(options, output, QString("options-page-%1").arg(page + 1));
  }
  options.reject();

  // Taken on the window's thread while the run waits at 40 %: a short run
  // would otherwise be far beyond that when the window gets to it.
  bool runShot = false;
  QObject::connect(&window.host(), &tarvella::gui::GuiHost::progressChanged,
                   [&](int bar, qint64 position, qint64 maximum) {
                     if (runShot || bar != 1 || maximum <= 0 || position * 5 <= maximum * 2) {
                       return;
                     }
                     runShot = true;
                     QMetaObject::invokeMethod(
                         &window, [&] { Save(window, output, "main-window-running"); },
                         QThread::currentThread() == window.thread()
                             ? Qt::DirectConnection
                             : Qt::BlockingQueuedConnection);
                   });
  QTimer answer;
  AnswerMessageBoxes(answer);
  window.StartButtonClick();
  Save(window.Log(), output, "log-window");

  SaveBatchWindow(discs, output);
  SaveBatchWindowRunning(discs, scratch, output);

  // The same windows on a dark desktop.
  QApplication::setStyle("Fusion");
  QApplication::setPalette(DarkPalette());
  Save(window, output, "main-window-dark");
  Save(window.Log(), output, "log-window-dark");
  fs::remove_all(scratch);
  return runShot ? 0 : 1;
}

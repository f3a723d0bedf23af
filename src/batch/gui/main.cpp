// SPDX-License-Identifier: GPL-2.0-or-later
#include <QApplication>
#include <QLockFile>
#include <QMessageBox>
#include <QTimer>
#include <cstdio>
#include <iostream>
#include <span>

#include "app/gui/program_arguments.h"

#include "batch/gui/batch_execution.h"
#include "batch/gui/batch_window.h"
#include "batch/gui/runner_lock.h"
#include "platform/drive_roots.h"
#include "platform/user_settings_store.h"

namespace {

constexpr tarvella::gui::ProgramUsage kUsage{
    "tarvella-batch",
    "Usage: tarvella-batch [--start]\n"
    "Keeps a list of DVD-Video discs, each with its own destination and options, and\n"
    "has Tarvella3 turn them into authoring projects one after another.\n"
    "\n"
    "Options:\n"
    "  --start           Start the batch as soon as the window is up\n"
    "  -h, --help        Print this help message and exit\n"
    "  --version         Print the version and exit\n"
    "\n"
    "Qt's own options (-platform, -style, -display ...) are taken as well.\n"};

}  // namespace

// tarvella-batch [--start]: the list of projects Tarvella3 processes one after
// another, kept in the same settings store as Tarvella3's own. One runner
// at a time: two would each store their own list over the other's.
int main(int argc, char** argv) {
  if (const auto status =
          tarvella::gui::AnswerHelpOrVersion(std::span(argv, argc), kUsage, std::cout)) {
    return *status;
  }
  QApplication application(argc, argv);
  QApplication::setApplicationName("Batch");
  QApplication::setDesktopFileName("tarvella-batch");
  QLockFile running(tarvella::gui::RunnerLockFile());
  if (!running.tryLock(100)) {
    std::fputs("tarvella-batch: Batch 2.0 for Tarvella is already running.\n", stderr);
    QMessageBox::information(nullptr, tarvella::gui::BatchWindow::kTitle,
                             "Batch 2.0 for Tarvella is already running.");
    return 1;
  }
  const auto store = tarvella::MakeUserSettingsStore();
  const tarvella::SystemDriveRoots roots;
  tarvella::gui::BatchWindow window(*store, roots);
  tarvella::gui::BatchExecution::Options options;
  // How long a main program may say nothing before it is taken for hung.
  if (const QByteArray seconds = qgetenv("TARVELLA_BATCH_SILENCE_SECONDS"); !seconds.isEmpty()) {
    bool number = false;
    const int value = seconds.toInt(&number);
    if (number && value > 0) {
      options.silenceLimit = std::chrono::seconds(value);
    }
  }
  new tarvella::gui::BatchExecution(window, options);
  window.show();
  // --start: the batch starts at once, as if Start had been pressed.
  if (QApplication::arguments().contains("--start")) {
    QTimer::singleShot(0, &window, [&window] { emit window.startRequested(); });
  }
  return QApplication::exec();
}

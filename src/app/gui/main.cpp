// SPDX-License-Identifier: GPL-2.0-or-later
#include <QApplication>
#include <QStringList>
#include <cstdio>
#include <iostream>
#include <span>

#include "app/batch_link/batch_channel.h"
#include "app/gui/batch_session.h"
#include "app/gui/main_window.h"
#include "app/gui/program_arguments.h"

namespace {

constexpr int kBatchConnectTimeoutMs = 10'000;

constexpr tarvella::gui::ProgramUsage kUsage{
    "Tarvella3",
    "Usage: Tarvella3 [SOURCE]\n"
    "  or:  Tarvella3 --batch NAME\n"
    "Turns a DVD-Video disc back into the material of an authoring project: elementary\n"
    "stream files, subtitle bitmaps and lists, and a Scenarist project script.\n"
    "\n"
    "Arguments:\n"
    "  SOURCE            A VIDEO_TS folder (or the folder that holds it, or an IFO file),\n"
    "                    a DVD image file (.iso), or a DVD drive's device (/dev/sr0),\n"
    "                    opened as if it had been dropped on the window\n"
    "\n"
    "Options:\n"
    "  --batch NAME      Run the project that the batch runner names over its connection\n"
    "                    NAME, report its end and close (tarvella-batch starts it so)\n"
    "  -h, --help        Print this help message and exit\n"
    "  --version         Print the version and exit\n"
    "\n"
    "Qt's own options (-platform, -style, -display ...) are taken as well.\n"};

}  // namespace

// Tarvella3 [SOURCE]: SOURCE (a VIDEO_TS folder, its parent or an IFO file)
// is opened once the window is shown, as if it had been dropped on it.
// Tarvella3 --batch NAME: started by the batch runner, whose connection is
// NAME; the runner says what to run.
int main(int argc, char** argv) {
  if (const auto status =
          tarvella::gui::AnswerHelpOrVersion(std::span(argv, argc), kUsage, std::cout)) {
    return *status;
  }
  QApplication application(argc, argv);
  QApplication::setApplicationName("Tarvella3");
  QApplication::setDesktopFileName("tarvella3");
  tarvella::gui::MainWindow window;
  window.show();
  const QStringList arguments = QApplication::arguments();
  if (arguments.size() > 2 && arguments.at(1) == "--batch") {
    tarvella::BatchChannel* channel =
        tarvella::BatchChannel::Connect(arguments.at(2), kBatchConnectTimeoutMs);
    if (channel == nullptr) {
      std::fprintf(stderr, "Tarvella3: the batch runner's connection %s did not answer\n",
                   arguments.at(2).toLocal8Bit().constData());
      return 2;
    }
    new tarvella::gui::BatchSession(window, channel, [] { QApplication::quit(); });
  } else if (arguments.size() > 1) {
    window.OpenSource(arguments.at(1).toStdString());
  }
  return QApplication::exec();
}

#include <QApplication>
#include <QStringList>
#include <cstdio>

#include "app/batch_link/batch_channel.h"
#include "app/gui/batch_session.h"
#include "app/gui/main_window.h"

namespace {

constexpr int kBatchConnectTimeoutMs = 10'000;

}  // namespace

// Tarvella3 [SOURCE]: SOURCE (a VIDEO_TS folder, its parent or an IFO file)
// is opened once the window is shown, as if it had been dropped on it.
// Tarvella3 --batch NAME: started by the batch runner, whose connection is
// NAME; the runner says what to run.
int main(int argc, char** argv) {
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

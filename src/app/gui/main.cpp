#include <QApplication>
#include <QStringList>

#include "app/gui/main_window.h"

// Tarvella3 [SOURCE]: SOURCE (a VIDEO_TS folder, its parent or an IFO file)
// is opened once the window is shown, as if it had been dropped on it.
int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QApplication::setApplicationName("Tarvella3");
  QApplication::setDesktopFileName("tarvella3");
  tarvella::gui::MainWindow window;
  window.show();
  const QStringList arguments = QApplication::arguments();
  if (arguments.size() > 1) {
    window.OpenSource(arguments.at(1).toStdString());
  }
  return QApplication::exec();
}

#include <QApplication>

#include "app/gui/main_window.h"

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QApplication::setApplicationName("Tarvella3");
  QApplication::setDesktopFileName("tarvella3");
  tarvella::gui::MainWindow window;
  window.show();
  return QApplication::exec();
}

#include <QApplication>

#include "app/gui/main_window.h"

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  tarvella::gui::MainWindow window;
  window.show();
  return QApplication::exec();
}

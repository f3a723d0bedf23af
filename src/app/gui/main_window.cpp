#include "app/gui/main_window.h"

namespace tarvella::gui {

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent) {
  setWindowTitle("Tarvella 3.0 Freeware");
}

}  // namespace tarvella::gui

#pragma once

#include <QMainWindow>

namespace tarvella::gui {

// The program's main window: source and destination, Start and Cancel, the
// progress of a run.
class MainWindow final : public QMainWindow {
  Q_OBJECT

 public:
  explicit MainWindow(QWidget* parent = nullptr);
};

}  // namespace tarvella::gui

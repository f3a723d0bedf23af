#include <QApplication>

#include "batch/gui/batch_window.h"
#include "platform/drive_roots.h"
#include "platform/user_settings_store.h"

// tarvella-batch: the list of projects Tarvella3 processes one after
// another, kept in the same settings store as Tarvella3's own.
int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QApplication::setApplicationName("Batch");
  QApplication::setDesktopFileName("tarvella-batch");
  const auto store = tarvella::MakeUserSettingsStore();
  const tarvella::SystemDriveRoots roots;
  tarvella::gui::BatchWindow window(*store, roots);
  window.show();
  return QApplication::exec();
}

// The default run of the large title in the desktop program, on Qt's
// offscreen platform, against the same run with a silent host: what the
// window's pumping and repainting cost.

#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <filesystem>
#include <memory>

#include "app/gui/main_window.h"
#include "bench_registry.h"
#include "platform/memory_settings_store.h"

namespace {

namespace fs = std::filesystem;
using tarvella::bench::LargeTitle;

// The program's QApplication, made on first use for the offscreen platform.
void EnsureApplication() {
  static int argc = 1;
  static char name[] = "tarvella_bench";
  static char* argv[] = {name, nullptr};
  if (QApplication::instance() == nullptr) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    new QApplication(argc, argv);
  }
}

void RunInTarvella3(const LargeTitle& title) {
  EnsureApplication();
  const fs::path out = title.folder.parent_path() / "tarvella3-out";
  fs::remove_all(out);
  fs::create_directories(out);
  tarvella::gui::MainWindow window(std::make_unique<tarvella::MemorySettingsStore>());
  window.show();
  if (!window.OpenSource(title.ifoFile)) {
    throw std::runtime_error("the generated title does not open in Tarvella3");
  }
  window.engine().Settings().SetFolder = 0;
  window.SetDestination(QString::fromStdString(out.string()));
  // The closing message box is answered as a user would.
  QTimer answer;
  QObject::connect(&answer, &QTimer::timeout, [] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      box->accept();
    }
  });
  answer.start(20);
  window.StartButtonClick();
  if (window.engine().Aborted() || window.engine().Failures().Any()) {
    throw std::runtime_error("the run in Tarvella3 did not complete");
  }
}

const bool kRegistered =
    tarvella::bench::RegisterComparedBenchCase("Tarvella3 (offscreen, default run)", RunInTarvella3,
                                               {{"convert (default run, with script)", 1.1}});

}  // namespace

// The default run of the large title in the desktop program, on Qt's
// offscreen platform, against the same run with a silent host: what the
// window's pumping and repainting cost.

#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <chrono>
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

// A main window with the title opened and an empty destination beside it.
void Prepare(tarvella::gui::MainWindow& window, const LargeTitle& title) {
  const fs::path out = title.folder.parent_path() / "tarvella3-out";
  fs::remove_all(out);
  fs::create_directories(out);
  window.show();
  if (!window.OpenSource(title.ifoFile)) {
    throw std::runtime_error("the generated title does not open in Tarvella3");
  }
  window.engine().Settings().SetFolder = 0;
  window.SetDestination(QString::fromStdString(out.string()));
}

// Message boxes are answered as a user would, with their default button.
void AnswerMessageBoxes(QTimer& timer) {
  QObject::connect(&timer, &QTimer::timeout, [] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      box->accept();
    }
  });
  timer.start(20);
}

void RunInTarvella3(const LargeTitle& title) {
  EnsureApplication();
  tarvella::gui::MainWindow window(std::make_unique<tarvella::MemorySettingsStore>());
  Prepare(window, title);
  QTimer answer;
  AnswerMessageBoxes(answer);
  window.StartButtonClick();
  if (window.engine().Aborted() || window.engine().Failures().Any()) {
    throw std::runtime_error("the run in Tarvella3 did not complete");
  }
}

// Cancel (its question answered OK) when the total bar passes 30 %: the
// step "Cancel to idle" is the time until the window is idle again.
void CancelInTarvella3(const LargeTitle& title) {
  EnsureApplication();
  tarvella::gui::MainWindow window(std::make_unique<tarvella::MemorySettingsStore>());
  Prepare(window, title);
  std::chrono::steady_clock::time_point cancelled{};
  QObject::connect(&window.host(), &tarvella::gui::GuiHost::progressChanged,
                   [&](int bar, qint64 position, qint64 maximum) {
                     if (cancelled == std::chrono::steady_clock::time_point{} && bar == 1 &&
                         maximum > 0 && position * 10 > maximum * 3) {
                       cancelled = std::chrono::steady_clock::now();
                       window.engine().Abort();
                     }
                   });
  QTimer answer;
  AnswerMessageBoxes(answer);
  window.StartButtonClick();
  const auto idle = std::chrono::steady_clock::now();
  if (!window.engine().Aborted()) {
    throw std::runtime_error("the run in Tarvella3 was not cancelled");
  }
  // The closing message box of an aborted run waits for its answer (up to
  // the answering timer's 20 ms) before the window is idle.
  tarvella::bench::RecordStepTimes(
      {{"Cancel to idle", std::chrono::duration<double>(idle - cancelled).count()}});
}

const bool kRegistered =
    tarvella::bench::RegisterComparedBenchCase("Tarvella3 (offscreen, default run)", RunInTarvella3,
                                               {{"convert (default run, with script)", 1.1}});
const bool kCancelRegistered =
    tarvella::bench::RegisterBenchCase("Tarvella3 (Cancel at 30 %)", CancelInTarvella3);

}  // namespace

// SPDX-License-Identifier: GPL-2.0-or-later
// The default run of the large title in the desktop program, on Qt's
// offscreen platform, against the same run with a silent host: what the
// window's pumping and repainting cost.

#include <QApplication>
#include <QEvent>
#include <QMessageBox>
#include <QTimer>
#include <chrono>
#include <filesystem>
#include <memory>

#include "app/gui/main_window.h"
#include "bench_registry.h"
#include "platform/memory_settings_store.h"
#include "step_clock.h"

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

// The program's main window with the title opened, made once: the cases
// time runs, not the program's start. Each call empties the destination
// beside the title.
tarvella::gui::MainWindow& PreparedWindow(const LargeTitle& title) {
  EnsureApplication();
  static tarvella::gui::MainWindow* window = nullptr;
  if (window == nullptr) {
    window = new tarvella::gui::MainWindow(std::make_unique<tarvella::MemorySettingsStore>());
    window->show();
    if (!window->OpenSource(title.ifoFile)) {
      throw std::runtime_error("the generated title does not open in Tarvella3");
    }
    window->engine().Settings().SetFolder = 0;
  }
  // The folder the command line's case writes: both runs find the disk
  // holding the same.
  const fs::path out = title.folder.parent_path() / "convert-script-out";
  fs::remove_all(out);
  fs::create_directories(out);
  window->SetDestination(QString::fromStdString(out.string()));
  return *window;
}

// Message boxes are answered as a user would, with their default button,
// as soon as they are shown: a polling timer would wake the window's
// thread throughout the run and be counted in it.
class MessageBoxAnswerer final : public QObject {
 public:
  MessageBoxAnswerer() { QApplication::instance()->installEventFilter(this); }
  ~MessageBoxAnswerer() override { QApplication::instance()->removeEventFilter(this); }
  MessageBoxAnswerer(const MessageBoxAnswerer&) = delete;
  MessageBoxAnswerer& operator=(const MessageBoxAnswerer&) = delete;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show) {
      if (auto* box = qobject_cast<QMessageBox*>(watched)) {
        QTimer::singleShot(0, box, &QMessageBox::accept);
      }
    }
    return false;
  }
};

void RunInTarvella3(const LargeTitle& title) {
  tarvella::gui::MainWindow& window = PreparedWindow(title);
  const MessageBoxAnswerer answerer;
  tarvella::bench::StepClock clock;
  const QMetaObject::Connection lines =
      QObject::connect(&window.host(), &tarvella::gui::GuiHost::logLine,
                       [&clock](const QString& caption) { clock.Line(caption.toStdString()); });
  window.StartButtonClick();
  QObject::disconnect(lines);
  tarvella::bench::RecordStepTimes(clock.Steps());
  if (window.engine().Aborted() || window.engine().Failures().Any()) {
    throw std::runtime_error("the run in Tarvella3 did not complete");
  }
}

// Cancel (its question answered OK) when the total bar passes 30 %: the
// step "Cancel to idle" is the time until the window is idle again.
void CancelInTarvella3(const LargeTitle& title) {
  tarvella::gui::MainWindow& window = PreparedWindow(title);
  std::chrono::steady_clock::time_point cancelled{};
  const QMetaObject::Connection watch =
      QObject::connect(&window.host(), &tarvella::gui::GuiHost::progressChanged,
                       [&](int bar, qint64 position, qint64 maximum) {
                         if (cancelled == std::chrono::steady_clock::time_point{} && bar == 1 &&
                             maximum > 0 && position * 10 > maximum * 3) {
                           cancelled = std::chrono::steady_clock::now();
                           window.engine().Abort();
                         }
                       });
  const MessageBoxAnswerer answerer;
  window.StartButtonClick();
  const auto idle = std::chrono::steady_clock::now();
  QObject::disconnect(watch);
  if (!window.engine().Aborted()) {
    throw std::runtime_error("the run in Tarvella3 was not cancelled");
  }
  // The closing message box of an aborted run is answered before the
  // window is idle.
  tarvella::bench::RecordStepTimes(
      {{"Cancel to idle", std::chrono::duration<double>(idle - cancelled).count()}});
}

const bool kRegistered =
    tarvella::bench::RegisterComparedBenchCase("Tarvella3 (offscreen, default run)", RunInTarvella3,
                                               {{"convert (default run, with script)", 1.1}});
const bool kCancelRegistered =
    tarvella::bench::RegisterBenchCase("Tarvella3 (Cancel at 30 %)", CancelInTarvella3);

}  // namespace

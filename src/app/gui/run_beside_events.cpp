// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/gui/run_beside_events.h"

#include <QEventLoop>
#include <QMetaObject>
#include <exception>
#include <thread>

namespace tarvella::gui {

void RunBesideEvents(const std::function<void()>& work) {
  QEventLoop loop;
  std::exception_ptr failure;
  std::thread worker([&] {
    try {
      work();
    } catch (...) {
      failure = std::current_exception();
    }
    // Queued behind everything the work posted to this thread, so that the
    // loop ends only after the window has seen the run's last signals.
    QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
  });
  loop.exec();
  worker.join();
  if (failure) {
    std::rethrow_exception(failure);
  }
}

}  // namespace tarvella::gui

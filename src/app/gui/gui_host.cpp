// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/gui/gui_host.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QMetaObject>
#include <QThread>
#include <future>
#include <utility>

namespace tarvella::gui {

namespace {

QString Text(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QMessageBox::Icon BoxIcon(MessageIcon icon) {
  switch (icon) {
    case MessageIcon::Information:
      return QMessageBox::Information;
    case MessageIcon::Warning:
      return QMessageBox::Warning;
    case MessageIcon::Error:
      return QMessageBox::Critical;
    case MessageIcon::None:
      break;
  }
  return QMessageBox::NoIcon;
}

QMessageBox::StandardButtons BoxButtons(AskButtons buttons) {
  switch (buttons) {
    case AskButtons::Ok:
      return QMessageBox::Ok;
    case AskButtons::OkCancel:
      return QMessageBox::Ok | QMessageBox::Cancel;
    case AskButtons::YesNo:
      return QMessageBox::Yes | QMessageBox::No;
    case AskButtons::RetryCancel:
      return QMessageBox::Retry | QMessageBox::Cancel;
  }
  return QMessageBox::Ok;
}

AskAnswer AnswerOf(int button) {
  switch (button) {
    case QMessageBox::Cancel:
      return AskAnswer::Cancel;
    case QMessageBox::Yes:
      return AskAnswer::Yes;
    case QMessageBox::No:
      return AskAnswer::No;
    case QMessageBox::Retry:
      return AskAnswer::Retry;
    default:
      return AskAnswer::Ok;
  }
}

}  // namespace

bool IsMilestoneStatus(int panel, std::string_view text) {
  return panel == 0 &&
         (text == "VMG" || text.starts_with("VTS ") || text.starts_with(kOpenVobStatus));
}

GuiHost::GuiHost(QWidget* dialogParent) : dialogParent_(dialogParent) {}

void GuiHost::ShowLogLine(const LogLine& line) {
  const QString caption = QString::fromStdString(line.caption);
  emit logLine(caption, line.colour, static_cast<int>(line.category));
  if (OnWindowThread()) {
    // The window's own lines (a log file opened, say) may come while a run
    // holds lines back: they go straight to the window.
    emit linesShown({caption});
    return;
  }
  // A run shows a line per cell: one signal each would wake the window's
  // thread thousands of times a second.
  heldLines_.append(caption);
  if (Clock::now() - lastRepaint_ >= kRepaintInterval) {
    Flush();
  }
}

bool GuiHost::OnWindowThread() const {
  return QThread::currentThread() == thread();
}

GuiHost::RunHold::RunHold(GuiHost& host) : host_(host) {
  host_.held_ = true;
}

GuiHost::RunHold::~RunHold() {
  {
    const std::lock_guard lock(host_.holdMutex_);
    host_.held_ = false;
  }
  host_.released_.notify_all();
}

void GuiHost::WaitWhileHeld() {
  std::unique_lock lock(holdMutex_);
  released_.wait(lock, [this] { return !held_; });
}

void GuiHost::Pump() {
  if (OnWindowThread()) {
    PumpEvents(Clock::now());
    return;
  }
  if (held_) {
    WaitWhileHeld();
  }
  if (Clock::now() - lastRepaint_ >= kRepaintInterval) {
    Flush();
  }
}

void GuiHost::PumpEvents(Clock::time_point now) {
  if (now - lastPump_ < kPumpInterval) {
    return;
  }
  lastPump_ = now;
  QCoreApplication::processEvents();
}

void GuiHost::SetProgress(ProgressBar bar, std::int64_t position, std::int64_t maximum) {
  BarState& state = bars_[static_cast<std::size_t>(bar)];
  if (state.position == position && state.maximum == maximum) {
    return;
  }
  state = {position, maximum, true};
  // A bar that empties or fills is shown at once; moves in between at the
  // host's pace.
  const auto now = Clock::now();
  if (position == 0 || position >= maximum || now - lastRepaint_ >= kRepaintInterval) {
    Flush();
  }
  if (OnWindowThread()) {
    PumpEvents(now);
  } else if (held_) {
    WaitWhileHeld();
  }
}

void GuiHost::Flush() {
  lastRepaint_ = Clock::now();
  // Texts first: a bar's position is shown with the cell it was reached in.
  for (std::size_t panel = 0; panel < statuses_.size(); ++panel) {
    if (statuses_[panel].pending) {
      statuses_[panel].pending = false;
      emit statusChanged(static_cast<int>(panel), Text(statuses_[panel].text));
    }
  }
  if (!heldLines_.isEmpty()) {
    emit linesShown(std::exchange(heldLines_, {}));
  }
  for (std::size_t bar = 0; bar < bars_.size(); ++bar) {
    if (bars_[bar].pending) {
      bars_[bar].pending = false;
      emit progressChanged(static_cast<int>(bar), bars_[bar].position, bars_[bar].maximum);
    }
  }
}

void GuiHost::SetStatus(int panel, std::string_view text) {
  if (panel < 0 || panel >= static_cast<int>(statuses_.size())) {
    emit statusChanged(panel, Text(text));
    return;
  }
  // The engine repeats a panel's text at every navigation pack; only a
  // change reaches the window.
  StatusState& state = statuses_[static_cast<std::size_t>(panel)];
  if (state.text == text) {
    return;
  }
  state = {std::string(text), true};
  // A run's thread sends the texts at the window's pace: a text per cell or
  // per subpicture unit would have the window repaint thousands of times a
  // second, on the processor the run needs.
  if (OnWindowThread() || IsMilestoneStatus(panel, text) ||
      Clock::now() - lastRepaint_ >= kRepaintInterval) {
    Flush();
  }
}

void GuiHost::ShowSource(std::string_view text) {
  emit sourceChanged(Text(text));
}

void GuiHost::ShowDestination(std::string_view text) {
  emit destinationChanged(Text(text));
}

void GuiHost::CallOnWindowThread(const std::function<void()>& call) {
  if (OnWindowThread()) {
    call();
  } else {
    // The window shows what led to the box before the box.
    Flush();
    // A promise rather than a blocking connection: the hand-over is then
    // one the thread checkers see.
    std::promise<void> done;
    QMetaObject::invokeMethod(
        this,
        [&call, &done] {
          call();
          done.set_value();
        },
        Qt::QueuedConnection);
    done.get_future().wait();
  }
}

void GuiHost::ShowMessage(std::string_view text, std::string_view caption, MessageIcon icon) {
  CallOnWindowThread([&] {
    QMessageBox box(BoxIcon(icon), Text(caption), Text(text), QMessageBox::Ok, dialogParent_);
    box.exec();
  });
}

AskAnswer GuiHost::Ask(std::string_view text, std::string_view caption, AskButtons buttons,
                       MessageIcon icon) {
  AskAnswer answer = AskAnswer::Cancel;
  CallOnWindowThread([&] {
    QMessageBox box(BoxIcon(icon), Text(caption), Text(text), BoxButtons(buttons), dialogParent_);
    answer = AnswerOf(box.exec());
  });
  return answer;
}

}  // namespace tarvella::gui

#include "app/gui/gui_host.h"

#include <QCoreApplication>
#include <QMessageBox>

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

GuiHost::GuiHost(QWidget* dialogParent) : dialogParent_(dialogParent) {}

void GuiHost::ShowLogLine(const LogLine& line) {
  emit logLine(QString::fromStdString(line.caption), line.colour, static_cast<int>(line.category));
}

void GuiHost::Pump() {
  const auto now = Clock::now();
  if (now - lastPump_ < kPumpInterval) {
    return;
  }
  lastPump_ = now;
  if (now - lastRepaint_ >= kRepaintInterval) {
    FlushProgress();
  }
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
    FlushProgress();
  }
  Pump();
}

void GuiHost::FlushProgress() {
  lastRepaint_ = Clock::now();
  for (std::size_t bar = 0; bar < bars_.size(); ++bar) {
    if (bars_[bar].pending) {
      bars_[bar].pending = false;
      emit progressChanged(static_cast<int>(bar), bars_[bar].position, bars_[bar].maximum);
    }
  }
}

void GuiHost::SetStatus(int panel, std::string_view text) {
  // The engine repeats a panel's text at every navigation pack; only a
  // change reaches the window.
  if (panel >= 0 && panel < static_cast<int>(statusTexts_.size())) {
    std::string& shown = statusTexts_[static_cast<std::size_t>(panel)];
    if (shown == text) {
      return;
    }
    shown.assign(text);
  }
  emit statusChanged(panel, Text(text));
}

void GuiHost::ShowSource(std::string_view text) {
  emit sourceChanged(Text(text));
}

void GuiHost::ShowDestination(std::string_view text) {
  emit destinationChanged(Text(text));
}

void GuiHost::ShowMessage(std::string_view text, std::string_view caption, MessageIcon icon) {
  QMessageBox box(BoxIcon(icon), Text(caption), Text(text), QMessageBox::Ok, dialogParent_);
  box.exec();
}

AskAnswer GuiHost::Ask(std::string_view text, std::string_view caption, AskButtons buttons,
                       MessageIcon icon) {
  QMessageBox box(BoxIcon(icon), Text(caption), Text(text), BoxButtons(buttons), dialogParent_);
  return AnswerOf(box.exec());
}

}  // namespace tarvella::gui

// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// Answers the message boxes a window opens while a test drives it, as a
// user would click, and remembers what each one said.

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <functional>
#include <string>
#include <vector>

namespace tarvella::testing {

class MessageBoxAnswerer {
 public:
  // Which button to click for a box of this text; OK (or the box's default)
  // when it returns NoButton.
  using Policy = std::function<QMessageBox::StandardButton(const QString& text)>;

  explicit MessageBoxAnswerer(Policy policy = {}) : policy_(std::move(policy)) {
    timer_.setInterval(10);
    QObject::connect(&timer_, &QTimer::timeout, [this] { AnswerOpenBox(); });
    timer_.start();
  }

  void SetPolicy(Policy policy) { policy_ = std::move(policy); }
  const std::vector<std::string>& Texts() const { return texts_; }
  bool Saw(const std::string& text) const {
    for (const std::string& seen : texts_) {
      if (seen.find(text) != std::string::npos) {
        return true;
      }
    }
    return false;
  }

 private:
  void AnswerOpenBox() {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr || !box->isVisible()) {
      return;
    }
    texts_.push_back(box->text().toStdString());
    QMessageBox::StandardButton wanted = policy_ ? policy_(box->text()) : QMessageBox::NoButton;
    QAbstractButton* button = wanted != QMessageBox::NoButton ? box->button(wanted) : nullptr;
    if (button == nullptr) {
      button = box->button(QMessageBox::Ok);
    }
    if (button != nullptr) {
      button->click();
    } else {
      box->accept();
    }
  }

  Policy policy_;
  QTimer timer_;
  std::vector<std::string> texts_;
};

}  // namespace tarvella::testing

// SPDX-License-Identifier: GPL-2.0-or-later
#include "batch/gui/batch_log_list.h"

#include <QApplication>
#include <QScrollBar>
#include <QStyle>

#include "app/gui/log_colours.h"
#include "app/gui/log_line_delegate.h"
#include "engine/log_model.h"

namespace tarvella::gui {

BatchLogList::BatchLogList(QWidget* parent)
    : QListWidget(parent),
      infoIcon_(QApplication::style()->standardIcon(QStyle::SP_MessageBoxInformation)),
      warningIcon_(QApplication::style()->standardIcon(QStyle::SP_MessageBoxWarning)) {
  setObjectName("BatchLog");
  setItemDelegate(new LogLineDelegate(this));
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setUniformItemSizes(true);
  setIconSize(QSize(16, 16));
  // The view lays new lines out later; the newest comes into view once the
  // scroll range has grown, unless the user has scrolled up to read.
  connect(verticalScrollBar(), &QScrollBar::valueChanged, this,
          [this](int value) { followNewest_ = value == verticalScrollBar()->maximum(); });
  connect(verticalScrollBar(), &QScrollBar::rangeChanged, this, [this](int, int maximum) {
    if (followNewest_) {
      verticalScrollBar()->setValue(maximum);
    }
  });
}

void BatchLogList::Add(LogCategory category, std::string_view text, Colour colour) {
  auto* item =
      new QListWidgetItem(QString::fromStdString(LogCaption(LocalTimeOfDay(), text)), this);
  item->setData(Qt::ForegroundRole, QColorOf(colour));
  if (category == LogCategory::Info) {
    item->setIcon(infoIcon_);
  } else if (category == LogCategory::Warning) {
    item->setIcon(warningIcon_);
  }
}

}  // namespace tarvella::gui

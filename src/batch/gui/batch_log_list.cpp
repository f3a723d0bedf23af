#include "batch/gui/batch_log_list.h"

#include <QApplication>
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
  scrollToItem(item);
}

}  // namespace tarvella::gui

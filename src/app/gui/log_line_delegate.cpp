// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/gui/log_line_delegate.h"

#include "app/gui/log_colours.h"

namespace tarvella::gui {

void LogLineDelegate::initStyleOption(QStyleOptionViewItem* option,
                                      const QModelIndex& index) const {
  QStyledItemDelegate::initStyleOption(option, index);
  const QVariant colour = index.data(Qt::ForegroundRole);
  if (colour.canConvert<QColor>()) {
    const QColor background = option->palette.color(QPalette::Base);
    option->palette.setColor(QPalette::Text, ReadableOn(colour.value<QColor>(), background));
  }
  option->palette.setColor(QPalette::HighlightedText, Qt::white);
  // A plain line has no icon, but its text stands where every other
  // line's does: the view has set the icon's size already.
  option->features |= QStyleOptionViewItem::HasDecoration;
}

}  // namespace tarvella::gui

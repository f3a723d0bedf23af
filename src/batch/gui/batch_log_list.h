// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QIcon>
#include <QListWidget>
#include <string_view>

#include "report/colours.h"
#include "report/log_sink.h"

namespace tarvella::gui {

// The runner's log under its project list: lines "  hh:mm:ss   text" with
// the category's icon, in their colour as the main program's log draws
// them, the newest in view.
class BatchLogList final : public QListWidget {
  Q_OBJECT

 public:
  explicit BatchLogList(QWidget* parent = nullptr);

  void Add(LogCategory category, std::string_view text, Colour colour);

 private:
  QIcon infoIcon_;
  QIcon warningIcon_;
  bool followNewest_ = true;
};

}  // namespace tarvella::gui

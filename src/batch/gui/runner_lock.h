// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QDir>
#include <QStandardPaths>
#include <QString>

namespace tarvella::gui {

// The lock file a running tarvella-batch holds, in the user's private
// runtime folder: one runner at a time.
inline QString RunnerLockFile() {
  QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  if (folder.isEmpty()) {
    folder = QDir::tempPath();
  }
  return QDir(folder).filePath("tarvella-batch.lock");
}

}  // namespace tarvella::gui

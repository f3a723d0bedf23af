// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QByteArray>
#include <QLocalSocket>
#include <QObject>
#include <QString>

#include "app/batch_link/batch_message.h"

namespace tarvella {

// One end of the local connection between the batch runner and the main
// program: messages out as text lines, lines in as messages. A line that is
// no message is ignored; a peer that sends an endless line is cut off.
class BatchChannel final : public QObject {
  Q_OBJECT

 public:
  // The longest line either side sends is far shorter.
  static constexpr qsizetype kMaxLineLength = 4096;

  // Takes `socket` over (it becomes the channel's child).
  explicit BatchChannel(QLocalSocket* socket, QObject* parent = nullptr);

  // The main program's end: connects to the runner's server `name`. Null
  // when no connection is made within `timeoutMs`.
  static BatchChannel* Connect(const QString& name, int timeoutMs, QObject* parent = nullptr);

  void Send(const BatchMessage& message);
  bool IsOpen() const;

  // Once the peer's process has ended: the lines it wrote last, which the
  // event loop may not have read yet when it hears of that end first.
  void ReadRemaining();

 signals:
  void received(const tarvella::BatchMessage& message);
  void closed();

 private:
  void ReadLines();

  QLocalSocket* socket_;
  QByteArray pending_;
};

}  // namespace tarvella

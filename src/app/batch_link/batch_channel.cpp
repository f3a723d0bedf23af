// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/batch_link/batch_channel.h"

namespace tarvella {

BatchChannel::BatchChannel(QLocalSocket* socket, QObject* parent)
    : QObject(parent), socket_(socket) {
  // Once parented, the socket is deleted along with the channel, so Connect hands the caller one
  // object to own.
  socket_->setParent(this);
  connect(socket_, &QLocalSocket::readyRead, this, &BatchChannel::ReadLines);
  connect(socket_, &QLocalSocket::disconnected, this, &BatchChannel::closed);
}

BatchChannel* BatchChannel::Connect(const QString& name, int timeoutMs, QObject* parent) {
  auto* socket = new QLocalSocket;
  socket->connectToServer(name);
  // On timeout the socket has no parent yet, so it is deleted here before null is returned.
  if (!socket->waitForConnected(timeoutMs)) {
    delete socket;
    return nullptr;
  }
  return new BatchChannel(socket, parent);
}

void BatchChannel::Send(const BatchMessage& message) {
  if (!IsOpen()) {
    return;
  }
  // The newline is what the peer's ReadLines splits on; flush writes the bytes out without waiting
  // for the event loop.
  socket_->write(QByteArray::fromStdString(FormatBatchMessage(message) + "\n"));
  socket_->flush();
}

bool BatchChannel::IsOpen() const {
  return socket_->state() == QLocalSocket::ConnectedState;
}

void BatchChannel::ReadRemaining() {
  constexpr int kLastBytesWaitMs = 100;
  do {
    // Reads once even when nothing more comes, then again each time new bytes arrive within 100
    // ms; it stops after the first quiet 100 ms or once the socket is closed.
    ReadLines();
  } while (socket_->isOpen() && socket_->waitForReadyRead(kLastBytesWaitMs));
}

void BatchChannel::ReadLines() {
  if (!socket_->isOpen()) {
    return;
  }
  pending_.append(socket_->readAll());
  // Each complete line is cut off together with its newline; a tail without one stays in pending_
  // for the next readyRead, and lines that parse to no message are dropped.
  for (qsizetype end = pending_.indexOf('\n'); end >= 0; end = pending_.indexOf('\n')) {
    const QByteArray line = pending_.left(end);
    pending_.remove(0, end + 1);
    if (const auto message = ParseBatchMessage(line.toStdString())) {
      emit received(*message);
    }
  }
  // Checked after the whole lines are gone, so only an unterminated tail counts: 5000 bytes
  // without a newline drop the buffer and the connection.
  if (pending_.size() > kMaxLineLength) {
    pending_.clear();
    socket_->abort();
  }
}

}  // namespace tarvella

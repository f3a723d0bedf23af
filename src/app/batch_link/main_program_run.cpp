// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/batch_link/main_program_run.h"

#include <QCoreApplication>
#include <QLocalSocket>
#include <QRandomGenerator>

#ifdef __linux__
#include <sys/socket.h>
#endif

namespace tarvella {

namespace {

// A name nobody else guesses: the server accepts the user's own processes
// only, and of them only the program it started.
QString PrivateServerName() {
  // The process id plus 64 random bits as 16 zero-padded hex digits.
  return QString("tarvella-batch-%1-%2")
      .arg(QCoreApplication::applicationPid())
      .arg(QRandomGenerator::system()->generate64(), 16, 16, QChar('0'));
}

// The process at the other end of a local connection, where the system
// says.
std::optional<qint64> PeerProcess(const QLocalSocket& socket) {
#ifdef __linux__
  ucred credentials{};
  socklen_t size = sizeof credentials;
  // SO_PEERCRED gives the connecting process's credentials; when it fails, or on other systems,
  // the peer is unknown and AcceptConnection cannot turn it away by process id.
  if (getsockopt(static_cast<int>(socket.socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &credentials,
                 &size) == 0) {
    return credentials.pid;
  }
#else
  (void)socket;
#endif
  return std::nullopt;
}

}  // namespace

MainProgramRun::MainProgramRun(Options options, QObject* parent)
    : QObject(parent), options_(std::move(options)) {
  // UserAccessOption limits the server to processes of the same user.
  server_.setSocketOptions(QLocalServer::UserAccessOption);
  connect(&server_, &QLocalServer::newConnection, this, &MainProgramRun::AcceptConnection);
  poll_.setInterval(options_.progressInterval);
  // Each tick both checks for silence and asks for progress.
  connect(&poll_, &QTimer::timeout, this, &MainProgramRun::Poll);
  connect(&process_, &QProcess::finished, this, &MainProgramRun::OnProcessEnded);
  process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
}

MainProgramRun::~MainProgramRun() {
  if (process_.state() != QProcess::NotRunning) {
    process_.kill();
    process_.waitForFinished(5000);
  }
}

bool MainProgramRun::Start(std::string& whyNot) {
  const QString name = PrivateServerName();
  if (!server_.listen(name)) {
    whyNot = "The batch connection could not be opened: " + server_.errorString().toStdString();
    return false;
  }
  // The server listens before the program starts, because the program is given the server's name
  // on its command line.
  process_.start(options_.program, {"--batch", name});
  if (!process_.waitForStarted()) {
    whyNot = options_.program.toStdString() +
             " could not be started: " + process_.errorString().toStdString();
    server_.close();
    return false;
  }
  // The silence clock starts with the process, so a program that never connects is also killed
  // after silenceLimit.
  sinceLastWord_.start();
  poll_.start();
  return true;
}

void MainProgramRun::Abort() {
  // Recorded so that a connection accepted later is still sent the abort, and so that Outcome
  // reports Aborted.
  aborted_ = true;
  if (channel_ != nullptr) {
    channel_->Send(BatchMessage::AbortRun());
  } else if (process_.state() != QProcess::NotRunning) {
    // Not connected yet: there is nobody to tell.
    process_.kill();
  }
}

void MainProgramRun::AcceptConnection() {
  while (QLocalSocket* socket = server_.nextPendingConnection()) {
    const std::optional<qint64> peer = PeerProcess(*socket);
    // A second connection, or one from a process other than the child, is dropped; a peer whose
    // process cannot be told is accepted.
    if (channel_ != nullptr || (peer && *peer != process_.processId())) {
      socket->abort();
      socket->deleteLater();
      continue;
    }
    // One connection, from the program this run started.
    server_.close();
    channel_ = new BatchChannel(socket, this);
    connect(channel_, &BatchChannel::received, this, &MainProgramRun::OnMessage);
    sinceLastWord_.restart();
    channel_->Send(BatchMessage::StartRun(QCoreApplication::applicationPid()));
    if (aborted_) {
      channel_->Send(BatchMessage::AbortRun());
    }
  }
}

void MainProgramRun::OnMessage(const BatchMessage& message) {
  // Any message, even one the runner does not expect, resets the silence clock.
  sinceLastWord_.restart();
  switch (message.kind) {
    case BatchMessageKind::Start:
      completed_ = true;
      break;
    case BatchMessageKind::Progress:
      // A Progress without both values sends no signal but still counts as a word.
      if (message.first && message.second) {
        emit progress(*message.first, *message.second);
      }
      break;
    case BatchMessageKind::Failed:
      failure_ = message.reason;
      break;
    case BatchMessageKind::Abort:
      break;
  }
}

void MainProgramRun::Poll() {
  if (std::chrono::milliseconds(sinceLastWord_.elapsed()) > options_.silenceLimit) {
    poll_.stop();
    // Set before the kill so that Outcome gives this reason rather than the crash message.
    failure_ =
        "The main program did not answer for " +
        std::to_string(
            std::chrono::duration_cast<std::chrono::seconds>(options_.silenceLimit).count()) +
        " seconds and was stopped.";
    process_.kill();
    return;
  }
  if (channel_ != nullptr) {
    channel_->Send(BatchMessage::ProgressQuery());
  }
}

void MainProgramRun::OnProcessEnded(int exitCode, QProcess::ExitStatus status) {
  poll_.stop();
  server_.close();
  if (channel_ != nullptr) {
    // Lines the program wrote just before it ended, such as a last Start or Failed, are read here
    // before the outcome is decided.
    channel_->ReadRemaining();
  }
  emit ended(Outcome(exitCode, status));
}

MainProgramOutcome MainProgramRun::Outcome(int exitCode, QProcess::ExitStatus status) const {
  using Kind = MainProgramOutcome::Kind;
  // A stop that reaches the main program after its run's end undoes
  // nothing: the project is complete.
  if (completed_) {
    // The order decides: a completed run beats an abort, an abort beats a reported failure, and
    // the exit status comes last.
    return {Kind::Completed, {}};
  }
  if (aborted_) {
    // failure_ holds the main program's own words when it sent a Failed line before ending.
    return {Kind::Aborted, failure_.value_or(std::string())};
  }
  if (failure_) {
    return {Kind::Failed, *failure_};
  }
  if (status == QProcess::CrashExit) {
    return {Kind::Failed, "The main program ended without a report (it crashed or was killed)."};
  }
  return {Kind::Failed, "The main program ended without a report (exit status " +
                            std::to_string(exitCode) + ")."};
}

}  // namespace tarvella

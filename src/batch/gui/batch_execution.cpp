// SPDX-License-Identifier: GPL-2.0-or-later
#include "batch/gui/batch_execution.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QProgressDialog>
#include <QTimer>
#include <algorithm>
#include <filesystem>

#include "batch/batch_keys.h"
#include "batch/project_record.h"
#include "engine/ifo_source.h"
#include "platform/power_off.h"
#include "settings/settings_keys.h"

namespace tarvella::gui {

namespace {

// How often the main program's run reports progress for the current bar.
constexpr std::chrono::milliseconds kProgressInterval{250};

// std::string is taken as UTF-8 by fromStdString.
QString Q(const std::string& text) {
  return QString::fromStdString(text);
}

}  // namespace

// Parented to the window, so it lives as long as the window; the window's start and stop requests
// drive the whole batch.
BatchExecution::BatchExecution(BatchWindow& window, Options options)
    : QObject(&window), window_(window), options_(std::move(options)) {
  // An empty program path falls back to Tarvella3 in the runner's own folder.
  if (options_.mainProgram.isEmpty()) {
    options_.mainProgram = DefaultMainProgram();
  }
  connect(&window_, &BatchWindow::startRequested, this, &BatchExecution::Start);
  connect(&window_, &BatchWindow::stopRequested, this, &BatchExecution::Stop);
}

BatchExecution::~BatchExecution() = default;

// On Windows the name carries ".exe"; elsewhere it has no extension.
QString BatchExecution::DefaultMainProgram() {
#ifdef _WIN32
  const QString name = "Tarvella3.exe";
#else
  const QString name = "Tarvella3";
#endif
  // applicationDirPath is the folder of the running executable, so the main program must sit
  // beside the runner.
  return QDir(QCoreApplication::applicationDirPath()).filePath(name);
}

// A second Start while running does nothing; each start clears the counters and the aborted flag
// left by the previous batch.
void BatchExecution::Start() {
  if (running_) {
    return;
  }
  running_ = true;
  aborted_ = false;
  next_ = 0;
  ended_ = 0;
  window_.SetRunning(true);
  Log(LogCategory::Info, "Batch started ...");
  const std::vector<BatchProject>& projects = window_.Projects().Projects();
  // total_ counts every line not Done at the start, Failed and Aborted ones included, as those run
  // again; e.g. 5 lines with 2 done give 3.
  total_ =
      static_cast<int>(std::count_if(projects.begin(), projects.end(), [](const auto& project) {
        return project.state != ProjectState::Done;
      }));
  window_.SetTotalProgress(total_, 0);
  window_.SetCurrentProgress(100, 0);
  StartNextProject();
}

void BatchExecution::StartNextProject() {
  if (!running_) {
    return;
  }
  const ProjectList& list = window_.Projects();
  // Done lines are skipped; next_ always points past the last line started, so each line is tried
  // at most once per batch.
  while (next_ < list.size() && list.at(next_).state == ProjectState::Done) {
    ++next_;
  }
  if (next_ >= list.size()) {
    EndBatch();
    return;
  }
  // next_ moves on before the start, so a project that fails is not tried again in this batch.
  const std::size_t index = next_++;
  // A missing main program ends the batch inside StartProject and clears running_, so nothing is
  // queued then.
  if (!StartProject(index) && running_) {
    // The project failed before its program ran: on to the next, after
    // the window has shown it.
    QTimer::singleShot(0, this, &BatchExecution::StartNextProject);
  }
}

bool BatchExecution::StartProject(std::size_t index) {
  // A copy of the line, so the values used below do not change with later edits of the list's
  // line.
  const BatchProject project = window_.Projects().at(index);
  window_.SelectProject(index);
  window_.setWindowTitle(QString("Processed %1  %2/%3 - %4")
                             .arg(Q(project.sourceFolder))
                             .arg(index + 1)
                             .arg(window_.Projects().size())
                             .arg(BatchWindow::kTitle));
  // The line shows Running before anything can fail; each failure below turns it to Failed, and
  // SetProjectState stores the list each time.
  window_.SetProjectState(index, ProjectState::Running);
  window_.SetCurrentProgress(100, 0);

  ProjectRecord record;
  // withOpenPath=true reads the record's open path too; any read that is not whole fails the
  // project before its program runs.
  const ProjectRecordRead read = ReadProjectRecord(
      window_.Store(), ProjectRecordKey(project.number), record, /*withOpenPath=*/true);
  if (!read.whole()) {
    FailProject(index, "its options cannot be read: " + read.problem);
    return false;
  }
  // A destination that another line also uses is refused, so two runs cannot write into the same
  // folder.
  if (const auto conflict =
          window_.Projects().DestinationConflict(project.destinationFolder, index)) {
    FailProject(index, *conflict);
    return false;
  }
  // The disc's own IFO file as the record names it, else as the source
  // folder holds it, in whatever case its name is written.
  std::error_code error;
  // An open path that is empty or no longer names a regular file is replaced by the IFO found in
  // the source folder; the replacement goes only into the record handed on.
  if (record.openPath.empty() || !std::filesystem::is_regular_file(record.openPath, error)) {
    const auto ifo = FindIfoSource(std::filesystem::path(project.sourceFolder));
    if (!ifo) {
      FailProject(index, "there is no VIDEO_TS.IFO in " + project.sourceFolder);
      return false;
    }
    record.openPath = ifo->string();
  }
  // The main program gets its options from the kBatchActiveKey record, so this write must succeed
  // before the program starts.
  if (!WriteProjectRecord(window_.Store(), kBatchActiveKey, record)) {
    FailProject(index, "its options could not be handed to the main program");
    return false;
  }
  // The project as the log names it at its start and its end.
  runningName_ =
      project.destinationFolder + (record.options.SetFolder == 2 ? project.label : std::string());
  Log(LogCategory::Info, "Start project " + runningName_);

  if (!QFileInfo::exists(options_.mainProgram)) {
    constexpr const char* kMissing = "Error: Sorelith exe-file not found.";
    QMessageBox::critical(&window_, BatchWindow::kTitle, kMissing);
    Log(LogCategory::Warning, kMissing, colours::kRed);
    window_.SetProjectState(index, ProjectState::ToDo);
    // Set so that Log, called from here on, lets only red lines through.
    aborted_ = true;
    BackToIdle();
    return false;
  }
  // A new run for each project; silenceLimit decides how long a quiet program may stay silent
  // before it is taken for hung.
  run_ = std::make_unique<MainProgramRun>(
      MainProgramRun::Options{.program = options_.mainProgram,
                              .progressInterval = kProgressInterval,
                              .silenceLimit = options_.silenceLimit});
  // Progress comes as 64-bit values; each is clamped to 0..INT32_MAX before the cast to the int
  // the bar takes.
  connect(run_.get(), &MainProgramRun::progress, this, [this](qint64 maximum, qint64 position) {
    window_.SetCurrentProgress(static_cast<int>(std::clamp<qint64>(maximum, 0, INT32_MAX)),
                               static_cast<int>(std::clamp<qint64>(position, 0, INT32_MAX)));
  });
  // index is captured by value, so the outcome is booked on the line that was started, whatever
  // next_ has become meanwhile.
  connect(run_.get(), &MainProgramRun::ended, this,
          [this, index](const MainProgramOutcome& outcome) { ProjectEnded(index, outcome); });
  std::string whyNot;
  // On a failed start the run is destroyed at once and whyNot becomes the failure reason in the
  // log.
  if (!run_->Start(whyNot)) {
    run_.reset();
    FailProject(index, whyNot);
    return false;
  }
  return true;
}

void BatchExecution::ProjectEnded(std::size_t index, const MainProgramOutcome& outcome) {
  // The run is still in its signal: it goes once control is back.
  run_.release()->deleteLater();
  // runningName_ still names this project, as the next project starts only at the end of this
  // method.
  Log(LogCategory::Info, "Finish project " + runningName_);
  switch (outcome.kind) {
    case MainProgramOutcome::Kind::Completed:
      window_.SetProjectState(index, ProjectState::Done);
      break;
    case MainProgramOutcome::Kind::Aborted:
      window_.SetProjectState(index, ProjectState::Aborted);
      Log(LogCategory::Warning, "Process of current project was aborted by user.", colours::kRed);
      break;
    case MainProgramOutcome::Kind::Failed:
      window_.SetProjectState(index, ProjectState::Failed);
      Log(LogCategory::Warning,
          "Project " + window_.Projects().at(index).sourceFolder + " failed: " + outcome.reason,
          colours::kRed);
      break;
  }
  // ended_ counts every ended line, whatever its outcome, toward total_.
  window_.SetTotalProgress(total_, ++ended_);
  // After Stop the batch ends once the running program has ended; no further project starts.
  if (aborted_) {
    EndAborted();
    return;
  }
  StartNextProject();
}

// A failure before the program ran counts toward the total bar like an ended run; starting the
// next project is left to the caller.
void BatchExecution::FailProject(std::size_t index, const std::string& why) {
  window_.SetProjectState(index, ProjectState::Failed);
  Log(LogCategory::Warning,
      "Project " + window_.Projects().at(index).sourceFolder + " failed: " + why, colours::kRed);
  window_.SetTotalProgress(total_, ++ended_);
}

// colour defaults to black in the declaration, so only lines passed kRed get through after Stop.
void BatchExecution::Log(LogCategory category, std::string_view text, Colour colour) {
  // After Stop only red lines reach the log, so that the abort stays in
  // view.
  if (aborted_ && colour != colours::kRed) {
    return;
  }
  window_.Log(category, text, colour);
}

// Ignored when idle or already stopping; nothing happens unless the user confirms with Ok.
void BatchExecution::Stop() {
  if (!running_ || aborted_) {
    return;
  }
  if (QMessageBox::warning(&window_, "Abort ?", "Abort ?", QMessageBox::Ok | QMessageBox::Cancel) !=
      QMessageBox::Ok) {
    return;
  }
  aborted_ = true;
  // With a program running the batch ends in ProjectEnded once it has ended; without one, between
  // projects, it ends here and a queued StartNextProject then finds running_ false.
  if (run_ != nullptr) {
    // The window stays busy until the main program has ended: a new Start
    // must not run a project into the folder it is still writing.
    run_->Abort();
  } else {
    EndAborted();
  }
}

void BatchExecution::EndAborted() {
  Log(LogCategory::Warning, "Batch process is Aborted by user!", colours::kRed);
  BackToIdle();
}

void BatchExecution::BackToIdle() {
  // The max with 1 gives a range of at least 0..1, as a 0..0 range would make Qt show a busy bar
  // instead of a full one when nothing was to run.
  window_.SetTotalProgress(std::max(total_, 1), std::max(total_, 1));
  window_.SetCurrentProgress(100, 100);
  window_.setWindowTitle(BatchWindow::kTitle);
  window_.SetRunning(false);
  running_ = false;
  emit finished();
}

void BatchExecution::EndBatch() {
  // The bars are filled as in BackToIdle, with the same guard against an empty range.
  window_.SetTotalProgress(std::max(total_, 1), std::max(total_, 1));
  window_.SetCurrentProgress(100, 100);
  window_.setWindowTitle(BatchWindow::kTitle);
  // Read once, so the message box and the power-off follow the same setting; with shutdown chosen
  // no box waits for a click before the countdown.
  const bool shutDown = window_.ShutDownWhenFinished();
  if (!shutDown) {
    QMessageBox::information(&window_, "Information", "Batch processing is finished.");
  }
  Log(LogCategory::Info, "Batch processing is finished.");
  window_.SetRunning(false);
  running_ = false;
  if (shutDown) {
    PowerOffAfterCountdown();
  }
  emit finished();
}

void BatchExecution::PowerOffAfterCountdown() {
  // With 30 s the label counts 30, 29, … 1 and the power-off follows the tick that brings the
  // count to 0, 30 s after the start; a 0 s countdown still waits one tick.
  const int seconds = static_cast<int>(options_.shutdownCountdown.count());
  // Parented to the window and deleted later on cancel or at the end; the timer is its child and
  // goes with it.
  auto* countdown = new QProgressDialog(&window_);
  countdown->setObjectName("ShutdownCountdown");
  countdown->setWindowTitle("Shut down PC");
  countdown->setCancelButtonText("Cancel");
  countdown->setRange(0, std::max(seconds, 1));
  countdown->setMinimumDuration(0);
  // Auto close and reset are off, so the dialog is not hidden or reset when its value reaches the
  // maximum.
  countdown->setAutoClose(false);
  countdown->setAutoReset(false);
  auto* tick = new QTimer(countdown);
  // Shared, so the label lambda and the tick lambda count down the same value.
  auto left = std::make_shared<int>(seconds);
  const auto show = [countdown, left, seconds] {
    countdown->setLabelText(QString("The PC shuts down in %1 s.").arg(*left));
    countdown->setValue(seconds - *left);
  };
  show();
  // Cancel stops the timer, so no power-off follows; the dialog goes once control is back in the
  // event loop.
  connect(countdown, &QProgressDialog::canceled, this, [this, countdown, tick] {
    tick->stop();
    Log(LogCategory::Info, "Shutdown cancelled by user.");
    countdown->deleteLater();
  });
  connect(tick, &QTimer::timeout, this, [this, countdown, left, show] {
    // A tick already queued when Cancel was pressed is dropped here.
    if (countdown->wasCanceled()) {
      return;
    }
    if (--*left > 0) {
      show();
      return;
    }
    countdown->deleteLater();
    Log(LogCategory::Info, "Shutting down the PC.");
    std::string whyNot;
    // A refused power-off is only logged, with whyNot as the reason; the runner stays idle.
    if (!RequestPowerOff(whyNot)) {
      Log(LogCategory::Warning, "The PC could not be shut down: " + whyNot, colours::kRed);
    }
  });
  // One tick per second.
  tick->start(1000);
  countdown->show();
}

}  // namespace tarvella::gui

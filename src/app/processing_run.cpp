#include "app/processing_run.h"

#include "app/colours.h"
#include "app/engine.h"

namespace tarvella {

// Stands in until the demultiplexer and the run that drives it are built: it
// says so and fails, so that nobody takes an empty project for a finished one.
bool RunProcessing(Engine& engine) {
  engine.Log().LogMessage(LogCategory::Warning, "Processing is not available yet.", colours::kRed);
  return false;
}

}  // namespace tarvella

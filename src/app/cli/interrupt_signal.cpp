// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/cli/interrupt_signal.h"

#include <csignal>

namespace tarvella {

namespace {

// Written by the signal handler: only a lock-free flag is safe there.
volatile std::sig_atomic_t interrupted = 0;

void OnInterrupt(int) {
  interrupted = 1;
}

}  // namespace

void InterruptSignal::Install() {
  interrupted = 0;
#ifdef _WIN32
  // The C runtime puts the default back before it calls the handler.
  std::signal(SIGINT, OnInterrupt);
#else
  struct sigaction action {};
  action.sa_handler = OnInterrupt;
  sigemptyset(&action.sa_mask);
  // SA_RESETHAND: the second Ctrl+C meets the default action and ends the
  // program. SA_RESTART: reads and writes of the run are not cut short.
  action.sa_flags = SA_RESETHAND | SA_RESTART;
  sigaction(SIGINT, &action, nullptr);
#endif
}

bool InterruptSignal::Requested() {
  return interrupted != 0;
}

}  // namespace tarvella

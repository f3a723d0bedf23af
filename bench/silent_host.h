// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// A host and a log that show nothing: the benchmarks time the engine, not
// a window. Questions are answered OK.

#include <cstdint>
#include <string_view>

#include "engine/host.h"
#include "report/log_sink.h"

namespace tarvella::bench {

class SilentHost : public Host {
 public:
  void ShowLogLine(const LogLine& /*line*/) override {}
  void Pump() override {}
  void SetProgress(ProgressBar /*bar*/, std::int64_t /*position*/,
                   std::int64_t /*maximum*/) override {}
  void SetStatus(int /*panel*/, std::string_view /*text*/) override {}
  void ShowSource(std::string_view /*text*/) override {}
  void ShowDestination(std::string_view /*text*/) override {}
  void ShowMessage(std::string_view /*text*/, std::string_view /*caption*/,
                   MessageIcon /*icon*/) override {}
  AskAnswer Ask(std::string_view /*text*/, std::string_view /*caption*/, AskButtons /*buttons*/,
                MessageIcon /*icon*/) override {
    return AskAnswer::Ok;
  }
};

class SilentLog final : public LogSink {
 public:
  void LogMessage(LogCategory /*category*/, std::string_view /*text*/, Colour /*colour*/) override {
  }
};

}  // namespace tarvella::bench

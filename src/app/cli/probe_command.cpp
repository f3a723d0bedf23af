// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/cli/probe_command.h"

#include <array>
#include <string_view>
#include <system_error>

#include "app/cli/command_report.h"
#include "app/cli/exit_status.h"
#include "app/cli/stream_probes.h"
#include "media/parser_exceptions.h"
#include "platform/file_names.h"

namespace tarvella {

namespace {

using ProbeFunction = std::optional<ProbeReport> (*)(const std::filesystem::path&, double);

struct StreamKind {
  std::string_view extension;  // with the dot; matched in any case
  std::string_view name;       // for "holds no … stream"
  ProbeFunction probe;
};

// The stream files a project folder holds, by the extensions the
// demultiplexer gives them.
constexpr std::array kStreamKinds{
    StreamKind{".ac3", "AC-3", &ProbeAc3File},       StreamKind{".dts", "DTS", &ProbeDtsFile},
    StreamKind{".mpa", "MPEG audio", &ProbeMpaFile}, StreamKind{".wav", "WAV", &ProbeWavFile},
    StreamKind{".m2v", "MPEG video", &ProbeM2vFile},
};

const StreamKind* KindOf(const std::filesystem::path& file) {
  const std::string extension = UpperCase(file.extension().string());
  for (const StreamKind& kind : kStreamKinds) {
    if (extension == UpperCase(kind.extension)) {
      return &kind;
    }
  }
  return nullptr;
}

}  // namespace

std::string ProbeExtensionsText() {
  std::string text;
  for (const StreamKind& kind : kStreamKinds) {
    text += (text.empty() ? "" : " ") + std::string(kind.extension);
  }
  return text;
}

int RunProbe(const ProbeOptions& options, std::ostream& out, std::ostream& err) {
  const std::string name = options.file.string();
  const auto fail = [&](int status, const std::string& message) {
    return ReportCommandError({.status = status, .message = message, .path = name}, options.json,
                              out, err);
  };
  const StreamKind* kind = KindOf(options.file);
  if (kind == nullptr) {
    return fail(kExitUsage,
                name + ": not a stream file probe knows (it reads " + ProbeExtensionsText() + ")");
  }
  std::error_code error;
  if (!std::filesystem::is_regular_file(options.file, error)) {
    return fail(kExitFailure, name + ": no such file");
  }
  std::optional<ProbeReport> report;
  try {
    report = kind->probe(options.file, options.fps);
  } catch (const EParserFileException& e) {
    return fail(kExitFailure, e.Detail());
  }
  if (!report) {
    return fail(kExitFailure, name + " holds no " + std::string(kind->name) + " stream");
  }
  for (const std::string& problem : report->problems) {
    err << "tarvella: " << name << ": " << problem << '\n';
  }
  if (options.json) {
    out << JsonReportText(ProbeReportJson(options.file, *report));
  } else {
    out << ProbeReportText(options.file, *report);
  }
  return out && report->Valid() ? kExitSuccess : kExitFailure;
}

}  // namespace tarvella

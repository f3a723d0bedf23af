// Conversions of the angles disc, whose writer kept the exact elementary
// streams it put into each angle and each interleaved VobID (truth/ beside
// VIDEO_TS, described by truth/layout.json). Whatever the mode, the files of
// a VobID joined in cell order must be those streams byte for byte.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/cli/convert_command.h"
#include "app/cli/exit_status.h"
#include "support/config_folder.h"
#include "support/scratch_folder.h"
#include "test_discs.h"

namespace tarvella::testing {
namespace {

namespace fs = std::filesystem;

std::string FileText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// (VobID, extension) -> the bytes of the VobID's title files of that kind,
// joined in the order of their names (cell order).
std::map<std::pair<int, std::string>, std::string> JoinedTitleFiles(const fs::path& titles) {
  static const std::regex kName(R"(t01_v(\d{3})[cx]\d{3}(?:_80)?\.(m2v|ac3))");
  std::map<std::string, fs::path> byName;
  for (const auto& entry : fs::directory_iterator(titles)) {
    byName[entry.path().filename().string()] = entry.path();
  }
  std::map<std::pair<int, std::string>, std::string> joined;
  for (const auto& [name, path] : byName) {
    std::smatch match;
    if (std::regex_match(name, match, kName)) {
      joined[{std::stoi(match[1]), match[2]}] += FileText(path);
    }
  }
  return joined;
}

struct AngleMode {
  const char* name;
  std::vector<std::string> settings;
};

void PrintTo(const AngleMode& mode, std::ostream* out) {
  *out << mode.name;
}

class AngleDiscTest : public ::testing::TestWithParam<AngleMode> {
 protected:
  ConfigFolder config_;
  RuntimeFolder runtime_;
  ScratchFolder out_;
};

TEST_P(AngleDiscTest, EveryAngleAndInterleavedVobIdGetsExactlyItsOwnStreams) {
  const fs::path disc = TestDiscFolder("angles");
  const fs::path project = out_.path() / "project";
  std::ostringstream log;
  std::ostringstream err;
  const int status = RunConvert({.source = disc,
                                 .destination = project,
                                 .settings = GetParam().settings,
                                 .jsonLog = out_.path() / "project.jsonl"},
                                log, err);
  ASSERT_EQ(status, kExitSuccess) << err.str();
  // Interleaved cells meet their segments again by design: no damage.
  EXPECT_EQ(err.str().find("met again"), std::string::npos) << err.str();
  std::istringstream records(FileText(out_.path() / "project.jsonl"));
  std::string last;
  for (std::string line; std::getline(records, line);) {
    last = line;
  }
  EXPECT_FALSE(nlohmann::json::parse(last).at("result").at("sourceDamaged").get<bool>());

  const fs::path truth = disc.parent_path() / "truth";
  const nlohmann::json layout = nlohmann::json::parse(FileText(truth / "layout.json"));
  const auto joined = JoinedTitleFiles(project / "VTS_01" / "Titles");
  int vobs = 0;
  for (const nlohmann::json& title : layout.at("titles")) {
    for (const nlohmann::json& block : title.at("blocks")) {
      for (const nlohmann::json& vob : block.at("vobs")) {
        ++vobs;
        const int vobId = vob.at("vob_id");
        const std::string name = vob.at("truth");
        for (const std::string extension : {"m2v", "ac3"}) {
          SCOPED_TRACE(name + "." + extension);
          const auto found = joined.find({vobId, extension});
          ASSERT_NE(found, joined.end()) << "no file of VobID " << vobId;
          EXPECT_TRUE(found->second == FileText(truth / (name + "." + extension)))
              << "VobID " << vobId << ": " << found->second.size() << " bytes";
        }
      }
    }
  }
  EXPECT_EQ(joined.size(), 2u * static_cast<std::size_t>(vobs));
}

INSTANTIATE_TEST_SUITE_P(Modes, AngleDiscTest,
                         ::testing::Values(AngleMode{"VobId", {"TitleMode=1"}},
                                           AngleMode{"CellId", {"TitleMode=0"}}),
                         [](const ::testing::TestParamInfo<AngleMode>& param) {
                           return param.param.name;
                         });

}  // namespace
}  // namespace tarvella::testing

// The quimbara-setup command: arguments, exit codes and messages.
#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>

#include "tests/install/process.h"
#include "tests/install/testdir.h"

namespace install {
namespace {

using testsupport::ProcessResult;
using testsupport::runProgram;
using testsupport::TempDir;

// The tool beside this test binary's build tree: QB_TEST_BIN_DIR names the build directory.
std::string toolPath() {
  std::filesystem::path build;
  if (const char* env = std::getenv("QB_TEST_BIN_DIR")) {
    build = env;
  } else {
    char self[PATH_MAX] = {};
    ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (n > 0) build = std::filesystem::path(std::string(self, static_cast<size_t>(n))).parent_path() / "../..";
  }
  return (build / "install/quimbara-setup").string();
}

class Tool : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::filesystem::exists(toolPath())) GTEST_SKIP() << "quimbara-setup not built: " << toolPath();
  }
  ProcessResult run(std::vector<std::string> args) {
    args.insert(args.begin(), toolPath());
    return runProgram(args, tmp_.path());
  }
  TempDir tmp_;
};

TEST_F(Tool, CreatesTheDirectoryAndSaysSo) {
  ProcessResult r = run({tmp_ / "demo"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.out.find("created"), std::string::npos) << r.out;
  EXPECT_TRUE(std::filesystem::exists(tmp_ / "demo/CAJA_3.DBF"));
  EXPECT_TRUE(std::filesystem::exists(tmp_ / "demo/TEMPORAL.DBF"));
}

TEST_F(Tool, TakesTheTerminalList) {
  for (const auto& args : {std::vector<std::string>{tmp_ / "a", "--terminals", "5,6"},
                           std::vector<std::string>{"--terminals=5,6", tmp_ / "b"}}) {
    ProcessResult r = run(args);
    ASSERT_EQ(r.exitCode, 0) << r.err;
  }
  for (const char* d : {"a", "b"}) {
    EXPECT_TRUE(std::filesystem::exists(tmp_ / (std::string(d) + "/CAJA_5.DBF")));
    EXPECT_TRUE(std::filesystem::exists(tmp_ / (std::string(d) + "/CAJA_6.DBF")));
    EXPECT_FALSE(std::filesystem::exists(tmp_ / (std::string(d) + "/CAJA_1.DBF")));
  }
}

TEST_F(Tool, RefusesADirectoryWithTablesWithExitCodeOne) {
  ASSERT_EQ(run({tmp_ / "demo"}).exitCode, 0);
  ProcessResult again = run({tmp_ / "demo"});
  EXPECT_EQ(again.exitCode, 1);
  EXPECT_NE(again.err.find("already holds tables"), std::string::npos) << again.err;
}

TEST_F(Tool, RefusesBadTerminalIds) {
  ProcessResult r = run({tmp_ / "demo", "--terminals", "1,../../etc"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("invalid terminal id"), std::string::npos) << r.err;
  EXPECT_FALSE(std::filesystem::exists(tmp_ / "demo"));
}

TEST_F(Tool, ShowsUsageOnBadArguments) {
  const std::vector<std::vector<std::string>> bad = {
      {}, {"--terminals"}, {tmp_ / "x", "--terminals"}, {tmp_ / "x", tmp_ / "y"}, {"--force", tmp_ / "x"}};
  for (const auto& args : bad) {
    ProcessResult r = run(args);
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find("usage: quimbara-setup DIR [--terminals LIST]"), std::string::npos);
  }
  EXPECT_FALSE(std::filesystem::exists(tmp_ / "x"));
}

}  // namespace
}  // namespace install

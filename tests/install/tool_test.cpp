// The quimbara-setup command: arguments, exit codes and messages.
#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <utility>
#include <vector>

#include "tests/install/process.h"
#include "tests/install/testdir.h"

namespace install {
namespace {

using testsupport::ProcessResult;
using testsupport::runProgram;
using testsupport::TempDir;

// The tool beside this test binary's build tree: QB_TEST_BIN_DIR names the build directory.
std::string toolPath() {
  // The build directory comes from QB_TEST_BIN_DIR when it is set, and otherwise from this
  // binary's own path. If both fail, build stays empty and the returned path is the relative
  // "install/quimbara-setup".
  std::filesystem::path build;
  if (const char* env = std::getenv("QB_TEST_BIN_DIR")) {
    build = env;
  } else {
    char self[PATH_MAX] = {};
    // readlink writes no terminating NUL, hence the size - 1 limit and the explicit length n used
    // below.
    ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
    // For example, a binary at /b/tests/install/t gives /b/tests/install/../.., and the tool is
    // then looked for at /b/install/quimbara-setup.
    if (n > 0) build = std::filesystem::path(std::string(self, static_cast<size_t>(n))).parent_path() / "../..";
  }
  return (build / "install/quimbara-setup").string();
}

// Each test gets a fresh TempDir; run puts the tool path first and runs the tool with the
// temporary directory as its working directory.
class Tool : public ::testing::Test {
 protected:
  void SetUp() override {
    // GTEST_SKIP in SetUp skips the test body, so an unbuilt tool reports a skip instead of a
    // failure.
    if (!std::filesystem::exists(toolPath())) GTEST_SKIP() << "quimbara-setup not built: " << toolPath();
  }
  // args is taken by value, so prepending the tool path leaves the caller's vector untouched.
  ProcessResult run(std::vector<std::string> args) {
    args.insert(args.begin(), toolPath());
    return runProgram(args, tmp_.path());
  }
  TempDir tmp_;
};

TEST_F(Tool, CreatesTheDirectoryAndSaysSo) {
  ProcessResult r = run({tmp_ / "demo"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.out.find("se crearon"), std::string::npos) << r.out;
  // With no --terminals, the default set includes terminal 3.
  EXPECT_TRUE(std::filesystem::exists(tmp_ / "demo/CAJA_3.DBF"));
  EXPECT_TRUE(std::filesystem::exists(tmp_ / "demo/TEMPORAL.DBF"));
}

TEST_F(Tool, TakesTheTerminalList) {
  // Covers both option spellings, and the option placed both after and before DIR.
  for (const auto& args : {std::vector<std::string>{tmp_ / "a", "--terminals", "5,6"},
                           std::vector<std::string>{"--terminals=5,6", tmp_ / "b"}}) {
    ProcessResult r = run(args);
    ASSERT_EQ(r.exitCode, 0) << r.err;
  }
  for (const char* d : {"a", "b"}) {
    EXPECT_TRUE(std::filesystem::exists(tmp_ / (std::string(d) + "/CAJA_5.DBF")));
    EXPECT_TRUE(std::filesystem::exists(tmp_ / (std::string(d) + "/CAJA_6.DBF")));
    // A given list replaces the default terminals, so CAJA_1.DBF must not be created.
    EXPECT_FALSE(std::filesystem::exists(tmp_ / (std::string(d) + "/CAJA_1.DBF")));
  }
}

TEST_F(Tool, RefusesADirectoryWithTablesWithExitCodeOne) {
  // The first run must succeed; the second run on the same directory must then be refused.
  ASSERT_EQ(run({tmp_ / "demo"}).exitCode, 0);
  ProcessResult again = run({tmp_ / "demo"});
  EXPECT_EQ(again.exitCode, 1);
  EXPECT_NE(again.err.find("ya tiene tablas"), std::string::npos) << again.err;
}

TEST_F(Tool, RefusesBadTerminalIds) {
  // An id containing path separators is rejected before anything is written: the directory itself
  // must not exist afterwards.
  ProcessResult r = run({tmp_ / "demo", "--terminals", "1,../../etc"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("caja no v\u00e1lida"), std::string::npos) << r.err;
  EXPECT_FALSE(std::filesystem::exists(tmp_ / "demo"));
}

TEST_F(Tool, NamesAWrongArgumentAndShowsTheUsageWithStatusTwo) {
  // Each case pairs the arguments with the message that must open stderr; usage must follow,
  // stdout must stay empty and the status must be 2.
  const std::vector<std::pair<std::vector<std::string>, std::string>> bad = {
      {{}, "falta el directorio DIR"},
      {{"--terminals"}, "falta la lista de cajas despu\u00e9s de --terminals"},
      {{tmp_ / "x", "--terminals"}, "falta la lista de cajas despu\u00e9s de --terminals"},
      {{tmp_ / "x", tmp_ / "y"}, "sobra el argumento: " + (tmp_ / "y")},
      {{"--force", tmp_ / "x"}, "opci\u00f3n desconocida: --force"}};
  for (const auto& [args, said] : bad) {
    ProcessResult r = run(args);
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.err.rfind("quimbara-setup: " + said, 0), 0u) << r.err;
    EXPECT_NE(r.err.find("uso: quimbara-setup DIR [--terminals LISTA]"), std::string::npos);
    EXPECT_EQ(r.out, "");
  }
  // None of the rejected runs may create the directory they named.
  EXPECT_FALSE(std::filesystem::exists(tmp_ / "x"));
}

TEST_F(Tool, HelpAndVersionGoToStandardOutputWithStatusZero) {
  // --help wins even after a DIR, and its usage line also lists --demo.
  for (const std::vector<std::string>& args : {std::vector<std::string>{"--help"}, {tmp_ / "x", "--help"}}) {
    ProcessResult r = run(args);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out.rfind("uso: quimbara-setup DIR [--terminals LISTA] [--demo]\n", 0), 0u) << r.out;
    EXPECT_EQ(r.err, "");
  }
  ProcessResult v = run({"--version"});
  EXPECT_EQ(v.exitCode, 0);
  EXPECT_EQ(v.out.rfind("quimbara-setup ", 0), 0u) << v.out;
  EXPECT_EQ(v.err, "");
  // The --help run that named x must not have created it.
  EXPECT_FALSE(std::filesystem::exists(tmp_ / "x"));
}

// Every file of a directory with its bytes.
std::map<std::string, std::string> files(const std::string& dir) {
  // Only the direct entries of the directory are read. directory_iterator without an error_code
  // throws if dir is missing, which fails the test.
  std::map<std::string, std::string> out;
  for (const auto& e : std::filesystem::directory_iterator(dir)) out[e.path().filename().string()] = testsupport::slurp(e.path().string());
  return out;
}

TEST_F(Tool, AddsTheWorkTablesOfNewTerminalsToADataDirectoryAndTouchesNothingElse) {
  const std::string data = tmp_ / "demo";
  // The expected message below shows that the demo already holds CAJA_1 to CAJA_3.
  ASSERT_EQ(run({data, "--demo"}).exitCode, 0);
  const auto before = files(data);
  // "b7" is upper-cased into the file name CAJA_B7.DBF; ids 1 to 3 are reported as already
  // present.
  ProcessResult r = run({data, "--terminals", "1,2,3,4,b7"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, "quimbara-setup: se agregaron a " + data + " las tablas de trabajo CAJA_4.DBF, CAJA_B7.DBF" +
                       "; ya estaban: CAJA_1.DBF, CAJA_2.DBF, CAJA_3.DBF\n");
  auto after = files(data);
  for (const char* added : {"CAJA_4.DBF", "CAJA_B7.DBF"}) {
    ASSERT_EQ(after.count(added), 1u) << added;
    // The first eight bytes of a DBF header are skipped: they hold the version byte, the
    // last-update date and the record count. From there on, each new table must equal an existing
    // empty work table.
    EXPECT_EQ(after[added].substr(8), before.at("CAJA_1.DBF").substr(8)) << added;  // the same empty layout
    after.erase(added);
  }
  // Once the added files are removed, the maps must be equal: no existing file changed and nothing
  // else appeared.
  EXPECT_EQ(after, before);  // every other file as it was, and no staging folder left
  // Nothing to add: said, status 0, nothing changed.
  const auto now = files(data);
  // A terminal that already exists adds nothing, and the run still ends with status 0.
  ProcessResult again = run({data, "--terminals=4"});
  EXPECT_EQ(again.exitCode, 0) << again.err;
  EXPECT_EQ(again.out, "quimbara-setup: no se agreg\u00f3 nada a " + data + "; ya estaban: CAJA_4.DBF\n");
  EXPECT_EQ(files(data), now);
}

TEST_F(Tool, AddsTerminalsOnlyToADataDirectory) {
  const std::string other = tmp_ / "otro";
  std::filesystem::create_directories(other);
  // A directory holding some table but no AGENCIA.DBF is not accepted as a data directory.
  std::ofstream(other + "/CLIENTES.DBF") << "not ours";
  ProcessResult r = run({other, "--terminals", "4"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("no es un directorio de datos de Quimbara: falta AGENCIA.DBF"), std::string::npos) << r.err;
  // The refused run must leave the one foreign file as the only entry.
  EXPECT_EQ(files(other).size(), 1u);
  // Without --terminals an existing directory is still refused, with the way to add terminals.
  const std::string data = tmp_ / "datos";
  ASSERT_EQ(run({data}).exitCode, 0);
  ProcessResult plain = run({data});
  EXPECT_EQ(plain.exitCode, 1);
  EXPECT_NE(plain.err.find("quimbara-setup DIR --terminals LISTA"), std::string::npos) << plain.err;
  // --demo together with --terminals on an existing directory is refused, so no table is added.
  EXPECT_EQ(run({data, "--terminals", "4", "--demo"}).exitCode, 1);  // a demo is only made new
  EXPECT_FALSE(std::filesystem::exists(data + "/CAJA_4.DBF"));
}

}  // namespace
}  // namespace install

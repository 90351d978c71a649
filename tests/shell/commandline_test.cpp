// The real program before its screen opens: --help and --version, a wrong argument named, and a
// start in a directory that is no data directory, or for a terminal without its work table, said
// on the console with the command that mends it; after quimbara-setup adds the work table, the
// same terminal gets past that check; a terminal id already running, in any case, is refused.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "runtime/fs/filelock.h"
#include "runtime/fs/fs.h"
#include "shell/startup.h"
#include "tests/install/process.h"
#include "tests/support/tempdir.h"
#include "tests/support/tmux.h"

namespace {

using install::testsupport::ProcessResult;
using install::testsupport::runProgram;
using qbtest::builtProgram;
using qbtest::TempDir;

class CommandLine : public ::testing::Test {
 protected:
  void SetUp() override {
    program_ = builtProgram("shell/quimbara");
    setup_ = builtProgram("install/quimbara-setup");
    if (program_.empty() || setup_.empty()) GTEST_SKIP() << "quimbara or quimbara-setup not built";
  }
  ProcessResult quimbara(std::vector<std::string> args, const std::string& cwd, std::vector<std::string> env = {}) {
    args.insert(args.begin(), program_);
    env.push_back("TERM=dumb");
    return runProgram(args, scratch_.path(), cwd, env);
  }
  ProcessResult setup(std::vector<std::string> args) {
    args.insert(args.begin(), setup_);
    return runProgram(args, scratch_.path());
  }
  std::string program_, setup_;
  TempDir scratch_, dir_;
};

TEST_F(CommandLine, HelpAndVersionGoToStandardOutputWithStatusZero) {
  ProcessResult help = quimbara({"--help"}, dir_.path());
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_EQ(help.out.rfind("uso: quimbara [--help | --version]\n", 0), 0u) << help.out;
  EXPECT_EQ(help.err, "");
  ProcessResult version = quimbara({"--version"}, dir_.path());
  EXPECT_EQ(version.exitCode, 0);
  EXPECT_EQ(version.out.rfind("quimbara ", 0), 0u) << version.out;
  EXPECT_EQ(version.err, "");
}

TEST_F(CommandLine, AWrongArgumentIsNamedWithStatusTwo) {
  for (const auto& [arg, said] : std::vector<std::pair<std::string, std::string>>{
           {"--bogus", "quimbara: opci\u00f3n desconocida: --bogus\n"},
           {"extra", "quimbara: argumento desconocido: extra\n"}}) {
    ProcessResult r = quimbara({arg}, dir_.path());
    EXPECT_EQ(r.exitCode, 2) << arg;
    EXPECT_EQ(r.err.rfind(said, 0), 0u) << r.err;
    EXPECT_NE(r.err.find("uso: quimbara"), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
  }
}

// What the user reads is Spanish with its accents, in UTF-8: the help texts of both programs and the
// refusal of a terminal id.
TEST_F(CommandLine, TextsAreSpanishWithTheirAccents) {
  const std::string help = quimbara({"--help"}, dir_.path()).out;
  EXPECT_NE(help.find("el n\u00famero de la caja"), std::string::npos) << help;
  EXPECT_NE(help.find("d\u00edgitos"), std::string::npos) << help;
  EXPECT_NE(help.find("omisi\u00f3n"), std::string::npos) << help;
  EXPECT_NE(help.find("TEMPORAL"), std::string::npos) << help;
  const std::string setupHelp = setup({"--help"}).out;
  EXPECT_NE(setupHelp.find("peque\u00f1a"), std::string::npos) << setupHelp;
  EXPECT_NE(setupHelp.find("loter\u00edas"), std::string::npos) << setupHelp;
  EXPECT_NE(setupHelp.find("l\u00edmites"), std::string::npos) << setupHelp;
  for (const std::string& text : {help, setupHelp}) {
    for (const char* bare : {"numero", "pequena", "digitos", "omision", "loterias", "limites", "la version"})
      EXPECT_EQ(text.find(bare), std::string::npos) << bare << "\n" << text;
  }
  const ProcessResult r = quimbara({}, dir_.path(), {"CAJA=ABCD"});
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_NE(r.err.find("CAJA=\"ABCD\" no es v\u00e1lida: m\u00e1ximo 3 caracteres."), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("que se vac\u00eda al vender."), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("not valid"), std::string::npos) << r.err;
}

TEST_F(CommandLine, ANonDataDirectoryIsSaidWithWhatToRun) {
  ProcessResult r = quimbara({}, dir_.path(), {"CAJA=1"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("no es un directorio de datos de Quimbara: falta AGENCIA.DBF"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("quimbara-setup DIR"), std::string::npos) << r.err;
  EXPECT_EQ(r.out, "");  // the screen never opened
}

TEST_F(CommandLine, ATerminalWithoutItsWorkTableIsSaidAndSetUpAddsIt) {
  const std::string data = dir_ / "agencia";
  ASSERT_EQ(setup({data, "--terminals", "1,2,3"}).exitCode, 0);
  ProcessResult r = quimbara({}, data, {"CAJA=4"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("La caja 4 no tiene su tabla de trabajo CAJA_4.DBF"), std::string::npos) << r.err;
  const std::string mend = "quimbara-setup " + data + " --terminals 4";
  ASSERT_NE(r.err.find(mend), std::string::npos) << r.err;
  // The command it names adds the table, and the same start gets past the check.
  ASSERT_EQ(setup({data, "--terminals", "4"}).exitCode, 0);
  EXPECT_EQ(shell::dataDirectoryRefusal(rt::fs::Names(data), {"4", "", ""}), "");
  EXPECT_EQ(shell::dataDirectoryRefusal(rt::fs::Names(data), {"", "", ""}), "");
}

TEST(DataDirectoryRefusal, DirectoryWithSpacesIsQuotedInTheCommand) {
  TempDir dir;
  const std::string data = dir / "mi agencia";
  std::filesystem::create_directories(data);
  std::ofstream(data + "/AGENCIA.DBF") << "x";
  const std::string said = shell::dataDirectoryRefusal(rt::fs::Names(data), {"7", "", ""});
  EXPECT_NE(said.find("quimbara-setup '" + data + "' --terminals 7"), std::string::npos) << said;
}

// Terminal ids name files without regard to case: while terminal "a" runs, "A" (or "a" again)
// is refused before its screen opens, as quimbara-setup refuses such a pair; once "a" has ended,
// "A" starts. A terminal without an id claims nothing.
TEST_F(CommandLine, ATerminalIdAlreadyRunningInAnyCaseIsRefusedBeforeTheScreen) {
  const std::string data = dir_ / "agencia";
  ASSERT_EQ(setup({data, "--terminals", "A,2"}).exitCode, 0);
  const rt::fs::Names names(data);
  std::unique_ptr<rt::fs::FileClaim> running, other;
  ASSERT_EQ(shell::claimTerminal(names, {"a", "", ""}, running), "");
  ASSERT_TRUE(running);
  for (const char* id : {"A", "a"}) {
    SCOPED_TRACE(id);
    const std::string said = shell::claimTerminal(names, {id, "", ""}, other);
    EXPECT_FALSE(other);
    EXPECT_NE(said.find(std::string("La caja ") + id + " ya est\xa0 abierta en otra terminal"), std::string::npos) << said;
    ProcessResult r = quimbara({}, data, {std::string("CAJA=") + id});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("ya est\xc3\xa1 abierta en otra terminal"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("a y A son la misma"), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");  // the screen never opened
  }
  EXPECT_EQ(shell::claimTerminal(names, {"2", "", ""}, other), "");
  EXPECT_EQ(shell::claimTerminal(names, {"", "", ""}, other), "");
  EXPECT_FALSE(other);
  running.reset();
  EXPECT_EQ(shell::claimTerminal(names, {"A", "", ""}, other), "");
  EXPECT_TRUE(other);
}

}  // namespace

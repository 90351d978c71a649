// The real program under tmux: a data directory made by quimbara-setup, terminal 1, the main
// screen read through capture-pane, a drop-down opened, and the exit through "Del Programa",
// which leaves its record in the activity log.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <sstream>
#include <thread>

#include "runtime/value/text.h"
#include "runtime/workarea/workarea.h"
#include "tempdir.h"
#include "tests/install/process.h"

namespace {

using install::testsupport::ProcessResult;
using install::testsupport::runProgram;

// The full path of a program found on PATH; "" when there is none.
std::string onPath(const std::string& name) {
  const char* path = ::getenv("PATH");
  std::stringstream dirs(path ? path : "");
  for (std::string dir; std::getline(dirs, dir, ':');) {
    const std::string candidate = dir + "/" + name;
    if (::access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return "";
}

std::string builtProgram(const std::string& relative) {
  const char* bin = ::getenv("QB_TEST_BIN_DIR");
  const std::string path = std::string(bin ? bin : "") + "/" + relative;
  return bin && std::filesystem::exists(path) ? path : "";
}

// A tmux server of this test alone (its own socket), killed at the end.
class Tmux {
 public:
  Tmux(std::string tmux, std::string scratch)
      : tmux_(std::move(tmux)), scratch_(std::move(scratch)), socket_("qb-e2e-" + std::to_string(::getpid())) {}
  ~Tmux() { command({"kill-server"}); }
  ProcessResult command(std::vector<std::string> args) const {
    args.insert(args.begin(), {tmux_, "-L", socket_});
    return runProgram(args, scratch_);
  }
  std::vector<std::string> screen() const {
    std::vector<std::string> rows;
    std::stringstream out(command({"capture-pane", "-p", "-t", "qb"}).out);
    for (std::string line; std::getline(out, line);) rows.push_back(line);
    return rows;
  }
  // Waits (up to 20 seconds) until some row of the pane holds `text`.
  bool waitFor(const std::string& text) const {
    for (int i = 0; i < 200; ++i) {
      for (const std::string& row : screen())
        if (row.find(text) != std::string::npos) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
  }
  // Waits (up to 20 seconds) until the session is gone, that is the program ended.
  bool waitForEnd() const {
    for (int i = 0; i < 200; ++i) {
      if (command({"has-session", "-t", "qb"}).exitCode != 0) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
  }

 private:
  std::string tmux_;
  std::string scratch_;
  std::string socket_;
};

std::string dump(const std::vector<std::string>& rows) {
  std::string all;
  for (const std::string& r : rows) all += r + "\n";
  return all;
}

TEST(EndToEnd, RealProgramShowsTheMainScreenOpensADropDownAndExits) {
  const std::string tmux = onPath("tmux");
  const std::string program = builtProgram("shell/quimbara");
  const std::string setup = builtProgram("install/quimbara-setup");
  if (tmux.empty()) GTEST_SKIP() << "tmux is not installed";
  ASSERT_FALSE(program.empty()) << "build the target quimbara first";
  ASSERT_FALSE(setup.empty()) << "build the target quimbara-setup first";

  shell::testsupport::TempDir scratch;
  const std::string data = scratch.path() + "/data";
  ASSERT_EQ(runProgram({setup, data}, scratch.path()).exitCode, 0);

  Tmux t(tmux, scratch.path());
  ProcessResult started = t.command({"new-session", "-d", "-s", "qb", "-x", "80", "-y", "25", "-c", data, "-e",
                                     "CAJA=1", "-e", "LANG=C.UTF-8", "-e", "TERM=xterm-256color", program});
  ASSERT_EQ(started.exitCode, 0) << started.err;

  // The main screen. The terminal id typed ahead opens the first drop-down a seller may use.
  ASSERT_TRUE(t.waitFor("Vender Loter")) << dump(t.screen());
  std::vector<std::string> rows = t.screen();
  ASSERT_GE(rows.size(), 24u) << dump(rows);
  EXPECT_EQ(rows[0].find("Quimbara"), 35u) << dump(rows);
  EXPECT_NE(rows[1].find("Ventas"), std::string::npos) << dump(rows);
  EXPECT_EQ(rows[1].find("Loteria"), std::string::npos) << dump(rows);  // blocked for a seller
  EXPECT_NE(rows[22].find("Use las teclas"), std::string::npos) << dump(rows);
  EXPECT_NE(rows[23].find("[F9] Calculadora  [F10] Calendario"), std::string::npos) << dump(rows);
  EXPECT_NE(rows[23].find("VENDEDOR"), std::string::npos) << dump(rows);
  EXPECT_NE(rows[4].find("AGENCIA DE LOTERIAS"), std::string::npos) << dump(rows);
  EXPECT_NE(rows[9].find("\xe2\x94\x98"), std::string::npos) << dump(rows);  // "┘" of the results box, as tmux writes it (UTF-8)

  // Another drop-down: "L~istados".
  t.command({"send-keys", "-t", "qb", "Right"});
  ASSERT_TRUE(t.waitFor("Ticket ganadores")) << dump(t.screen());

  // Back over "~Ventas" to "~Salir" ("~Loteria" is blocked) and "Del Programa".
  t.command({"send-keys", "-t", "qb", "Left"});
  t.command({"send-keys", "-t", "qb", "Left"});
  ASSERT_TRUE(t.waitFor("Del Programa")) << dump(t.screen());
  t.command({"send-keys", "-t", "qb", "Enter"});
  ASSERT_TRUE(t.waitForEnd()) << dump(t.screen());

  rt::fs::Names names(data);
  rt::WorkArea log(names);
  log.open("ACCIONES", rt::OpenMode::Shared);
  std::vector<std::string> descriptions;
  std::string lastType, lastTerminal;
  for (log.goTop(); !log.eof(); log.skip()) {
    descriptions.push_back(rt::trimRight(log.field("DESCRIPCIO").asText()));
    lastType = rt::trimRight(log.field("TIPO_USUAR").asText());
    lastTerminal = rt::trimRight(log.field("VENDEDOR").asText());
  }
  EXPECT_EQ(descriptions, (std::vector<std::string>{"1 ENTRADA A VENDEDOR", "SALIDA DEL PROGRAMA"}));
  EXPECT_EQ(lastType, "VENDEDOR");
  EXPECT_EQ(lastTerminal, "1");
}

}  // namespace

namespace {

TEST(EndToEnd, UnusableTerminalIdIsRefusedBeforeTheScreenOpens) {
  const std::string program = builtProgram("shell/quimbara");
  ASSERT_FALSE(program.empty()) << "build the target quimbara first";
  shell::testsupport::TempDir scratch;
  ::setenv("CAJA", "1/../2", 1);  // this test's own process: the program inherits it
  ProcessResult r = runProgram({program}, scratch.path());
  ::unsetenv("CAJA");
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_NE(r.err.find("CAJA"), std::string::npos) << r.err;
  EXPECT_EQ(r.out, "");
}

}  // namespace

namespace {

// F9 and F10 from the main menu of the real program: the calculator and the calendar open over
// the menu, the other tool's key is an ordinary key inside each, and the menu goes on afterwards.
TEST(EndToEnd, DeskToolsFromTheMainMenu) {
  const std::string tmux = onPath("tmux");
  const std::string program = builtProgram("shell/quimbara");
  const std::string setup = builtProgram("install/quimbara-setup");
  if (tmux.empty()) GTEST_SKIP() << "tmux is not installed";
  ASSERT_FALSE(program.empty()) << "build the target quimbara first";
  ASSERT_FALSE(setup.empty()) << "build the target quimbara-setup first";

  shell::testsupport::TempDir scratch;
  const std::string data = scratch.path() + "/data";
  ASSERT_EQ(runProgram({setup, data}, scratch.path()).exitCode, 0);
  Tmux t(tmux, scratch.path());
  ASSERT_EQ(t.command({"new-session", "-d", "-s", "qb", "-x", "80", "-y", "25", "-c", data, "-e", "CAJA=1", "-e",
                       "LANG=C.UTF-8", "-e", "TERM=xterm-256color", program})
                .exitCode,
            0);
  auto keys = [&](std::vector<std::string> names) {
    for (const std::string& k : names) t.command({"send-keys", "-t", "qb", k});
  };
  auto showing = [&](const std::string& text) {
    for (const std::string& row : t.screen())
      if (row.find(text) != std::string::npos) return true;
    return false;
  };
  auto waitGone = [&](const std::string& text) {
    for (int i = 0; i < 200 && showing(text); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    return !showing(text);
  };
  ASSERT_TRUE(t.waitFor("Vender Loter")) << dump(t.screen());

  keys({"F9"});
  ASSERT_TRUE(t.waitFor("Calculadora")) << dump(t.screen());
  keys({"1", "2", "+", "3", "0", "Enter"});
  ASSERT_TRUE(t.waitFor("42.00")) << dump(t.screen());
  // F10 is an ordinary key here: the bell. It also ends the after-Enter state, so "+" applies the
  // pending +30 again before the 8 is added: 42 + 30 + 8.
  keys({"F10", "+", "8", "Enter"});
  ASSERT_TRUE(t.waitFor("80.00")) << dump(t.screen());
  EXPECT_FALSE(showing("CALENDARIO")) << dump(t.screen());
  keys({"Escape"});
  ASSERT_TRUE(waitGone("X = SALIR")) << dump(t.screen());
  EXPECT_TRUE(showing("Vender Loter")) << dump(t.screen());

  keys({"F10"});
  ASSERT_TRUE(t.waitFor("CALENDARIO")) << dump(t.screen());
  keys({"F9", "Down"});  // F9 does nothing here
  ASSERT_TRUE(t.waitFor("Dom  Lun  Mar  Mie  Jue  Vie  Sab")) << dump(t.screen());
  EXPECT_FALSE(showing("X = SALIR")) << dump(t.screen());
  keys({"Escape"});
  ASSERT_TRUE(waitGone("CALENDARIO")) << dump(t.screen());

  // The menu goes on where it was: from "~Ventas" Left wraps to "~Salir".
  keys({"Left"});
  ASSERT_TRUE(t.waitFor("Del Programa")) << dump(t.screen());
  keys({"Enter"});
  EXPECT_TRUE(t.waitForEnd()) << dump(t.screen());
}

}  // namespace

namespace {

// F2 from the main menu of the real program: the lottery table in the generic pick list over the
// drop-down, Esc back to the same drop-down; F1 does nothing for a seller.
TEST(EndToEnd, LotteryTableFromTheMainMenu) {
  const std::string tmux = onPath("tmux");
  const std::string program = builtProgram("shell/quimbara");
  const std::string setup = builtProgram("install/quimbara-setup");
  if (tmux.empty()) GTEST_SKIP() << "tmux is not installed";
  ASSERT_FALSE(program.empty()) << "build the target quimbara first";
  ASSERT_FALSE(setup.empty()) << "build the target quimbara-setup first";

  shell::testsupport::TempDir scratch;
  const std::string data = scratch.path() + "/data";
  ASSERT_EQ(runProgram({setup, data}, scratch.path()).exitCode, 0);
  Tmux t(tmux, scratch.path());
  ASSERT_EQ(t.command({"new-session", "-d", "-s", "qb", "-x", "80", "-y", "25", "-c", data, "-e", "CAJA=1", "-e",
                       "LANG=C.UTF-8", "-e", "TERM=xterm-256color", program})
                .exitCode,
            0);
  auto key = [&](const std::string& name) { t.command({"send-keys", "-t", "qb", name}); };
  auto showing = [&](const std::string& text) {
    for (const std::string& row : t.screen())
      if (row.find(text) != std::string::npos) return true;
    return false;
  };
  ASSERT_TRUE(t.waitFor("Vender Loter")) << dump(t.screen());

  key("F2");
  ASSERT_TRUE(t.waitFor("LISTA DE LOTERIAS/SORTEOS")) << dump(t.screen());
  ASSERT_TRUE(t.waitFor("Buscar :")) << dump(t.screen());
  EXPECT_TRUE(showing("Descripci\xc3\xb3n")) << dump(t.screen());  // "ó" as tmux writes it (UTF-8)
  key("Escape");
  for (int i = 0; i < 200 && showing("LISTA DE LOTERIAS"); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_FALSE(showing("LISTA DE LOTERIAS")) << dump(t.screen());
  EXPECT_TRUE(showing("Vender Loter")) << dump(t.screen());

  key("F1");  // the phone guide is the manager's: nothing for a seller
  key("Left");
  ASSERT_TRUE(t.waitFor("Del Programa")) << dump(t.screen());
  EXPECT_FALSE(showing("GUIA TELEFONICA")) << dump(t.screen());
  key("Enter");
  EXPECT_TRUE(t.waitForEnd()) << dump(t.screen());
}

}  // namespace

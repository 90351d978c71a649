// Test support for end-to-end runs of the real programs under tmux: finding tmux and the built
// programs, one private tmux server per test (its own socket) running a session "qb", and the
// start every such test shares (QB_END_TO_END).
#pragma once
#include <stdlib.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "tests/install/process.h"
#include "tests/support/tempdir.h"

namespace qbtest {

// The full path of a program found on PATH; "" when there is none.
inline std::string onPath(const std::string& name) {
  const char* path = ::getenv("PATH");
  std::stringstream dirs(path ? path : "");
  for (std::string dir; std::getline(dirs, dir, ':');) {
    const std::string candidate = dir + "/" + name;
    if (::access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return "";
}

// A program of this build (`relative` to QB_TEST_BIN_DIR, which ctest sets); "" when missing.
inline std::string builtProgram(const std::string& relative) {
  const char* bin = ::getenv("QB_TEST_BIN_DIR");
  const std::string path = std::string(bin ? bin : "") + "/" + relative;
  return bin && ::access(path.c_str(), X_OK) == 0 ? path : "";
}

// Minutes since local midnight: the real program sells by the local clock, and the demo lotteries
// close at 11:50 PM, so the runs that sell skip themselves late in the evening.
inline int minuteOfDay() {
  const time_t now = ::time(nullptr);
  struct tm local {};
  ::localtime_r(&now, &local);
  return local.tm_hour * 60 + local.tm_min;
}

// The rows of a pane as one text, for failure messages.
inline std::string dump(const std::vector<std::string>& rows) {
  std::string all;
  for (const std::string& r : rows) all += r + "\n";
  return all;
}

// A tmux server of this test alone, killed at the end. Every wait polls every 100 ms for up to
// 20 seconds.
class Tmux {
 public:
  Tmux(std::string tmux, std::string scratch, const std::string& tag)
      : tmux_(std::move(tmux)), scratch_(std::move(scratch)), socket_("qb-" + tag + "-" + std::to_string(::getpid())) {}
  ~Tmux() { command({"kill-server"}); }
  Tmux(const Tmux&) = delete;
  Tmux& operator=(const Tmux&) = delete;

  install::testsupport::ProcessResult command(std::vector<std::string> args) const {
    args.insert(args.begin(), {tmux_, "-L", socket_});
    return install::testsupport::runProgram(args, scratch_);
  }
  // Starts `program` as the session "qb", 80x25, in `dir`, as terminal 1 on an xterm with UTF-8,
  // with the extra environment `env` ("NAME=value" each; a name given there replaces the one of
  // those defaults, e.g. "CAJA=3" or "TERM=xterm").
  install::testsupport::ProcessResult start(const std::string& dir, const std::string& program,
                                            const std::vector<std::string>& env = {}) const {
    std::vector<std::string> args{"new-session", "-d", "-s", "qb", "-x", "80", "-y", "25", "-c", dir};
    for (const std::string def : {"CAJA=1", "LANG=C.UTF-8", "TERM=xterm-256color"}) {
      const std::string name = def.substr(0, def.find('=') + 1);
      bool given = false;
      for (const std::string& e : env) given = given || e.rfind(name, 0) == 0;
      if (!given) args.insert(args.end(), {"-e", def});
    }
    for (const std::string& e : env) args.insert(args.end(), {"-e", e});
    args.push_back(program);
    return command(args);
  }
  // Sends each key name (tmux's names: "Enter", "F2", "Escape" …) to the session.
  void keys(const std::vector<std::string>& names) const {
    for (const std::string& k : names) command({"send-keys", "-t", "qb", k});
  }
  std::vector<std::string> screen() const {
    std::vector<std::string> rows;
    std::stringstream out(command({"capture-pane", "-p", "-t", "qb"}).out);
    for (std::string line; std::getline(out, line);) rows.push_back(line);
    return rows;
  }
  bool showing(const std::string& text) const {
    for (const std::string& row : screen())
      if (row.find(text) != std::string::npos) return true;
    return false;
  }
  // Until some row of the pane holds `text`.
  bool waitFor(const std::string& text) const {
    return poll([&] { return showing(text); });
  }
  // Presses `key` until some row of the pane holds `text`, `times` presses at the most, each
  // followed by a wait for the pane to change; whether it came to hold it.
  bool pressUntilShowing(const std::string& key, const std::string& text, int times) const {
    for (int i = 0; i < times && !showing(text); ++i) {
      const std::vector<std::string> before = screen();
      keys({key});
      poll([&] { return screen() != before; });
    }
    return showing(text);
  }
  // Until no row of the pane holds `text`.
  bool waitGone(const std::string& text) const {
    return poll([&] { return !showing(text); });
  }
  // The cursor's column (0-based), -1 when tmux cannot tell.
  int cursorColumn() const {
    const std::string out = command({"display-message", "-p", "-t", "qb", "#{cursor_x}"}).out;
    return out.empty() ? -1 : std::stoi(out);
  }
  // Until the cursor stands at column `x` (0-based).
  bool waitForCursorColumn(int x) const {
    return poll([&] {
      return command({"display-message", "-p", "-t", "qb", "#{cursor_x}"}).out == std::to_string(x) + "\n";
    });
  }
  // Until the session is gone: the program ended.
  bool waitForEnd() const {
    return poll([&] { return command({"has-session", "-t", "qb"}).exitCode != 0; });
  }

 private:
  template <class Done>
  static bool poll(Done done) {
    for (int i = 0; i < 200; ++i) {
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
  }

  std::string tmux_;
  std::string scratch_;
  std::string socket_;
};

// Leaves the sales screen of the real program (Esc from the bet line, then from the lottery field)
// and waits for the main menu, which shows `menuText` again. Use with ASSERT_NO_FATAL_FAILURE.
inline void leaveSales(const Tmux& t, const std::string& menuText) {
  ASSERT_TRUE(t.waitForCursorColumn(6)) << dump(t.screen());
  t.keys({"Escape"});
  ASSERT_TRUE(t.waitForCursorColumn(2)) << dump(t.screen());
  t.keys({"Escape"});
  ASSERT_TRUE(t.waitFor(menuText)) << dump(t.screen());
}

// From a drop-down of the real program's main menu out of the program: `lefts` times Left to the
// "Salir" drop-down (one from the seller's "Ventas", two from the manager's), "Del Programa", and
// the session's end. Use with ASSERT_NO_FATAL_FAILURE.
inline void leaveProgram(const Tmux& t, int lefts = 1) {
  for (int k = 0; k < lefts; ++k) t.keys({"Left"});
  ASSERT_TRUE(t.waitFor("Del Programa")) << dump(t.screen());
  t.keys({"Enter"});
  ASSERT_TRUE(t.waitForEnd()) << dump(t.screen());
}

// In "Eliminar ticket" of the real program (already chosen from the menu): types ticket `serial`,
// waits for its line `line`, confirms twice and waits until the line is gone. Use with
// ASSERT_NO_FATAL_FAILURE.
inline void cancelTicket(const Tmux& t, const std::string& serial, const std::string& line) {
  ASSERT_TRUE(t.waitFor("Eliminar ticket")) << dump(t.screen());
  ASSERT_TRUE(t.waitFor("N\u00ba :")) << dump(t.screen());
  for (char c : serial) t.keys({std::string(1, c)});
  t.keys({"Enter"});
  ASSERT_TRUE(t.waitFor(line)) << dump(t.screen());
  t.keys({"Enter"});
  ASSERT_TRUE(t.waitFor("Es correcto ?")) << dump(t.screen());
  t.keys({"Enter"});
  ASSERT_TRUE(t.waitFor("Pulse una tecla.")) << dump(t.screen());  // under "Ticket Eliminado"
  t.keys({"Enter"});
  ASSERT_TRUE(t.waitGone(line)) << dump(t.screen());
}

// What a run needs beyond tmux and the programs.
struct EndToEndOptions {
  bool demo = true;    // the data directory made with quimbara-setup's --demo agency
  bool sells = false;  // the run sells on the demo lotteries: skipped from 23:40 to 00:05 local time
};

// The start of an end-to-end run: tmux and the built quimbara and quimbara-setup found, a scratch
// directory and in it the data directory `data` made by quimbara-setup. `skipped` tells why the
// run cannot be made on this machine, `failed` what went wrong; QB_END_TO_END tests both.
class EndToEnd {
 public:
  explicit EndToEnd(EndToEndOptions o = {})
      : tmux(onPath("tmux")), program(builtProgram("shell/quimbara")), setup(builtProgram("install/quimbara-setup")) {
    if (tmux.empty()) {
      skipped = "tmux is not installed";
      return;
    }
    if (program.empty() || setup.empty()) {
      failed = "build the targets quimbara and quimbara-setup first (QB_TEST_BIN_DIR: the build directory)";
      return;
    }
    if (o.sells && (minuteOfDay() >= 23 * 60 + 40 || minuteOfDay() < 5)) {
      skipped = "the demo lotteries close at 11:50 PM";
      return;
    }
    data = makeData("data", o.demo);
  }
  EndToEnd(const EndToEnd&) = delete;
  EndToEnd& operator=(const EndToEnd&) = delete;

  // Another data directory `name` in the scratch directory made by quimbara-setup; "" (and
  // `failed` set) when the setup failed.
  std::string makeData(const std::string& name, bool demo = true) {
    const std::string dir = scratch.path() + "/" + name;
    std::vector<std::string> args{setup, dir};
    if (demo) args.push_back("--demo");
    const install::testsupport::ProcessResult r = install::testsupport::runProgram(args, scratch.path());
    if (r.exitCode == 0) return dir;
    failed = "quimbara-setup " + dir + " failed: " + r.err;
    return "";
  }
  // A tmux server of this run (`tag` names its socket).
  Tmux server(const std::string& tag) const { return Tmux(tmux, scratch.path(), tag); }
  // The file the real program prints into as LPT1 when started by startWithPrinter.
  std::string printerFile() const { return scratch.path() + "/lpt1.out"; }
  // The real program on `data` in `t`'s session, LPT1 going to printerFile(), with `env` besides.
  install::testsupport::ProcessResult startWithPrinter(const Tmux& t, std::vector<std::string> env = {}) const {
    env.insert(env.begin(), "QUIMBARA_LPT1=" + printerFile());
    return t.start(data, program, env);
  }

  std::string skipped, failed;
  std::string tmux, program, setup;
  TempDir scratch;
  std::string data;
};

}  // namespace qbtest

// In a test body (or a fixture's SetUp): skips the test or fails it when the run cannot be made.
#define QB_END_TO_END_READY(run)                                  \
  if (!(run).skipped.empty()) GTEST_SKIP() << (run).skipped;      \
  ASSERT_TRUE((run).failed.empty()) << (run).failed
// Declares the run `run` (EndToEndOptions in the braces) and checks it is ready.
#define QB_END_TO_END(run, ...)              \
  qbtest::EndToEnd run{qbtest::EndToEndOptions{__VA_ARGS__}}; \
  QB_END_TO_END_READY(run)

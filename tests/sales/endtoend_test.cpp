// The real program under tmux sells a ticket: the demo agency made by quimbara-setup, terminal 1,
// "Vender Lotería" from the main menu, two bets typed, F2; then the printer file holds the ticket
// and the tables hold its record, its lines and the amounts sold.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <map>
#include <sstream>
#include <thread>

#include "runtime/expr/keyfuncs.h"
#include "runtime/value/number.h"
#include "runtime/value/text.h"
#include "runtime/workarea/workarea.h"
#include "tests/install/process.h"
#include "tests/support/tempdir.h"

namespace {

using install::testsupport::ProcessResult;
using install::testsupport::runProgram;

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
  return bin && ::access(path.c_str(), X_OK) == 0 ? path : "";
}

// A tmux server of this test alone (its own socket) running one session "qb"; killed at the end.
class Tmux {
 public:
  Tmux(std::string tmux, std::string scratch)
      : tmux_(std::move(tmux)), scratch_(std::move(scratch)), socket_("qb-sale-" + std::to_string(::getpid())) {}
  ~Tmux() { command({"kill-server"}); }
  ProcessResult command(std::vector<std::string> args) const {
    args.insert(args.begin(), {tmux_, "-L", socket_});
    return runProgram(args, scratch_);
  }
  void keys(const std::vector<std::string>& names) const {
    for (const std::string& k : names) command({"send-keys", "-t", "qb", k});
  }
  std::string screen() const { return command({"capture-pane", "-p", "-t", "qb"}).out; }
  // Polls the pane (up to 20 seconds) until it holds `text`.
  bool waitFor(const std::string& text) const {
    for (int i = 0; i < 200; ++i) {
      if (screen().find(text) != std::string::npos) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
  }
  // Polls (up to 20 seconds) until the cursor stands at column `x` (0-based).
  bool waitForCursorColumn(int x) const {
    for (int i = 0; i < 200; ++i) {
      if (command({"display-message", "-p", "-t", "qb", "#{cursor_x}"}).out == std::to_string(x) + "\n") return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
  }
  // Polls (up to 20 seconds) until the session is gone: the program ended.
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

// Minutes since local midnight (the program sells by the local clock; the demo lotteries close
// at 11:50 PM).
int minuteOfDay() {
  const time_t now = ::time(nullptr);
  struct tm local {};
  ::localtime_r(&now, &local);
  return local.tm_hour * 60 + local.tm_min;
}

TEST(EndToEndSale, TwoBetsSoldWithF2ArePrintedAndStored) {
  const std::string tmux = onPath("tmux");
  const std::string program = builtProgram("shell/quimbara");
  const std::string setup = builtProgram("install/quimbara-setup");
  if (tmux.empty()) GTEST_SKIP() << "tmux is not installed";
  ASSERT_FALSE(program.empty()) << "build the target quimbara first (QB_TEST_BIN_DIR: the build directory)";
  ASSERT_FALSE(setup.empty()) << "build the target quimbara-setup first (QB_TEST_BIN_DIR: the build directory)";
  if (minuteOfDay() >= 23 * 60 + 40) GTEST_SKIP() << "the demo lotteries close at 11:50 PM";

  qbtest::TempDir scratch;
  const std::string data = scratch.path() + "/data";
  const std::string printerFile = scratch.path() + "/lpt1.out";
  ASSERT_EQ(runProgram({setup, data, "--demo"}, scratch.path()).exitCode, 0);

  Tmux t(tmux, scratch.path());
  const ProcessResult started =
      t.command({"new-session", "-d", "-s", "qb", "-x", "80", "-y", "25", "-c", data, "-e", "CAJA=1", "-e",
                 "LANG=C.UTF-8", "-e", "TERM=xterm-256color", "-e", "QUIMBARA_LPT1=" + printerFile, program});
  ASSERT_EQ(started.exitCode, 0) << started.err;

  // The main menu opens on the sales drop-down; its first option is the sales screen.
  ASSERT_TRUE(t.waitFor("Vender Loter")) << t.screen();
  t.keys({"Enter"});
  ASSERT_TRUE(t.waitFor("Serial : 00000001")) << t.screen();
  ASSERT_TRUE(t.waitFor(" AUR ")) << t.screen();  // the default lottery taken, at the number field

  t.keys({"1", "2", "3", "Enter", "2", "Enter"});
  ASSERT_TRUE(t.waitFor("AUR 123   2.00")) << t.screen();
  t.keys({"Enter", "4", "5", "Enter", "1", "Enter"});
  ASSERT_TRUE(t.waitFor("AUR 45    1.00")) << t.screen();
  ASSERT_TRUE(t.waitFor("Total =    3.00")) << t.screen();

  t.keys({"F2"});
  ASSERT_TRUE(t.waitFor("Serial : 00000002")) << t.screen();  // stored, printed, a new ticket
  EXPECT_EQ(t.screen().find("AUR 123"), std::string::npos) << t.screen();

  // Out of the sales screen (the number field back to the lottery field, then out) and the program.
  ASSERT_TRUE(t.waitForCursorColumn(6)) << t.screen();
  t.keys({"Escape"});
  ASSERT_TRUE(t.waitForCursorColumn(2)) << t.screen();
  t.keys({"Escape"});
  ASSERT_TRUE(t.waitFor("Re-imprimir ticket")) << t.screen();
  t.keys({"Left"});
  ASSERT_TRUE(t.waitFor("Del Programa")) << t.screen();
  t.keys({"Enter"});
  ASSERT_TRUE(t.waitForEnd()) << t.screen();

  // The printed ticket (the 20-column layout of the demo agency).
  const std::string printed = install::testsupport::slurp(printerFile);
  EXPECT_NE(printed.find("LA QUIMBARA"), std::string::npos) << printed;
  EXPECT_NE(printed.find("TRIPLE AURORA"), std::string::npos) << printed;
  EXPECT_NE(printed.find("45 x"), std::string::npos) << printed;
  EXPECT_NE(printed.find("123x"), std::string::npos) << printed;
  EXPECT_NE(printed.find("Bs.=\x0e    3.00"), std::string::npos) << printed;
  EXPECT_NE(printed.find("Serial : 000001"), std::string::npos) << printed;

  // The tables, through our own reader.
  rt::fs::Names names(data);
  rt::WorkArea serials(names);
  ASSERT_TRUE(serials.open("SERIALES", rt::OpenMode::Shared));
  std::vector<double> serialList;
  rt::Date day;
  for (serials.goTop(); !serials.eof(); serials.skip()) {
    serialList.push_back(serials.field("SERIAL").asNumber());
    day = serials.field("FECHA").asDate();
  }
  EXPECT_EQ(serialList, std::vector<double>{1});

  rt::WorkArea lines(names);
  ASSERT_TRUE(lines.open("DETASERI", rt::OpenMode::Shared));
  std::vector<std::string> stored;
  for (lines.goTop(); !lines.eof(); lines.skip())
    stored.push_back(rt::trim(rt::numberText(lines.field("SERIAL").asNumber(), 3, 0)) + "|" +
                     lines.field("LOTERIA").asText() + "|" + lines.field("TIPO").asText() + "|" +
                     lines.field("NUMERO").asText() + "|" + rt::trim(rt::numberText(lines.field("BOLIVARES").asNumber(), 8, 2)) +
                     "|" + rt::trim(lines.field("VENDEDOR").asText()));
  // sorted as printed: terminals before triples
  EXPECT_EQ(stored, (std::vector<std::string>{"1|AUR|2|45 |1.00|1", "1|AUR|3|123|2.00|1"}));

  rt::WorkArea sold(names);
  ASSERT_TRUE(sold.open("NUM_JUGA", rt::OpenMode::Shared));
  std::map<std::string, int64_t> amounts;
  for (sold.goTop(); !sold.eof(); sold.skip()) {
    EXPECT_EQ(sold.field("FECHA").asDate(), day);
    amounts[sold.field("LOTERIA").asText() + sold.field("TIPO").asText() +
            rt::expr::NTOS(sold.field("NUMERO").asNumber(), 3)] = rt::toCents(sold.field("BOLIVARES").asNumber());
  }
  EXPECT_EQ(amounts, (std::map<std::string, int64_t>{{"AUR2045", 100}, {"AUR3123", 200}}));
}

}  // namespace

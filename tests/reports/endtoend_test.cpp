// The real program under tmux: the manager opens the sales monitor on the demo agency, and a sale
// stored meanwhile by a second sales window appears on the monitor's next pass.
#include <gtest/gtest.h>


#include "tests/support/harness.h"
#include "runtime/workarea/workarea.h"
#include "shell/indexedopen.h"
#include "shell/session.h"
#include "tests/install/process.h"
#include "tests/support/tempdir.h"
#include "tests/support/tmux.h"

namespace {

using install::testsupport::ProcessResult;
using qbtest::dump;
using qbtest::Tmux;

// One ticket of one line stored as the sales screen stores it, through the index files.
void storeSale(shell::Session& s, rt::Date today, double serial, const std::string& terminal, double amount,
               const std::string& time) {
  s.t.areas().select(1);
  ASSERT_TRUE(shell::useIndexed(s, "DETASERI", {"DETAVEND"}));
  rt::WorkArea& lines = s.t.areas().current();
  ASSERT_TRUE(lines.append());
  lines.setField("FECHA", rt::Value::date(today));
  lines.setField("SERIAL", rt::Value::number(serial, 0));
  lines.setField("NO_LISTA", rt::Value::text("2"));
  lines.setField("NUMERO", rt::Value::text("123"));
  lines.setField("LOTERIA", rt::Value::text("TRI"));
  lines.setField("BOLIVARES", rt::Value::number(amount, 2));
  lines.setField("VENDEDOR", rt::Value::text(terminal));
  lines.commit();
  s.t.areas().select(2);
  ASSERT_TRUE(shell::useIndexed(s, "SERIALES", {"SERIALES"}));
  rt::WorkArea& serials = s.t.areas().current();
  ASSERT_TRUE(serials.append());
  serials.setField("SERIAL", rt::Value::number(serial, 0));
  serials.setField("FECHA", rt::Value::date(today));
  serials.setField("HORA", rt::Value::text(time));
  serials.commit();
  s.t.areas().closeAll();
}

TEST(EndToEndReports, TheMonitorShowsASaleOfASecondTerminalOnItsNextPass) {
  QB_END_TO_END(run);
  const std::string& program = run.program;
  const std::string& data = run.data;
  rt::SystemClock machine;
  const rt::Date today = machine.today();

  // The second sales window, on the same data directory.
  rt::testing::HarnessOptions o;
  o.dataDir = data;
  o.today = today;
  rt::testing::Harness second(o);
  shell::Session other{second.terminal(), {}};
  // A ticket sold before the monitor opens: the index files are then built by start-up.
  {
    rt::WorkArea lines(second.terminal().names());
    ASSERT_TRUE(lines.open("DETASERI", rt::OpenMode::Exclusive));
    ASSERT_TRUE(lines.append());
    lines.setField("FECHA", rt::Value::date(today));
    lines.setField("SERIAL", rt::Value::number(1, 0));
    lines.setField("NUMERO", rt::Value::text("500"));
    lines.setField("LOTERIA", rt::Value::text("TRI"));
    lines.setField("BOLIVARES", rt::Value::number(25, 2));
    lines.setField("VENDEDOR", rt::Value::text("1"));
    lines.close();
    rt::WorkArea serials(second.terminal().names());
    ASSERT_TRUE(serials.open("SERIALES", rt::OpenMode::Exclusive));
    ASSERT_TRUE(serials.append());
    serials.setField("SERIAL", rt::Value::number(1, 0));
    serials.setField("FECHA", rt::Value::date(today));
    serials.setField("HORA", rt::Value::text("08:00:00AM"));
    serials.close();
  }

  Tmux t = run.server("reports");
  const ProcessResult started = t.start(data, program, {"USUARIO=GERENTE"});
  ASSERT_EQ(started.exitCode, 0) << started.err;
  // The manager's menu opens on the lottery drop-down; the settings one, whose last items end
  // with the monitor, is reached going right.
  ASSERT_TRUE(t.waitFor("Definir parametros operativos")) << dump(t.screen());
  t.pressUntilShowing("Right", "Monitor de ventas", 6);
  ASSERT_TRUE(t.waitFor("Monitor de ventas")) << dump(t.screen());
  t.keys({"Up", "Up", "Up", "Enter"});
  ASSERT_TRUE(t.waitFor("** 1   **   08:00:00AM")) << dump(t.screen());
  ASSERT_TRUE(t.waitFor("TOTAL GENERAL-->")) << dump(t.screen());
  EXPECT_FALSE(t.showing("** 2   **"));

  // Terminal 2 sells; the monitor's next pass (at most 60 seconds away) shows it.
  storeSale(other, today, 2, "2", 40, "08:30:00AM");
  bool shown = false;
  for (int i = 0; i < 4 && !shown; ++i) shown = t.waitFor("** 2   **   08:30:00AM");
  ASSERT_TRUE(shown) << dump(t.screen());
  EXPECT_TRUE(t.showing("   40.00   00000002    NT =    1")) << dump(t.screen());

  t.keys({"Escape"});
  ASSERT_TRUE(t.waitGone("TOTAL GENERAL-->")) << dump(t.screen());
  t.keys({"Right"});
  ASSERT_TRUE(t.waitFor("Del Programa")) << dump(t.screen());
  t.keys({"Enter"});
  ASSERT_TRUE(t.waitForEnd()) << dump(t.screen());
}

}  // namespace

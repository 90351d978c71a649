// The real program under tmux: the manager of agency 001 sells a ticket of AUR, opens "Enviar
// ventas por MODEM/DISCO", builds AUR's transfer file and sends it through " Pendrive" to drive E:,
// mapped to a temporary directory; an independent DBF reader (python3-dbfread) reads it there.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <time.h>

#include <fstream>

#include "tests/install/process.h"
#include "tests/support/tempdir.h"
#include "tests/support/tmux.h"
#include "tests/support/tmuxsales.h"

namespace {

using install::testsupport::ProcessResult;
using install::testsupport::runProgram;
using qbtest::dump;
using qbtest::Tmux;

const char* kPython = "/usr/bin/python3";

// Prints the field list, then one line per record: date, agency, lottery, mode, number, amount.
const char* kReader = R"PY(
import sys, dbfread
t = dbfread.DBF(sys.argv[1], encoding='cp437', char_decode_errors='strict', load=True, lowernames=False)
print('|'.join('%s:%s:%d:%d' % (f.name, f.type, f.length, f.decimal_count) for f in t.fields))
for r in t.records:
    print('%s|%d|%s|%d|%d|%.2f' % (r['FECHA'].strftime('%Y%m%d'), r['NRO_AGE'], r['COD_LOT'], r['TIP_JUG'],
                                   r['NRO_JUG'], r['MON_JUG']))
)PY";

std::string today() {
  const time_t now = ::time(nullptr);
  struct tm local {};
  ::localtime_r(&now, &local);
  char buf[16];
  ::strftime(buf, sizeof buf, "%Y%m%d", &local);
  return buf;
}

TEST(EndToEndSend, ASoldLotteryIsSentToAMappedDriveAndReadThereByAnotherReader) {
  QB_END_TO_END(run, .sells = true);
  const qbtest::TempDir& scratch = run.scratch;
  const std::string& program = run.program;
  const std::string& data = run.data;
  if (runProgram({kPython, "-c", "import dbfread"}, scratch.path()).exitCode != 0)
    GTEST_SKIP() << "/usr/bin/python3 cannot import dbfread (Debian package python3-dbfread)";
  const std::string drive = scratch.path() + "/pendrive";
  ASSERT_EQ(::mkdir(drive.c_str(), 0755), 0);

  Tmux t = run.server("send");
  const ProcessResult started =
      t.start(data, program,
              {"USUARIO=GERENTE", "AGENCIA=001", "QUIMBARA_DRIVE_E=" + drive, "QUIMBARA_LPT1=" + scratch.path() + "/lpt1"});
  ASSERT_EQ(started.exitCode, 0) << started.err;

  // The manager's menu opens on "Loteria"; the sales drop-down is the next one.
  ASSERT_NO_FATAL_FAILURE(qbtest::openSales(t, true));
  ASSERT_TRUE(t.waitFor("Serial : 00000001")) << dump(t.screen());
  ASSERT_NO_FATAL_FAILURE(qbtest::typeBet(t, {"1", "2", "3", "Enter", "2", "Enter"}, "AUR 123   2.00"));
  ASSERT_NO_FATAL_FAILURE(qbtest::typeBet(t, {"Enter", "4", "5", "Enter", "1", "Enter"}, "AUR 45    1.00"));
  ASSERT_NO_FATAL_FAILURE(qbtest::storeWithF2(t, "00000002"));

  // Up from the first item wraps to the last; two more reach "Enviar ventas por MODEM/DISCO".
  ASSERT_NO_FATAL_FAILURE(qbtest::leaveSales(t, "Enviar ventas por MODEM/DISCO"));
  t.keys({"Up", "Up", "Up", "Enter"});
  ASSERT_TRUE(t.waitFor("ENVIAR VENTAS POR MODEM/DISCO")) << dump(t.screen());
  ASSERT_TRUE(t.waitFor("Loteria :")) << dump(t.screen());  // no file yet: the builder asks
  t.keys({"A", "U", "R"});
  ASSERT_TRUE(t.waitFor("TRIPLE AURORA        3.00")) << dump(t.screen());
  t.keys({"F2"});
  ASSERT_TRUE(t.waitFor("Pendrive")) << dump(t.screen());
  t.keys({"P"});
  ASSERT_TRUE(t.waitFor("Inserte Unidad: E")) << dump(t.screen());
  t.keys({"Enter"});
  ASSERT_TRUE(t.waitGone("ENVIAR VENTAS POR MODEM/DISCO")) << dump(t.screen());
  ASSERT_TRUE(t.waitFor("Enviar ventas por MODEM/DISCO")) << dump(t.screen());  // the menu again

  // Out of the program through "Del Programa" (left of "Loteria" comes "Salir").
  t.keys({"Left"});
  ASSERT_TRUE(t.waitFor("Definir parametros")) << dump(t.screen());
  t.keys({"Left"});
  ASSERT_TRUE(t.waitFor("Del Programa")) << dump(t.screen());
  t.keys({"Enter"});
  ASSERT_TRUE(t.waitForEnd()) << dump(t.screen());

  const std::string script = scratch.path() + "/read.py";
  std::ofstream(script) << kReader;
  const ProcessResult read = runProgram({kPython, script, drive + "/AT001AUR.DBF"}, scratch.path());
  ASSERT_EQ(read.exitCode, 0) << read.err;
  const std::string d = today();
  EXPECT_EQ(read.out,
            "FECHA:D:8:0|NRO_AGE:N:3:0|COD_LOT:C:3:0|TIP_JUG:N:1:0|NRO_JUG:N:4:0|MON_JUG:N:12:2\n" +
                d + "|1|AUR|0|2|3.00\n" +  // the summary: two number records, their total
                d + "|1|AUR|2|45|1.00\n" +  // the terminal before the triple
                d + "|1|AUR|3|123|2.00\n");
  EXPECT_FALSE(std::ifstream(drive + "/X").good());  // the probe leaves nothing on the drive

  // Agency 002, on its own data directory, checks the drive as its A: and receives the file.
  const std::string data2 = run.makeData("data2");
  ASSERT_FALSE(data2.empty()) << run.failed;
  Tmux r = run.server("receive");
  const ProcessResult started2 = r.start(
      data2, program, {"USUARIO=GERENTE", "AGENCIA=002", "QUIMBARA_DRIVE_A=" + drive, "QUIMBARA_LPT1=" + scratch.path() + "/lpt2"});
  ASSERT_EQ(started2.exitCode, 0) << started2.err;
  ASSERT_TRUE(r.waitFor("Definir parametros")) << dump(r.screen());
  r.keys({"Right"});
  ASSERT_TRUE(r.waitFor("Chequear diskette")) << dump(r.screen());
  r.keys({"Up", "Up", "Enter"});  // "Chequear diskette", one above the last item
  ASSERT_TRUE(r.waitFor("Inserte Unidad........ A")) << dump(r.screen());
  r.keys({"Enter"});
  ASSERT_TRUE(r.waitFor("001 AUR")) << dump(r.screen());
  ASSERT_TRUE(r.waitFor("     3.00")) << dump(r.screen());
  r.keys({"Escape"});
  ASSERT_TRUE(r.waitFor("Recibir ventas por diskette")) << dump(r.screen());
  r.keys({"Down", "Enter"});
  ASSERT_TRUE(r.waitFor("Inserte el disco y")) << dump(r.screen());
  r.keys({"Enter"});
  ASSERT_TRUE(r.waitFor("Sorteos en Disco")) << dump(r.screen());
  r.keys({"Enter"});
  ASSERT_TRUE(r.waitFor("      3.00")) << dump(r.screen());  // the result line's total
  r.keys({"Enter"});
  ASSERT_TRUE(r.waitGone("Recibir ventas por disco")) << dump(r.screen());
  r.keys({"Left"});
  ASSERT_TRUE(r.waitFor("Definir parametros")) << dump(r.screen());
  r.keys({"Left"});
  ASSERT_TRUE(r.waitFor("Del Programa")) << dump(r.screen());
  r.keys({"Enter"});
  ASSERT_TRUE(r.waitForEnd()) << dump(r.screen());

  EXPECT_FALSE(std::ifstream(drive + "/AT001AUR.DBF").good());  // received: gone from the drive
  std::ofstream(scratch.path() + "/sold.py") << R"PY(
import sys, dbfread
for r in dbfread.DBF(sys.argv[1] + '/NUM_JUGA.DBF', encoding='cp437', lowernames=False):
    print('%s|%s|%d|%.2f' % (r['LOTERIA'], r['TIPO'], r['NUMERO'], r['BOLIVARES']))
for r in dbfread.DBF(sys.argv[1] + '/DETASERI.DBF', encoding='cp437', lowernames=False):
    print('%d|%s|%s|%s|%.2f|%s' % (r['SERIAL'], r['LOTERIA'], r['TIPO'], r['NUMERO'], r['BOLIVARES'], r['VENDEDOR']))
)PY";
  const ProcessResult sold = runProgram({kPython, scratch.path() + "/sold.py", data2}, scratch.path());
  ASSERT_EQ(sold.exitCode, 0) << sold.err;
  EXPECT_EQ(sold.out, "AUR|2|45|1.00\nAUR|3|123|2.00\n1|AUR|2|45|1.00|001\n1|AUR|3|123|2.00|001\n");
}

}  // namespace

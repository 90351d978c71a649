// The winning tickets report: the blocks of the tickets with prizes in the lottery typed, byte for
// byte on the printer, the date without prizes, the unknown lottery, the printer check, and the
// tables opened shared while another terminal sells.
#include "reports/winningtickets.h"

#include "runtime/fs/fs.h"
#include "tests/reports/reportsfixture.h"
#include "tests/support/captureddevices.h"

namespace {

using namespace reportstest;

class WinningTickets : public ::testing::Test {
 protected:
  void SetUp() override {
    f.buildIndexFiles({"TIPOLOTE", "GANADOR2"});
    f.s.g.init_mar = 2;
    f.s.g.init_sal = 3;
    f.lottery("TAC", "TRIPLE TACHIRA");
    f.lottery("ANZ", "ANZOATEGUI");
    mode("TAC", "3", 3);
    mode("TAC", "2", 2);
    mode("ANZ", "3", 3);
    // Ticket 7: a terminal and a triple of TAC, 600 + 650.
    prize(today, 7, "TAC", "2", 5, 1, 600);
    prize(today, 7, "TAC", "3", 5, 1, 650);
    // Ticket 3: its first prize is of ANZ, the next one of TAC.
    prize(today, 3, "ANZ", "3", 123, 2, 1000);
    prize(today, 3, "TAC", "3", 123, 0.5, 300);
    // Ticket 5: prizes in ANZ only; ticket 9 won on another date.
    prize(today, 5, "ANZ", "3", 777, 1, 600);
    prize(today.plusDays(-1), 9, "TAC", "3", 1, 1, 600);
  }

  void mode(const std::string& lottery, const std::string& tipo, int digits) {
    f.add("TIPOLOTE", {"TIPOLOTE"},
          {{"LOTERIA", T(lottery)}, {"TIPO", T(tipo)}, {"NOMBRE", T(tipo == "3" ? "TRIPLE" : "TERMINAL")},
           {"NO_DIGITOS", N(digits, 0)}});
  }
  void prize(rt::Date date, double serial, const std::string& lottery, const std::string& tipo, int number,
             double stake, double amount) {
    f.add("GANADORE", {"GANADOR2"},
          {{"FECHA", D(date)}, {"NO_LISTA", T("2")}, {"SERIAL", N(serial, 0)}, {"LOTERIA", T(lottery)},
           {"TIPO", T(tipo)}, {"LUGAR", N(1, 0)}, {"NUMERO", N(number, 0)}, {"SIGNO", T(" ")},
           {"JUGADO_POR", N(stake)}, {"MONTO_PAGA", N(amount)}});
  }
  void run() { f.runUntilWait([&] { reports::printWinningTickets(f.s); }); }

  Fixture f;
  const rt::Date today = ymd(2026, 1, 2);
};

// The bytes of one ticket block from S1 on; `first` when the head is still at column 0, else it
// stands after the blank of the previous block's last line.
std::string block(bool first, const std::string& serial, const std::string& name,
                  const std::vector<std::string>& lines, const std::string& total) {
  std::string b = first ? " " : "\r ";
  b += " Ticket No. ";
  b += down(1) + "  " + SO + serial;
  b += down(2) + "  " + SO + "02/01/2026";
  b += down(1) + "  " + name;
  for (const std::string& l : lines) b += down(1) + "  " + l;
  b += down(1) + "  " + SI + "MONTO A PAGAR :" + DC2 + "\r   ";
  b += down(1) + "  Bs. " + SO + total;
  b += down(2) + "  " + std::string(20, '-');
  b += down(2) + "   ";
  return b;
}

TEST_F(WinningTickets, OneBlockPerTicketOfTheLotteryInSerialOrder) {
  f.h.type("\rtac");
  run();
  const std::string name = "TRIPLE TACHIRA\xb3SORTEO";
  std::string expected = block(true, "00000003", name, {"123 x  0.50= 300.00"}, " 300.00");
  // A terminal prize prints two digits, a triple three; 1,250 fills the seven places.
  expected += block(false, "00000007", name, {"05  x  1.00= 600.00", "005 x  1.00= 650.00"}, "1250.00");
  expected += down(3) + "  " + "\r \x1b@";
  EXPECT_EQ(f.h.printed(), expected);
  EXPECT_EQ(f.at(12, 22, 30), "Fecha del Sorteo : 02/01/2026 ");
  EXPECT_EQ(f.at(13, 22, 22), "         Loteria : TAC");
  EXPECT_FALSE(f.s.t.areas().area(3).isOpen());
}

TEST_F(WinningTickets, ALotteryWithoutPrizesOnTheDatePrintsOnlyTheFeedAndReset) {
  f.lottery("ZUL", "ZULIA");
  f.h.type("\rZUL");
  run();
  EXPECT_EQ(f.h.printed(), down(3) + "  \r \x1b@");
}

TEST_F(WinningTickets, AModeWithoutGameParametersPrintsTheNumberUnpadded) {
  prize(ymd(2026, 1, 3), 4, "TAC", "4", 5, 1, 10);
  f.h.type("03012026TAC");  // the last digit of the date ends its field
  run();
  EXPECT_NE(f.h.printed().find(down(1) + "  5   x  1.00=  10.00" + down(1)), std::string::npos) << f.h.printed();
}

TEST_F(WinningTickets, WideAmountsAreWrittenInFull) {
  prize(ymd(2026, 1, 4), 1, "TAC", "3", 999, 1500, 9000);
  prize(ymd(2026, 1, 4), 1, "TAC", "2", 99, 10, 3000);
  f.h.type("04012026TAC");
  run();
  const std::string& p = f.h.printed();
  EXPECT_NE(p.find("999 x1500.00= 9000.00"), std::string::npos) << p;
  EXPECT_NE(p.find("Bs. " + SO + "12000.00"), std::string::npos) << p;
}

TEST_F(WinningTickets, ADateWithoutPrizesShowsTheMessageAndPrintsNothing) {
  int snaps = 0;
  f.onSnap = [&] { ++snaps; };
  f.h.type("05012026");
  f.snap();  // the three-second message takes this key
  run();
  ASSERT_EQ(f.snaps.size(), 1u);
  EXPECT_NE(f.snaps[0].find("No se proceso ganadores en esta fecha"), std::string::npos) << f.snaps[0];
  EXPECT_EQ(f.h.printed(), "");
  EXPECT_FALSE(f.s.t.areas().area(3).isOpen());
}

TEST_F(WinningTickets, AnEmptyDateFindsNothing) {
  // The date field emptied, run by run.
  using namespace rt::key;
  f.h.press({Home, Del, Del, Right, Right, Del, Del, Right, Right, Del, Del, Del, Del, Enter});
  f.snap();
  run();
  ASSERT_EQ(f.snaps.size(), 1u);
  EXPECT_NE(f.snaps[0].find("No se proceso ganadores en esta fecha"), std::string::npos) << f.snaps[0];
  EXPECT_EQ(f.h.printed(), "");
}

TEST_F(WinningTickets, AnUnknownLotteryBeepsAndIsAskedAgainEscLeaves) {
  f.h.type("\rXYZ");
  f.h.press(rt::key::Esc);
  run();
  const auto& sounds = f.h.keys().sounds();
  ASSERT_EQ(sounds.size(), 2u);
  EXPECT_EQ(sounds[0].hertz, 700);
  EXPECT_EQ(sounds[1].hertz, 1200);
  EXPECT_EQ(f.h.printed(), "");
  EXPECT_FALSE(f.s.t.areas().area(1).isOpen());
}

// Each field says its keys on the last row; an unknown code is said there too, after its double beep.
TEST_F(WinningTickets, TheFieldsSayTheirKeysAndAnUnknownCodeWhy) {
  f.snap();
  f.h.press(rt::key::Enter);
  f.snap();
  f.h.type("XYZ");
  f.snap();
  f.h.press(rt::key::Esc);
  run();
  ASSERT_EQ(f.snaps.size(), 3u);
  EXPECT_EQ(rt::trimRight(f.snapRow(0, 24)), " Fecha del sorteo (completa pasa sola)  [Enter] Sigue  [Esc] Sale");
  EXPECT_EQ(rt::trimRight(f.snapRow(1, 24)),
            " C\xa2" "digo de la loter\xa1" "a (completo, imprime sus ganadores)  [Esc] Sale");
  EXPECT_EQ(rt::trimRight(f.snapRow(2, 24)), " No existe la loter\xa1" "a XYZ: escriba otro c\xa2" "digo");
  EXPECT_EQ(f.h.keys().sounds().size(), 2u);  // the double beep alone
}

TEST_F(WinningTickets, ThePrinterCheckAbandonedPrintsNothing) {
  qbtest::captured(f.s.t.printer()).printerReady = false;
  f.h.type("\rTAC");
  f.snap();
  f.h.press(rt::key::Esc);
  run();
  ASSERT_EQ(f.snaps.size(), 1u);
  EXPECT_NE(f.snaps[0].find("La Impresora esta desactivada"), std::string::npos) << f.snaps[0];
  EXPECT_EQ(f.h.printed(), "");
}

TEST_F(WinningTickets, PrintsOnTheConfiguredPrinterNotTheLastChosen) {
  f.s.t.printer().setTarget("OTRO.TXT");
  f.s.g.init_pto = "GANA.TXT";
  f.h.type("\rTAC");
  run();
  const auto text = rt::fs::readAll(f.s.t.names(), "GANA.TXT");
  ASSERT_TRUE(text.has_value());
  EXPECT_NE(text->find("Ticket No. "), std::string::npos);
  EXPECT_NE(text->find("Bs. " + SO + "1250.00"), std::string::npos) << *text;
  EXPECT_EQ(f.h.printed(), "");
}

TEST_F(WinningTickets, RunsWhileAnotherTerminalHoldsTheTablesAndAfterAnExclusiveDefault) {
  auto other = rt::testing::Harness::sharing(f.h);
  rt::WorkArea held(other->terminal().names());
  ASSERT_TRUE(held.open("GANADORE", rt::OpenMode::Shared));
  // The sales screen leaves exclusive opens as the default.
  f.s.t.areas().setDefaultMode(rt::OpenMode::Exclusive);
  bool othersOpen = false;
  f.onSnap = [&] {
    rt::WorkArea lotteries(other->terminal().names());
    othersOpen = lotteries.open("LOTERIAS", rt::OpenMode::Shared);
  };
  f.h.type("\r");
  f.snap();
  f.h.type("TAC");
  run();
  EXPECT_TRUE(othersOpen);
  EXPECT_NE(f.h.printed().find("00000007"), std::string::npos);
}

}  // namespace

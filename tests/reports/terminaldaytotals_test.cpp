// The terminal's day totals: the gross per lottery stored in TOTALCAJ (runs counted ten times,
// replaced on a second run, prizes untouched, other terminals and days left out) and the
// day-total ticket's bytes with its optional lines.
#include "reports/terminaldaytotals.h"

#include "reports/register.h"

#include "runtime/value/number.h"
#include "shell/numbertexts.h"
#include "tests/reports/terminalreportsfixture.h"

using namespace rt::literals;

namespace {

using namespace reportstest;

const rt::Date kToday = ymd(2026, 1, 2);
const std::string kSetUp = "\x1b@\r\x12";  // the two set-up strings, each from column 0
// The feed of init_sal 10 + 1 rows, the blank and the reset from the margin of 2.
std::string feed(int rows) {
  std::string s;
  for (int i = 0; i < rows; ++i) s += "\r\n";
  return s;
}
// init_sal 10 + 1 rows fed, the blank and the reset from the margin of 2.
const std::string kEnd = feed(11) + "   \r  \x1b@";

std::string pad40(const std::string& s) { return rt::padRight(s, 40); }

struct Totals {
  double gross;
  double prizes;
};
// TOTALCAJ by date, terminal and lottery.
std::map<std::string, Totals> totals(DayReports& f) {
  std::map<std::string, Totals> out;
  for (const Record& r : f.records("TOTALCAJ")) {
    const std::string key = r.at("FECHA").asDate().dmy() + " " + r.at("VENDEDOR").asText() + r.at("LOTERIA").asText();
    EXPECT_EQ(out.count(key), 0u) << "two records of " << key;
    out[key] = {r.at("VENTA_BRUT").asNumber(), r.at("PREMIOS").asNumber()};
  }
  return out;
}

class TerminalDayTotals : public ::testing::Test {
 protected:
  void SetUp() override {
    f.agency("AGENCIA PRUEBA", "CARACAS", "TAQUILLA 1");
    f.lottery("TRI", "TRIPLE ZULIA");
    f.lottery("NAC", "NACIONAL");
    f.line(kToday, 1, "1", "TRI", "123", 5);
    f.line(kToday, 1, "1", "TRI", "12*", 1);   // a run: ten numbers of 1.00
    f.line(kToday, 2, "1", "NAC", "555", 2.5);
    f.line(kToday, 3, "2", "TRI", "999", 100);  // another terminal
    f.line(ymd(2026, 1, 1), 4, "1", "TRI", "111", 50);  // another day
    // The prize computation booked a prize of terminal 1 in NAC before.
    f.terminalTotal(kToday, "1", "NAC", 0, 300);
  }
  void run(const std::string& code) {
    f.h.type(code);
    f.h.press(rt::key::Enter);
    EXPECT_FALSE(f.runUntilWait([&] { reports::printTerminalDayTotals(f.s); })) << f.h.dump();
  }
  std::string ticket(const std::string& line7, const std::string& line8, double gross) {
    return kSetUp + "  " + pad40("AGENCIA PRUEBA") + "\r\n  " + pad40("CARACAS") + "\r\n  " + pad40("TAQUILLA 1") +
           "\r\n  \x0e" "CAJA N\xa7 1" "\r\n  \x0e" "02/01/2026" "\r\n  \x0e" "09:00:00AM" "\r\n  \x0e\x0f" + line7 +
           "\x12" + (line8.empty() ? "" : "\r\n  \x0e\x0f" + line8 + "\x12") + "\r\n  VENTA BRUTA Bs.\r\n  \x0e" +
           shell::groupedAmount(rt::Money::nearest(gross)) + kEnd;
  }
  DayReports f;
};

TEST_F(TerminalDayTotals, EveryLotteryStoresEachGrossAndPrintsTheirSum) {
  run("");
  auto t = totals(f);
  ASSERT_EQ(t.size(), 2u);
  EXPECT_EQ(t["02/01/2026 1  TRI"].gross, 15);  // 5 + the run's 10
  EXPECT_EQ(t["02/01/2026 1  TRI"].prizes, 0);
  EXPECT_EQ(t["02/01/2026 1  NAC"].gross, 2.5);
  EXPECT_EQ(t["02/01/2026 1  NAC"].prizes, 300);  // the prizes stay
  EXPECT_EQ(f.h.printed(), ticket("TODOS LOS     ", "SORTEOS        ", 17.5));
  EXPECT_EQ(shell::groupedAmount(17.5_bs), "    17,50");
}

TEST_F(TerminalDayTotals, OneLotteryPrintsItsNameOnTwoLines) {
  run("TRI");
  auto t = totals(f);
  EXPECT_EQ(t["02/01/2026 1  TRI"].gross, 15);
  EXPECT_EQ(t["02/01/2026 1  NAC"].gross, 0);  // not this run's
  EXPECT_EQ(f.h.printed(), ticket("TRIPLE ZULIA  ", "SORTEO         ", 15));
}

TEST_F(TerminalDayTotals, ASecondRunReplacesTheGrossAndKeepsThePrizes) {
  run("");
  f.line(kToday, 5, "1", "NAC", "556", 1);
  f.h.clearPrinted();
  run("");
  auto t = totals(f);
  ASSERT_EQ(t.size(), 2u);
  EXPECT_EQ(t["02/01/2026 1  TRI"].gross, 15);
  EXPECT_EQ(t["02/01/2026 1  NAC"].gross, 3.5);
  EXPECT_EQ(t["02/01/2026 1  NAC"].prizes, 300);
}

// The totals store what they print: a lottery whose sales were all cancelled since the last run
// has a gross of 0 after a run of every lottery, as after a run of that lottery alone; its prizes
// stay.
TEST_F(TerminalDayTotals, ALotteryCancelledSinceHasNoGrossLeftWhetherChosenAloneOrNot) {
  run("");
  EXPECT_EQ(totals(f)["02/01/2026 1  NAC"].gross, 2.5);
  f.dropLines(2);  // the NAC ticket cancelled
  f.h.clearPrinted();
  run("");
  EXPECT_EQ(totals(f)["02/01/2026 1  NAC"].gross, 0);
  EXPECT_EQ(totals(f)["02/01/2026 1  NAC"].prizes, 300);
  EXPECT_NE(f.h.printed().find("VENTA BRUTA Bs.\r\n  \x0e" + shell::groupedAmount(15_bs)), std::string::npos);
  f.h.clearPrinted();
  run("NAC");
  EXPECT_EQ(totals(f)["02/01/2026 1  NAC"].gross, 0);
  EXPECT_NE(f.h.printed().find("VENTA BRUTA Bs.\r\n  \x0e" + shell::groupedAmount(0_bs)), std::string::npos);
}

TEST_F(TerminalDayTotals, NoLinesWritesNothingForEveryLotteryButPrintsTheTicket) {
  f.s.g.nven = "3";
  run("");
  EXPECT_EQ(totals(f).size(), 1u);  // the prize record only
  EXPECT_NE(f.h.printed().find("CAJA N\xa7 3"), std::string::npos);
  EXPECT_NE(f.h.printed().find("VENTA BRUTA Bs.\r\n  \x0e" + shell::groupedAmount(0_bs)), std::string::npos);
}

TEST_F(TerminalDayTotals, BlankBoothTerminalAndNameTailLeaveTheirLinesOut) {
  f.agency("AGENCIA PRUEBA", "CARACAS", "");
  f.add("LOTERIAS", {"LOTERIAS"}, {{"LOTERIA", T("BRV")}, {"NOMBRE", T("BREVE")}});
  f.line(kToday, 6, "", "BRV", "001", 3);
  f.s.g.nven = "";
  f.s.g.init_sal = 0;
  run("BRV");
  EXPECT_EQ(totals(f)["02/01/2026    BRV"].gross, 3);
  EXPECT_EQ(f.h.printed(), kSetUp + "  " + pad40("AGENCIA PRUEBA") + "\r\n  " + pad40("CARACAS") +
                               "\r\n  \x0e"
                               "02/01/2026"
                               "\r\n  \x0e"
                               "09:00:00AM"
                               "\r\n  \x0e\x0f"
                               "BREVE         \x12"
                               "\r\n  VENTA BRUTA Bs.\r\n  \x0e" +
                               shell::groupedAmount(3_bs) + "\r\n   \r  \x1b@");
}

TEST_F(TerminalDayTotals, AnUnknownCodeOrEscLeavesWithNothingWrittenOrPrinted) {
  // The field says its keys; an unknown code is said until a key.
  EXPECT_TRUE(f.runUntilWait([&] { reports::printTerminalDayTotals(f.s); })) << f.h.dump();
  EXPECT_EQ(rt::trimRight(f.row(24)), " C\xa2" "digo de la loter\xa1" "a (vac\xa1" "o: todas)  [Enter] Imprime el total  [Esc] Sale");
  f.h.type("XYZ");  // the full field ends the form
  EXPECT_TRUE(f.runUntilWait([&] { reports::printTerminalDayTotals(f.s); })) << f.h.dump();
  EXPECT_NE(f.row(13).find("No existe la loter\xa1" "a XYZ."), std::string::npos) << f.h.dump();
  f.h.type("XYZ");
  f.h.press(rt::key::Enter);  // the key the refusal waits for
  EXPECT_FALSE(f.runUntilWait([&] { reports::printTerminalDayTotals(f.s); })) << f.h.dump();
  f.h.press(rt::key::Esc);
  EXPECT_FALSE(f.runUntilWait([&] { reports::printTerminalDayTotals(f.s); })) << f.h.dump();
  EXPECT_EQ(totals(f).size(), 1u);
  EXPECT_TRUE(f.h.printed().empty());
}

TEST(TerminalDayTotalsMenu, OptionThirtyTwoRunsTheseTotalsForUsersOtherThanTheManager) {
  for (const char* type : {"VENDEDOR", "SUPERVISOR"}) {
    DayReports f;
    f.s.g.tipo_user = type;
    reports::registerReports(f.s.reg);
    f.h.press(rt::key::Esc);
    EXPECT_FALSE(f.runUntilWait([&] { f.s.reg.screens.at(32)(f.s); })) << f.h.dump();
    const bool terminal = f.row(7).find("Totales del d\xa1" "a") != std::string::npos &&
                          f.row(9).find("Loteria :") != std::string::npos;
    EXPECT_TRUE(terminal) << type << "\n" << f.h.dump();
  }
}

TEST(TerminalDayTotalsPrinter, AbandonedAtTheFirstCheckNothingIsWritten) {
  rt::testing::HarnessOptions o;
  o.printerReady = false;
  DayReports f(o);
  f.lottery("TRI", "TRIPLE ZULIA");
  f.line(kToday, 1, "1", "TRI", "123", 5);
  f.h.press(rt::key::Enter);
  f.h.press(rt::key::Esc);  // the printer error box
  EXPECT_FALSE(f.runUntilWait([&] { reports::printTerminalDayTotals(f.s); })) << f.h.dump();
  EXPECT_TRUE(f.records("TOTALCAJ").empty());
  EXPECT_TRUE(f.h.printed().empty());
}

TEST(TerminalDayTotalsPrinter, OpensSharedWhateverTheDefaultModeAndBesideASellingTerminal) {
  DayReports f;
  f.lottery("TRI", "TRIPLE ZULIA");
  f.line(kToday, 1, "1", "TRI", "123", 5);
  rt::WorkArea selling(f.s.t.names());  // another terminal holding the tables open
  ASSERT_TRUE(selling.open("DETASERI", rt::OpenMode::Shared));
  rt::WorkArea totalsOpen(f.s.t.names());
  ASSERT_TRUE(totalsOpen.open("TOTALCAJ", rt::OpenMode::Shared));
  f.s.t.areas().setDefaultMode(rt::OpenMode::Exclusive);
  f.h.press(rt::key::Enter);
  EXPECT_FALSE(f.runUntilWait([&] { reports::printTerminalDayTotals(f.s); })) << f.h.dump();
  EXPECT_NE(f.h.printed().find("VENTA BRUTA"), std::string::npos);
  EXPECT_EQ(totals(f)["02/01/2026 1  TRI"].gross, 5);
}

}  // namespace

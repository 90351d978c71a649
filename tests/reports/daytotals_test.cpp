// The agency day totals: figures with the lay-off excess, the screen rows and pages, the TOTALES
// records (run twice, left-out lotteries, signs and the prize computation in either order), the
// summary ticket's bytes, the entry's early ends, and two processes writing one totals key.
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <vector>

#include "prizes/drawrecords.h"
#include "tests/reports/prizebooking.h"
#include "reports/daytotals.h"
#include "store/hotjournals.h"
#include "reports/agencydaytotals.h"
#include "runtime/screen/colour.h"
#include "runtime/value/number.h"
#include "tests/reports/reportsfixture.h"
#include "tests/support/child.h"
#include "tests/support/captureddevices.h"

namespace {

using namespace reportstest;
using namespace rt::literals;

const rt::Date kDay = ymd(2026, 1, 2);

// Puts `text` at (row, col) of a printed page: a blank leaves what is under it.
void put(std::vector<std::string>& page, int row, int col, const std::string& text) {
  if (page.size() <= static_cast<size_t>(row)) page.resize(static_cast<size_t>(row) + 1);
  std::string& line = page[static_cast<size_t>(row)];
  for (size_t i = 0; i < text.size(); ++i) {
    const size_t at = static_cast<size_t>(col) + i;
    if (line.size() <= at) line.resize(at + 1, ' ');
    if (text[i] != ' ') line[at] = text[i];
  }
}

// The page a printer makes of the bytes: CR returns to column 0, LF goes down a row.
std::vector<std::string> render(const std::string& bytes) {
  std::vector<std::string> page(1);
  int row = 0, col = 0;
  for (char c : bytes) {
    if (c == '\r') col = 0;
    else if (c == '\n') ++row;
    else put(page, row, col++, std::string(1, c));
  }
  while (!page.empty() && page.back().empty()) page.pop_back();
  return page;
}

// An 80-column screen row with texts placed on it.
std::string screenRow(std::initializer_list<std::pair<int, std::string>> parts) {
  std::string row(80, ' ');
  for (const auto& [col, text] : parts) row.replace(static_cast<size_t>(col), text.size(), text);
  return row;
}

std::string amt(double v) { return rt::pictureNumber(v, "999,999.99"); }
std::string com(double v) { return rt::pictureNumber(v, "99,999.99"); }

class Day : public Fixture {
 public:
  Day() : Fixture() {
    buildIndexFiles({"NUM_JUGA", "TIPOLOTE", "TODO_POR", "GANADOR3", "NGANADOR"});
    s.t.areas().select(1);
    EXPECT_TRUE(s.t.use("AGENCIA", rt::OpenMode::Shared));
    rt::WorkArea& a = s.t.areas().current();
    a.goTop();
    if (a.eof()) EXPECT_TRUE(a.append());
    else a.waitLock();
    a.setField("NOMBRE1", T("AGENCIA PRUEBA"));
    a.setField("NOMBRE2", T("CARACAS"));
    a.setField("VENDEDOR", T("TAQUILLA 1"));
    a.commit();
    s.t.areas().closeAll();
  }
  void lot(const std::string& code, const std::string& name, double normal, double excess) {
    add("LOTERIAS", {"LOTERIAS"},
        {{"LOTERIA", T(code)}, {"NOMBRE", T(rt::padRight(name, 14) + "\xb3" + "SORTEO")}, {"PORC_VENTA", N(normal, 0)},
         {"PORC_DESCA", N(excess, 0)}, {"CERRADA", T("N")}, {"HORA_CIERR", T("11:00P")}});
  }
  void mode(const std::string& code, const std::string& tipo, const std::string& name) {
    add("TIPOLOTE", {"TIPOLOTE"}, {{"LOTERIA", T(code)}, {"TIPO", T(tipo)}, {"NOMBRE", T(name)}});
  }
  void limit(const std::string& code, const std::string& tipo, double normal) {
    add("TODO_POR", {"TODO_POR"},
        {{"LOTERIA", T(code)}, {"TIPO", T(tipo)}, {"SIGNO", T(" ")}, {"BOLIVARES2", N(normal)}});
  }
  void sold(rt::Date d, const std::string& code, const std::string& tipo, int number, double bs,
            const std::string& sign = " ") {
    add("NUM_JUGA", {"NUM_JUGA"},
        {{"FECHA", D(d)}, {"NO_LISTA", T("2")}, {"LOTERIA", T(code)}, {"TIPO", T(tipo)}, {"NUMERO", N(number, 0)},
         {"SIGNO", T(sign)}, {"BOLIVARES", N(bs)}});
  }
  void prize(rt::Date d, const std::string& code, const std::string& tipo, double amount, const std::string& sign = " ") {
    add("GANADORE", {"GANADOR3"},
        {{"FECHA", D(d)}, {"NO_LISTA", T("2")}, {"SERIAL", N(1, 0)}, {"LOTERIA", T(code)}, {"TIPO", T(tipo)},
         {"SIGNO", T(sign)}, {"MONTO_PAGA", N(amount)}});
  }
  void drawn(rt::Date d, const std::string& code, int number) {
    add("NGANADOR", {"NGANADOR"},
        {{"FECHA", D(d)}, {"NO_LISTA", T("2")}, {"LOTERIA", T(code)}, {"LUGAR", N(1, 0)}, {"NUMERO", N(number, 0)}});
  }
  // The worked day: AAA over its limit in one number, BBB without limits nor excess rate, and a
  // BBB sale of the next day right after the last record of the date.
  void workedDay() {
    lot("AAA", "ZULIA", 10, 5);
    lot("BBB", "CARACAS", 12, 0);
    mode("AAA", "2", "TERMINAL");
    mode("AAA", "3", "TRIPLE");
    mode("BBB", "3", "TRIPLE");
    limit("AAA", "2", 50);
    limit("AAA", "3", 100);
    sold(kDay, "AAA", "3", 123, 150);
    sold(kDay, "AAA", "3", 124, 30);
    sold(kDay, "AAA", "2", 12, 20);
    sold(kDay, "BBB", "3", 5, 10);
    sold(kDay, "BBB", "3", 777, 15);
    sold(kDay.plusDays(1), "BBB", "3", 5, 99);
    prize(kDay, "AAA", "3", 50);
    prize(kDay, "AAA", "3", 20);
    prize(kDay.plusDays(1), "AAA", "3", 1000);
    drawn(kDay, "AAA", 123);
  }
  void enter(const std::string& lottery = "") {
    h.type("02012026");
    if (lottery.empty()) h.press(rt::key::Enter);
    else h.type(lottery);  // three characters fill the field
  }
  double premios() {
    double sum = 0;
    for (const Record& r : records("TOTALES")) sum += r.at("PREMIOS").asNumber();
    return sum;
  }
  reports::DayTotals compute(rt::Date d, const std::string& lottery = "") {
    EXPECT_TRUE(reports::openDayTotalTables(s));
    reports::DayTotals t = reports::computeDayTotals(s, d, lottery);
    s.t.areas().closeAll();
    return t;
  }
};

TEST(DayTotalsFigures, OneNumberOverItsLimitEarnsTheExcessRate) {
  Day f;
  f.lot("AAA", "ZULIA", 10, 5);
  f.limit("AAA", "3", 100);
  f.sold(kDay, "AAA", "3", 123, 150);
  const reports::DayTotals t = f.compute(kDay);
  ASSERT_EQ(t.lotteries.size(), 1u);
  ASSERT_EQ(t.lotteries[0].modes.size(), 1u);
  const reports::ModeFigures& m = t.lotteries[0].modes[0];
  EXPECT_EQ(m.excess, 50_bs);
  EXPECT_EQ(m.gross - m.excess, 100_bs);
  EXPECT_EQ(m.commission, 12.50_bs);
  EXPECT_EQ(m.net(), 137.50_bs);
  const std::vector<Record> rows = f.records("TOTALES");
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_DOUBLE_EQ(rows[0].at("VENTA_DESC").asNumber(), 50);
  EXPECT_DOUBLE_EQ(rows[0].at("VENTA_NETA").asNumber(), 137.5);
  EXPECT_DOUBLE_EQ(rows[0].at("PORC_NORMA").asNumber(), 10);
  EXPECT_DOUBLE_EQ(rows[0].at("PORC_DESCA").asNumber(), 5);
}

TEST(DayTotalsFigures, WithinTheLimitMissingLotteryMissingLimitAndNoExcessRate) {
  Day f;
  f.lot("AAA", "ZULIA", 10, 0);
  f.limit("AAA", "3", 100);
  f.sold(kDay, "AAA", "3", 1, 60);
  f.sold(kDay, "AAA", "3", 2, 100);
  f.lot("BBB", "CARACAS", 10, 0);  // no limit: everything is excess, at the excess rate 0
  f.sold(kDay, "BBB", "2", 3, 40);
  f.sold(kDay, "ZZZ", "3", 4, 30);  // missing from LOTERIAS: blank name, both rates 0
  const reports::DayTotals t = f.compute(kDay);
  ASSERT_EQ(t.lotteries.size(), 3u);
  const reports::ModeFigures& within = t.lotteries[0].modes[0];
  EXPECT_EQ(within.excess, 0_bs);
  EXPECT_EQ(within.commission, 16_bs);  // 160 × 10 %
  EXPECT_EQ(within.name, "");               // no TIPOLOTE record
  EXPECT_EQ(t.lotteries[1].modes[0].excess, 40_bs);
  EXPECT_EQ(t.lotteries[1].modes[0].commission, 0_bs);
  EXPECT_EQ(t.lotteries[2].name, std::string(14, ' '));
  EXPECT_EQ(t.lotteries[2].commission, 0_bs);
  EXPECT_EQ(t.gross, 230_bs);
  EXPECT_EQ(t.net, 214_bs);
}

// A commission of a fraction of a cent is rounded once, per game mode: the day totals' commission
// and net, the sub-total and the general total are the sums the TOTALES records hold, so the
// period summary (which reads them) shows the same figures. Before, the day totals showed 61.76
// and 349.95 for a day the period summary showed as 61.76 and 349.94.
TEST(DayTotalsFigures, TheCommissionIsRoundedOnceAndTheTotalsTableAgrees) {
  Day f;
  f.lot("AAA", "ZULIA", 15, 0);
  f.limit("AAA", "2", 500);
  f.limit("AAA", "3", 500);
  f.sold(kDay, "AAA", "2", 7, 205.85);  // 15 % of it is 30.8775
  f.sold(kDay, "AAA", "3", 123, 205.85);
  const reports::DayTotals t = f.compute(kDay);
  ASSERT_EQ(t.lotteries.size(), 1u);
  const reports::LotteryFigures& l = t.lotteries[0];
  for (const reports::ModeFigures& m : l.modes) {
    EXPECT_EQ(m.commission.cents(), 3088);
    EXPECT_EQ(m.net().cents(), 17497);
  }
  EXPECT_EQ(l.commission.cents(), 6176);
  EXPECT_EQ(l.net.cents(), 34994);
  EXPECT_EQ(t.commission.cents(), 6176);
  EXPECT_EQ(t.net.cents(), 34994);
  int64_t gross = 0, net = 0;
  for (const Record& r : f.records("TOTALES")) {
    gross += rt::toCents(r.at("VENTA_BRUT").asNumber());
    net += rt::toCents(r.at("VENTA_NETA").asNumber());
  }
  EXPECT_EQ(gross - net, l.commission.cents());
  EXPECT_EQ(net, l.net.cents());
}

// A game mode's name longer than the room before the gross amount moves left and shows whole.
TEST(DayTotalsScreen, ALongModeNameShowsWhole) {
  Day f;
  f.lot("AAA", "ZULIA", 10, 5);
  f.mode("AAA", "3", "TRIPLES CON SIGNO");
  f.limit("AAA", "3", 100);
  f.sold(kDay, "AAA", "3", 123, 20);
  f.enter();
  EXPECT_TRUE(f.runUntilWait([&] { reports::showAgencyDayTotals(f.s); })) << f.h.dump();
  EXPECT_EQ(f.row(7), screenRow({{6, "TRIPLES CON SIGNO"}, {23, amt(20)}, {34, com(2)}, {45, amt(18)}, {56, amt(0)}, {67, amt(18)}}));
}

TEST(DayTotalsScreen, TwoLotteriesInCodeOrderWithSubTotalsAndTheGeneralTotal) {
  Day f;
  f.workedDay();
  f.enter();
  EXPECT_TRUE(f.runUntilWait([&] { reports::showAgencyDayTotals(f.s); })) << f.h.dump();
  EXPECT_EQ(f.row(0), screenRow({{1, "AGENCIA PRUEBA"}}));
  EXPECT_EQ(f.row(1), screenRow({{1, "CARACAS"}, {33, "TOTALES DEL DIA"}}));
  EXPECT_EQ(f.row(3), screenRow({{1, "Fecha :02/01/2026"}}));
  EXPECT_EQ(f.row(6), screenRow({{5, "ZULIA         "}, {34, " 10%"}, {39, " 5%"}}));
  EXPECT_EQ(f.row(7), screenRow({{10, "TERMINAL"}, {23, amt(20)}, {34, com(2)}, {45, amt(18)}, {56, amt(0)}, {67, amt(18)}}));
  EXPECT_EQ(f.row(8),
            screenRow({{10, "TRIPLE"}, {23, amt(180)}, {34, com(15.5)}, {45, amt(164.5)}, {56, amt(70)}, {67, amt(94.5)}}));
  EXPECT_EQ(f.row(9), screenRow({{5, "Sub-Total -->"}, {23, amt(200)}, {33, amt(17.5)}, {45, amt(182.5)}, {56, amt(70)},
                                 {67, amt(112.5)}}));
  EXPECT_EQ(f.row(10), screenRow({{5, "CARACAS       "}, {34, " 12%"}}));
  EXPECT_EQ(f.row(11), screenRow({{10, "TRIPLE"}, {23, amt(25)}, {34, com(0)}, {45, amt(25)}, {56, amt(0)}, {67, amt(25)}}));
  EXPECT_EQ(f.row(12), screenRow({{5, "Sub-Total -->"}, {23, amt(25)}, {33, amt(0)}, {45, amt(25)}, {56, amt(0)}, {67, amt(25)}}));
  EXPECT_EQ(f.row(13), screenRow({{3, "Total General --->"}, {23, amt(225)}, {34, com(17.5)}, {45, amt(207.5)},
                                  {56, amt(70)}, {67, amt(137.5)}}));
  EXPECT_EQ(f.at(24, 1, 66), "Pulse una tecla para continuar o [ F2 ] para imprimir el total ...");
  EXPECT_EQ(f.h.attr(9, 1), rt::firstPairAttr(f.s.g.colget));
  EXPECT_EQ(f.h.attr(13, 1), rt::firstPairAttr(f.s.g.colvauxi));
  EXPECT_EQ(f.h.attr(6, 5), rt::firstPairAttr(f.s.g.colrvent));
  EXPECT_EQ(f.h.attr(5, 1), rt::firstPairAttr(f.s.g.colpromt));

  // TOTALES: one record per lottery and mode with a blank sign; the same run again adds none.
  auto check = [&] {
    const std::vector<Record> rows = f.records("TOTALES");
    ASSERT_EQ(rows.size(), 3u);
    std::map<std::string, std::vector<double>> got;
    for (const Record& r : rows) {
      EXPECT_EQ(r.at("SIGNO").asText(), " ");
      got[r.at("LOTERIA").asText() + r.at("TIPO").asText()] = {
          r.at("VENTA_BRUT").asNumber(), r.at("VENTA_DESC").asNumber(), r.at("VENTA_NETA").asNumber(),
          r.at("PREMIOS").asNumber(), r.at("TOTAL_VENT").asNumber()};
    }
    EXPECT_EQ(got["AAA2"], (std::vector<double>{20, 0, 18, 0, 18}));
    EXPECT_EQ(got["AAA3"], (std::vector<double>{180, 50, 164.5, 70, 94.5}));
    EXPECT_EQ(got["BBB3"], (std::vector<double>{25, 25, 25, 0, 25}));
  };
  check();
  f.compute(kDay);
  check();
}

TEST(DayTotalsScreen, OneLotteryGivesAGeneralTotalEqualToItsSubTotal) {
  Day f;
  f.workedDay();
  f.enter("BBB");
  EXPECT_TRUE(f.runUntilWait([&] { reports::showAgencyDayTotals(f.s); })) << f.h.dump();
  EXPECT_EQ(f.row(6), screenRow({{5, "CARACAS       "}, {34, " 12%"}}));
  EXPECT_EQ(f.row(9), screenRow({{3, "Total General --->"}, {23, amt(25)}, {34, com(0)}, {45, amt(25)}, {56, amt(0)},
                                 {67, amt(25)}}));
  EXPECT_EQ(f.records("TOTALES").size(), 1u);
}

TEST(DayTotalsScreen, TheMarkedLotteryOfThePickListIsTheOneReported) {
  Day f;
  f.workedDay();
  f.lot("VEN", "VENEZUELA", 10, 0);  // a real code beginning with "V" opens the list too
  f.h.type("02012026");
  f.h.type("V");
  f.h.press(rt::key::Enter);
  // The list: AAA, BBB, VEN. Mark AAA and BBB: the last marked counts.
  f.h.press({rt::key::Ins, rt::key::Down, rt::key::Ins, rt::key::Enter});
  f.h.press(rt::key::Esc);  // Esc on the second prompt goes on with the code shown
  EXPECT_TRUE(f.runUntilWait([&] { reports::showAgencyDayTotals(f.s); })) << f.h.dump();
  EXPECT_EQ(f.row(6), screenRow({{5, "CARACAS       "}, {34, " 12%"}}));
}

TEST(DayTotalsScreen, ARealCodeBeginningWithVWithNoMarkIsTakenOnTheSecondPrompt) {
  Day f;
  f.workedDay();
  f.lot("VEN", "VENEZUELA", 10, 0);
  f.sold(kDay, "VEN", "3", 9, 4);
  f.h.type("02012026" "VEN");                              // fills the field: the list opens
  f.h.press({rt::key::Enter, rt::key::Enter});             // no mark; the prompt again, taken
  EXPECT_TRUE(f.runUntilWait([&] { reports::showAgencyDayTotals(f.s); })) << f.h.dump();
  EXPECT_EQ(f.row(6), screenRow({{5, "VENEZUELA     "}, {34, " 10%"}}));
  EXPECT_EQ(f.row(9).substr(3, 18), "Total General --->");
}

TEST(DayTotalsScreen, EarlyEndsWriteNothing) {
  struct Case {
    const char* name;
    std::function<void(Day&)> keys;
    int beeps;
    const char* why;  // said until a key ("" when the screen leaves at once)
  };
  const std::vector<Case> cases = {
      {"Esc at the date", [](Day& f) { f.h.press(rt::key::Esc); }, 0, ""},
      {"Esc at the lottery", [](Day& f) { f.h.type("02012026"); f.h.press(rt::key::Esc); }, 0, ""},
      {"a date without sales", [](Day& f) { f.h.type("05012026"); }, 0, "No hay ventas del 05/01/2026."},
      {"a lottery without sales that day", [](Day& f) { f.h.type("03012026" "AAA"); }, 0,
       "No hay ventas de AAA del 03/01/2026."},
      {"a code missing from LOTERIAS", [](Day& f) { f.h.type("02012026" "ZZZ"); }, 2, "No existe la loter\xa1" "a ZZZ."},
  };
  for (const Case& c : cases) {
    Day f;
    f.workedDay();
    c.keys(f);
    const bool told = *c.why != '\0';
    EXPECT_EQ(f.runUntilWait([&] { reports::showAgencyDayTotals(f.s); }), told) << c.name << f.h.dump();
    if (told) {
      EXPECT_NE(f.row(13).find(c.why), std::string::npos) << c.name << f.h.dump();
      c.keys(f);
      f.h.press(rt::key::Enter);  // the key the refusal waits for
      EXPECT_FALSE(f.runUntilWait([&] { reports::showAgencyDayTotals(f.s); })) << c.name << f.h.dump();
    }
    EXPECT_TRUE(f.records("TOTALES").empty()) << c.name;
    EXPECT_EQ(f.h.keys().sounds().size(), static_cast<size_t>(told ? 2 * c.beeps : c.beeps)) << c.name;
  }
}

// The date and the lottery say their keys on the last row.
TEST(DayTotalsScreen, EachFieldSaysItsKeys) {
  Day f;
  f.workedDay();
  EXPECT_TRUE(f.runUntilWait([&] { reports::showAgencyDayTotals(f.s); })) << f.h.dump();
  EXPECT_EQ(rt::trimRight(f.row(24)), " Fecha de las ventas  [Enter] Sigue  [Esc] Sale");
  f.h.type("02012026");
  EXPECT_TRUE(f.runUntilWait([&] { reports::showAgencyDayTotals(f.s); })) << f.h.dump();
  EXPECT_EQ(rt::trimRight(f.row(24)), " C\xa2" "digo de la loter\xa1" "a (V: lista; vac\xa1" "o: todas)  [Enter] Sigue  [Esc] Sale");
}

TEST(DayTotalsScreen, LeftOutLotteriesShowTheirModesButCountNowhere) {
  Day f;
  f.workedDay();
  f.lot("-N1", "NOCTURNA", 10, 0);
  f.lot("\xa5" "AB", "NI\xa5" "A", 10, 0);
  f.sold(kDay, "-N1", "3", 1, 40);
  f.sold(kDay, "\xa5" "AB", "3", 2, 60);
  f.drawn(kDay, "\xa5" "AB", 2);
  f.enter();
  f.h.press(rt::key::F2);
  EXPECT_FALSE(f.runUntilWait([&] { reports::showAgencyDayTotals(f.s); })) << f.h.dump();
  // "-N1" sorts first: its mode line shows its figures, its sub-total zeros.
  const reports::DayTotals t = f.compute(kDay);
  ASSERT_EQ(t.lotteries.size(), 4u);
  EXPECT_EQ(t.lotteries[0].code, "-N1");
  EXPECT_EQ(t.lotteries[0].modes[0].gross, 40_bs);
  EXPECT_EQ(t.lotteries[0].gross, 0_bs);
  EXPECT_EQ(t.lotteries[3].gross, 0_bs);
  EXPECT_EQ(t.gross, 225_bs);
  EXPECT_EQ(t.commission, 17.50_bs);
  for (const Record& r : f.records("TOTALES")) {
    if (r.at("LOTERIA").asText() != "-N1" && r.at("LOTERIA").asText() != "\xa5" "AB") continue;
    EXPECT_EQ(r.at("VENTA_BRUT").asNumber(), 0);
    EXPECT_EQ(r.at("PREMIOS").asNumber(), 0);
  }
  const std::vector<std::string> page = render(f.h.printed());
  ASSERT_GT(page.size(), 11u);
  EXPECT_EQ(page[8], "  NOCTURNA             0.00       0.00");
  EXPECT_EQ(page[11], "  NI\xa5" "A                 0.00       0.00 002");
  EXPECT_EQ(page[13], "  T O T A L     :  225.00      70.00");
}

TEST(DayTotalsScreen, PagesRepeatTheLotteryNameAfterAPauseInsideItsBlock) {
  // Eight lotteries of two modes fill rows 6 to 21 with four lines each up to the fourth; the
  // fifth's name lands on row 22 and its first mode on 23: the pause, then its name again.
  Day f;
  for (int k = 0; k < 6; ++k) {
    const std::string code = std::string("L") + static_cast<char>('A' + k) + "X";
    f.lot(code, "LOTERIA " + std::to_string(k), 10, 0);
    f.sold(kDay, code, "2", 1, 1);
    f.sold(kDay, code, "3", 1, 2);
  }
  f.onSnap = [] {};
  f.enter();
  f.snap();                   // the first pause
  f.h.press(rt::key::Esc);    // any key, Esc too, goes on
  f.snap();                   // the final prompt
  EXPECT_TRUE(f.runUntilWait([&] { reports::showAgencyDayTotals(f.s); })) << f.h.dump();
  ASSERT_EQ(f.snaps.size(), 2u);
  auto line = [](const std::string& shot, int row) {
    size_t start = 0;
    for (int i = 0; i < row; ++i) start = shot.find('\n', start) + 1;
    return shot.substr(start, shot.find('\n', start) - start);
  };
  // Page 1: four blocks on rows 6 to 21, the fifth's name on 22, its first mode on 23.
  EXPECT_EQ(line(f.snaps[0], 22).substr(5, 9), "LOTERIA 4");
  EXPECT_EQ(line(f.snaps[0], 23).substr(23, 10), amt(1));
  EXPECT_EQ(line(f.snaps[0], 24).substr(1, 34), "Pulse una tecla para continuar ...");
  // Page 2: the heading stays, the name line again, the second mode, the sub-total of both.
  EXPECT_EQ(line(f.snaps[1], 5).substr(1, 20), "     L O T E R I A  ");
  EXPECT_EQ(line(f.snaps[1], 6).substr(5, 9), "LOTERIA 4");
  EXPECT_EQ(line(f.snaps[1], 7).substr(23, 10), amt(2));
  EXPECT_EQ(line(f.snaps[1], 8).substr(5, 13), "Sub-Total -->");
  EXPECT_EQ(line(f.snaps[1], 8).substr(23, 10), amt(3));
  EXPECT_EQ(line(f.snaps[1], 9).substr(5, 9), "LOTERIA 5");
  EXPECT_EQ(line(f.snaps[1], 13).substr(3, 18), "Total General --->");
  EXPECT_EQ(line(f.snaps[1], 13).substr(23, 10), amt(18));
}

TEST(DayTotalsScreen, APauseAfterTheLastModeRepeatsTheNameBeforeTheSubTotal) {
  // Two lotteries of one mode (three rows each) and two of two modes (four rows each) fill rows 6
  // to 19; the fifth's name stands on row 20 and its two modes on 21 and 22: the pause falls
  // after its last mode.
  Day f;
  for (int k = 0; k <= 4; ++k) {
    const std::string code = "A0" + std::to_string(k);
    f.lot(code, "LOTERIA " + std::to_string(k), 10, 0);
    if (k >= 2) f.sold(kDay, code, "2", 1, 1);
    f.sold(kDay, code, "3", 1, 2);
  }
  f.enter();
  f.snap();
  f.h.press(rt::key::Enter);
  f.snap();
  EXPECT_TRUE(f.runUntilWait([&] { reports::showAgencyDayTotals(f.s); })) << f.h.dump();
  ASSERT_EQ(f.snaps.size(), 2u);
  auto line = [](const std::string& shot, int row) {
    size_t start = 0;
    for (int i = 0; i < row; ++i) start = shot.find('\n', start) + 1;
    return shot.substr(start, shot.find('\n', start) - start);
  };
  EXPECT_EQ(line(f.snaps[0], 20).substr(5, 9), "LOTERIA 4");
  EXPECT_EQ(line(f.snaps[0], 21).substr(23, 10), amt(1));
  EXPECT_EQ(line(f.snaps[0], 22).substr(23, 10), amt(2));
  EXPECT_EQ(line(f.snaps[0], 23).substr(1, 78), std::string(78, ' '));
  EXPECT_EQ(line(f.snaps[1], 6).substr(5, 9), "LOTERIA 4");
  EXPECT_EQ(line(f.snaps[1], 7).substr(5, 13), "Sub-Total -->");
  EXPECT_EQ(line(f.snaps[1], 7).substr(23, 10), amt(3));
  EXPECT_EQ(line(f.snaps[1], 8).substr(3, 18), "Total General --->");
  EXPECT_EQ(line(f.snaps[1], 8).substr(23, 10), amt(13));
}

TEST(DayTotalsTicket, TheSummaryTicketWithItsClosingAmountsOverTheLabels) {
  Day f;
  f.workedDay();
  f.enter();
  f.h.press(rt::key::F2);
  EXPECT_FALSE(f.runUntilWait([&] { reports::showAgencyDayTotals(f.s); })) << f.h.dump();
  const std::string& bytes = f.h.printed();
  std::vector<std::string> expected;
  const std::string dashes(40, '-');
  // The agency's texts print as stored, blanks included.
  put(expected, 0, 2, rt::padRight("AGENCIA PRUEBA", 40));
  put(expected, 1, 2, rt::padRight("CARACAS", 40));
  put(expected, 2, 2, rt::padRight("TAQUILLA 1", 40));
  put(expected, 3, 2, "\x0e" "02/01/2026");
  put(expected, 4, 2, "\x0e" "09:00:00AM" "\x0f");
  put(expected, 5, 2, dashes);
  put(expected, 6, 2, "    LOTERIA   : VENTA BR.: PREMIOS  :Num");
  put(expected, 7, 2, "--------------:----------:----------:---");
  put(expected, 8, 2, "ZULIA");
  put(expected, 8, 17, amt(200));
  put(expected, 8, 28, amt(70));
  put(expected, 8, 39, "123");
  put(expected, 9, 2, "CARACAS");
  put(expected, 9, 17, amt(25));
  put(expected, 9, 28, amt(0));
  put(expected, 10, 2, dashes);
  put(expected, 11, 2, "T O T A L     :");
  put(expected, 11, 15, amt(225));
  put(expected, 11, 26, amt(70));
  put(expected, 12, 2, "COMISION      :");
  put(expected, 12, 15, amt(17.5));
  put(expected, 13, 2, "VENTA NETA    :");
  put(expected, 13, 15, amt(207.5));
  put(expected, 14, 2, dashes);
  put(expected, 15, 2, "UTILIDAD      :\x0e");
  put(expected, 15, 16, amt(137.5));
  put(expected, 16, 2, "\x14" + dashes);
  put(expected, 27, 2, "\x1b@\x12");
  EXPECT_EQ(render(bytes), expected) << bytes;
  // The closing amounts go back over their labels on the same row.
  EXPECT_NE(bytes.find("T O T A L     :\r" + std::string(15, ' ') + "    225.00"), std::string::npos) << bytes;
  EXPECT_NE(bytes.find("UTILIDAD      :\x0e\r" + std::string(16, ' ') + "    137.50"), std::string::npos) << bytes;
  EXPECT_EQ(bytes.substr(bytes.size() - 6), "\r  \x1b@\x12");
}

TEST(DayTotalsTicket, AbandoningThePrinterTestPrintsNothingButTheTotalsAreStored) {
  Day f;
  f.workedDay();
  qbtest::captured(f.h.terminal().printer()).printerReady = false;
  f.enter();
  f.h.press(rt::key::F2);
  f.h.press(rt::key::Esc);
  EXPECT_FALSE(f.runUntilWait([&] { reports::showAgencyDayTotals(f.s); })) << f.h.dump();
  EXPECT_TRUE(f.h.printed().empty());
  EXPECT_EQ(f.records("TOTALES").size(), 3u);
}

TEST(DayTotalsTicket, ItPrintsOnTheConfiguredPrinter) {
  Day f;
  f.workedDay();
  f.s.g.init_pto = "TICKET.TXT";
  f.enter();
  f.h.press(rt::key::F2);
  EXPECT_FALSE(f.runUntilWait([&] { reports::showAgencyDayTotals(f.s); })) << f.h.dump();
  EXPECT_TRUE(f.h.printed().empty());
  const auto text = rt::fs::readAll(f.s.t.names(), "TICKET.TXT");
  ASSERT_TRUE(text);
  EXPECT_NE(text->find("T O T A L     :  225.00      70.00"), std::string::npos) << *text;
}

// The prize computation books each prize into the day total under the draw's sign; the day totals
// rewrite the first record of the mode. Either order, PREMIOS over TOTALES sums each prize once.
TEST(DayTotalsSigns, PrizesOfALotteryWithSignsAreCountedOnceWhateverTheOrder) {
  for (const bool prizesFirst : {false, true}) {
    Day f;
    f.lot("SIG", "SIGNOS", 10, 0);
    f.sold(kDay, "SIG", "3", 123, 10, "5");
    f.sold(kDay, "SIG", "3", 123, 5, "7");
    auto book = [&] {
      f.prize(kDay, "SIG", "3", 600, "5");
      f.s.t.areas().select(1);
      ASSERT_TRUE(shell::useIndexed(f.s, "TOTALES", {"TOTALES"}));
      f.s.g.arch_tem = "CAJA_1";
      ASSERT_TRUE(reportstest::bookDayTotal(f.s, f.s.t.areas().current(), kDay, "SIG", "3", "5", 60000));
      f.s.t.areas().closeAll();
    };
    if (prizesFirst) book();
    f.compute(kDay);
    if (!prizesFirst) book();
    EXPECT_DOUBLE_EQ(f.premios(), 600) << prizesFirst;
    f.compute(kDay);
    EXPECT_DOUBLE_EQ(f.premios(), 600) << prizesFirst;
    const std::vector<Record> rows = f.records("TOTALES");
    ASSERT_EQ(rows.size(), 1u) << prizesFirst;
    EXPECT_EQ(rows[0].at("SIGNO").asText(), prizesFirst ? "5" : " ");
    EXPECT_DOUBLE_EQ(rows[0].at("VENTA_BRUT").asNumber(), 15);
  }
}

TEST(DayTotalsSigns, AnOlderSignRecordBesideTheBlankOneGivesItsPrizesUp) {
  Day f;
  f.lot("SIG", "SIGNOS", 10, 0);
  f.sold(kDay, "SIG", "3", 123, 10, "5");
  f.prize(kDay, "SIG", "3", 600, "5");
  // As earlier runs left them: the day totals' blank-sign record and the computation's own.
  f.add("TOTALES", {"TOTALES"},
        {{"FECHA", D(kDay)}, {"LOTERIA", T("SIG")}, {"TIPO", T("3")}, {"SIGNO", T("5")}, {"PREMIOS", N(600)}});
  f.add("TOTALES", {"TOTALES"},
        {{"FECHA", D(kDay)}, {"LOTERIA", T("SIG")}, {"TIPO", T("3")}, {"SIGNO", T(" ")}, {"PREMIOS", N(600)}});
  EXPECT_DOUBLE_EQ(f.premios(), 1200);
  f.compute(kDay);
  EXPECT_DOUBLE_EQ(f.premios(), 600);
  for (const Record& r : f.records("TOTALES"))
    EXPECT_DOUBLE_EQ(r.at("VENTA_BRUT").asNumber(), r.at("SIGNO").asText() == " " ? 10 : 0);
}

TEST(DayTotalsOpen, TheTablesOpenSharedWhateverTheDefaultOpenMode) {
  Day f;
  f.workedDay();
  // A selling terminal holds NUM_JUGA open shared; this one was left with exclusive opens.
  rt::WorkArea seller(f.s.t.names());
  ASSERT_TRUE(seller.open("NUM_JUGA", rt::OpenMode::Shared));
  f.s.t.areas().setDefaultMode(rt::OpenMode::Exclusive);
  f.enter();
  EXPECT_TRUE(f.runUntilWait([&] { reports::showAgencyDayTotals(f.s); })) << f.h.dump();
  EXPECT_EQ(f.row(13).substr(3, 18), "Total General --->");
  EXPECT_EQ(f.records("TOTALES").size(), 3u);
}

// Two real processes write the totals of the same keys at the same moments: each key ends with one
// record. Round one: two prize computations booking prizes; round two: the day totals against one.
TEST(DayTotalsTwoProcesses, TwoWritersOfOneTotalsKeyMakeOneRecord) {
  constexpr int kDays = 120;
  Day f;
  f.lot("AAA", "ZULIA", 10, 0);
  for (int d = 0; d < kDays; ++d) f.sold(kDay.plusDays(d), "AAA", "3", 1, 1);
  const std::string dir = f.h.dataDir();

  auto child = [&](const qbtest::Child::Link& go, bool dayTotals, int round, int terminal) {
    rt::testing::HarnessOptions o;
    o.dataDir = dir;
    rt::testing::Harness h(o);
    shell::Session s{h.terminal(), {}};
    if (go.heard() != 'g') return 2;
    for (int d = 0; d < kDays; ++d) {
      // Round one on the days after the sales, round two on the days of the sales.
      const rt::Date day = kDay.plusDays(round == 0 ? kDays + d : d);
      if (dayTotals) {
        if (!reports::openDayTotalTables(s)) return 3;
        reports::computeDayTotals(s, day, "");
      } else {
        s.t.areas().select(1);
        if (!shell::useIndexed(s, "TOTALES", {"TOTALES"})) return 4;
        s.g.arch_tem = "CAJA_" + std::to_string(terminal);
        if (!reportstest::bookDayTotal(s, s.t.areas().current(), day, "AAA", "3", " ", 100)) return 5;
      }
      s.t.areas().closeAll();
    }
    return 0;
  };
  for (int round = 0; round < 2; ++round) {
    for (const qbtest::Ending& e : qbtest::atOnce(2, [&](int t, const qbtest::Child::Link& go) {
           return child(go, round == 1 && t == 1, round, t);
         }))
      EXPECT_TRUE(e.exitedWith(0)) << round;
  }
  std::map<std::string, int> count;
  std::map<std::string, double> prizeSum;
  for (const Record& r : f.records("TOTALES")) {
    const std::string key = r.at("FECHA").asDate().dmy() + r.at("LOTERIA").asText() + r.at("TIPO").asText();
    ++count[key];
    prizeSum[key] += r.at("PREMIOS").asNumber();
  }
  EXPECT_EQ(count.size(), static_cast<size_t>(2 * kDays));
  for (const auto& [key, n] : count) EXPECT_EQ(n, 1) << key;
  // Round one's keys (the days after the sales) hold both processes' prizes.
  for (int d = 0; d < kDays; ++d) EXPECT_DOUBLE_EQ(prizeSum[kDay.plusDays(d + kDays).dmy() + "AAA3"], 2) << d;
}

}  // namespace

// The TOTALES records are written through a journalled plan, a record only when it changes: a
// second run over the same day writes nothing (the table and its index byte for byte as the first
// run left them, no journal written), whatever the table held before the first.
TEST(DayTotalsWrite, ASecondRunOverTheSameDayChangesNothing) {
  struct Case {
    const char* name;
    bool existing;       // the modes' records are there from an earlier run, with other figures
    bool olderSign;      // and an older sign record of AAA 3 holds prizes
    const char* lottery;  // one lottery, or all
  };
  for (const Case c : {Case{"new modes", false, false, ""}, Case{"existing records", true, false, ""},
                       Case{"an older sign record", true, true, ""}, Case{"one lottery, new", false, false, "AAA"},
                       Case{"one lottery, existing", true, true, "AAA"}}) {
    Day f;
    f.workedDay();
    if (c.existing) {
      f.total(kDay, "AAA", "3", 1, 1, 7);
      f.total(kDay, "BBB", "3", 2, 2, 0);
      f.total(kDay.plusDays(1), "AAA", "3", 3, 3, 3);
    }
    if (c.olderSign)
      f.add("TOTALES", {"TOTALES"},
            {{"FECHA", D(kDay)}, {"LOTERIA", T("AAA")}, {"TIPO", T("3")}, {"SIGNO", T("5")}, {"PREMIOS", N(40)}});
    std::string bytes[2][2];
    for (int run = 0; run < 2; ++run) {
      if (run == 1) std::filesystem::remove(f.h.path(store::totalsJournal(f.s)));
      ASSERT_TRUE(reports::openDayTotalTables(f.s));
      const reports::DayTotals day = reports::computeDayTotals(f.s, kDay, c.lottery);
      EXPECT_FALSE(day.refused) << c.name;
      f.s.t.areas().closeAll();
      for (int i = 0; i < 2; ++i) {
        std::ifstream in(f.h.path(i == 0 ? "TOTALES.DBF" : "TOTALES.NTX"), std::ios::binary);
        bytes[run][i].assign(std::istreambuf_iterator<char>(in), {});
        EXPECT_FALSE(bytes[run][i].empty()) << c.name;
      }
      EXPECT_FALSE(f.records("TOTALES").empty()) << c.name;
    }
    EXPECT_EQ(bytes[0][0], bytes[1][0]) << c.name;
    EXPECT_EQ(bytes[0][1], bytes[1][1]) << c.name;
    EXPECT_FALSE(std::filesystem::exists(f.h.path(store::totalsJournal(f.s)))) << c.name;
  }
}

// The totals force one file to disk on the user's wait: their journal, before any record is
// written; the records are then in place (another run finds them) and the journal says so, until
// TOTALES.DBF, TOTALES.NTX and then the journal are forced to disk after, once each, and the
// journal is cleared. Nothing changed, nothing is forced.
TEST(DayTotalsWrite, OneSyncOnTheWaitTheTablesMadeDurableAfter) {
  Day f;
  f.workedDay();
  const std::string journal = f.h.path(store::totalsJournal(f.s));
  for (int run = 0; run < 2; ++run) {
    std::vector<int> synced;
    qbtest::disk().beforeSync = [&](int fd) { synced.push_back(fd); };
    ASSERT_TRUE(reports::openDayTotalTables(f.s));
    EXPECT_FALSE(reports::computeDayTotals(f.s, kDay, "").refused);
    const size_t onTheWait = synced.size();
    const store::JournalState left = store::readJournalHead(journal).state;
    synced.clear();
    const store::Finish settled = store::settleWritten(f.s, store::totalsJournal(f.s));
    qbtest::disk().beforeSync = nullptr;
    f.s.t.areas().closeAll();
    if (run == 0) {
      EXPECT_EQ(onTheWait, 1u);
      EXPECT_EQ(left, store::JournalState::WrittenEnded);
      EXPECT_EQ(settled, store::Finish::Finished);
      EXPECT_EQ(synced.size(), 3u);
      EXPECT_EQ(store::readJournalHead(journal).state, store::JournalState::Cleared);
      EXPECT_EQ(f.records("TOTALES").size(), 3u);
    } else {
      EXPECT_EQ(onTheWait, 0u);
      EXPECT_EQ(settled, store::Finish::Nothing);
      EXPECT_TRUE(synced.empty());
    }
  }
}

// TOTALES as earlier runs may leave it around the day's modes (AAA 2, AAA 3, BBB 3): each mode's
// first record in key order gets its figures, once, whether it is the record after the previous
// mode's, is missing (appended), or lies after an older sign record or an unrelated one; the other
// records of a mode give their prizes up; unrelated records are left as they were.
TEST(DayTotalsWrite, EachModeWritesItsFirstRecordWhateverLiesBetweenThem) {
  struct Old {
    const char *lottery, *mode, *sign;
    int dayOffset;
    double prizes;
  };
  struct Case {
    const char* name;
    std::vector<Old> old;
  };
  const Case cases[] = {
      {"all there", {{"AAA", "2", " ", 0, 1}, {"AAA", "3", " ", 0, 1}, {"BBB", "3", " ", 0, 1}}},
      {"the first missing", {{"AAA", "3", " ", 0, 1}, {"BBB", "3", " ", 0, 1}}},
      {"the middle one missing", {{"AAA", "2", " ", 0, 1}, {"BBB", "3", " ", 0, 1}}},
      {"the last missing", {{"AAA", "2", " ", 0, 1}, {"AAA", "3", " ", 0, 1}}},
      {"older sign records after two modes",
       {{"AAA", "2", " ", 0, 1}, {"AAA", "2", "5", 0, 40}, {"AAA", "3", " ", 0, 1}, {"AAA", "3", "7", 0, 9},
        {"BBB", "3", " ", 0, 1}}},
      {"unrelated records between",
       {{"AAA", "2", " ", 0, 1}, {"AAA", "4", " ", 0, 8}, {"AAA", "3", " ", 0, 1}, {"AAB", "3", " ", 0, 6},
        {"BBB", "3", " ", 1, 5}, {"BBB", "3", " ", 0, 1}}},
  };
  const std::map<std::string, double> gross = {{"AAA2", 20}, {"AAA3", 180}, {"BBB3", 25}};
  std::map<std::string, double> prizes;  // as the computation gives them
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Day f;
    f.workedDay();
    for (const Old& o : c.old)
      f.add("TOTALES", {"TOTALES"},
            {{"FECHA", D(kDay.plusDays(o.dayOffset))}, {"LOTERIA", T(o.lottery)}, {"TIPO", T(o.mode)},
             {"SIGNO", T(o.sign)}, {"VENTA_BRUT", N(99)}, {"PREMIOS", N(o.prizes)}});
    for (const reports::LotteryFigures& l : f.compute(kDay).lotteries)
      for (const reports::ModeFigures& m : l.modes) prizes[l.code + m.mode] = m.prizes.number();
    ASSERT_EQ(prizes.size(), gross.size());
    const std::vector<Record> rows = f.records("TOTALES");
    std::map<std::string, int> written;
    size_t old = 0;
    for (const Record& r : rows) {
      const std::string key = r.at("LOTERIA").asText() + r.at("TIPO").asText();
      const bool ofDay = r.at("FECHA").asDate() == kDay;
      const bool blank = r.at("SIGNO").asText() == " ";
      if (ofDay && gross.count(key) && blank) {
        ++written[key];
        EXPECT_DOUBLE_EQ(r.at("VENTA_BRUT").asNumber(), gross.at(key)) << key;
        EXPECT_DOUBLE_EQ(r.at("PREMIOS").asNumber(), prizes.at(key)) << key;
      } else {
        ++old;
        EXPECT_DOUBLE_EQ(r.at("VENTA_BRUT").asNumber(), 99) << key;
        if (ofDay && gross.count(key)) EXPECT_DOUBLE_EQ(r.at("PREMIOS").asNumber(), 0) << key;  // given up
        else EXPECT_NE(r.at("PREMIOS").asNumber(), 0) << key;  // left as it was
      }
    }
    for (const auto& [key, g] : gross) EXPECT_EQ(written[key], 1) << key;
    EXPECT_EQ(rows.size(), old + 3);
  }
}

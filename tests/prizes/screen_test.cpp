// The results screen and the winners list: the window rows while computing, the scroll, the
// printed 40-column list byte for byte, the refusals, the manager's re-run and the draw lock.
#include <filesystem>
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "fixture.h"
#include "store/drawlock.h"
#include "store/journal.h"
#include "prizes/prizeplan.h"
#include "prizes/winnerslist.h"
#include "runtime/screen/colour.h"
#include "tests/support/captureddevices.h"

namespace prizetest {
namespace {

Params upward() {
  Params p;
  p.up = true;
  return p;
}

TEST(WinnersList, PrintedListByteForByte) {
  Day d;
  d.lottery("AAA", "LOTO ORIENTE");
  d.mode("AAA", "3");
  d.ticket({{"512", 5.00, "3", " ", "7"}, {"300", 1234.00, "3", " ", "12"}}, {}, "09:15:00AM");
  d.ticket({{"111", 1.00}}, {}, "01:30:00PM");
  d.enter("AAA", "512", "300", "", "S");
  d.runToEnd();
  const std::string expected =
      "  \x12TICKETS GANADORES DEL : 02/01/2026\r\n\r\n"
      "  \x0eLOTO ORIENTE  \x14\r\n"
      "  1ro : 512\r\n"
      "  2do : 300\r\n"
      "  3ro :    \r\n"
      "  ========================================\r\n"
      "   Ticket :  Numero  :  Premio  :Cj: Hora \r\n"
      "  ========:==========:==========:==:======\r\n"
      // the stake goes back over the row: its blanks leave "512x" standing on the paper
      "  00000001 512x\r                 5.00    2500.00  7 09:15A\r\n"
      "  00000001 300x\r              1234.00   74040.00 12 09:15A\r\n"
      "                       =============\r\n"
      "                          76,540.00\r\n\r\n"
      "  VENTA BRUTA :            1,240.00\r\n\r\n"
      "   \x12\r  \x1b@";
  EXPECT_EQ(d.harness().printed(), expected);
}

TEST(WinnersList, NoWinnerPrintsHeaderAndFooterOnlyAndShowsZeroTotal) {
  Day d;
  d.lottery("AAA", "LOTO ORIENTE");
  d.mode("AAA", "3");
  d.ticket({{"111", 2.50}});
  d.enter("AAA", "512", "", "", "S");
  d.runToEnd();
  const std::string& p = d.harness().printed();
  EXPECT_NE(p.find("========:==========:==========:==:======\r\n                       ============="), std::string::npos) << p;
  EXPECT_EQ(d.harness().text(19, 61, 12), "        0.00");
  EXPECT_EQ(d.harness().text(17, 62, 12), "        2.50");
  EXPECT_EQ(d.harness().text(15, 62, 10), "         1");  // a count, without decimals
  EXPECT_EQ(d.harness().text(15, 6, 8), "        ");
}

// A day of 1,000 tickets or more, stakes and prizes in the millions: every counter shows its
// figure (the ticket count no longer "***.**").
TEST(WinnersList, CountersHoldTheFiguresOfABigDay) {
  Day d;
  prizes::Draw draw;
  draw.date = d.today();
  draw.lottery = "AAA";
  prizes::WinnersList list(d.s, draw);
  list.open();
  list.addPrize(1, 123456789);
  list.counted(12345, 987654321, true);
  rt::testing::Harness& h = d.harness();
  EXPECT_EQ(h.text(15, 62, 10), "     12345");
  EXPECT_EQ(h.text(17, 62, 12), "9,876,543.21");
  EXPECT_EQ(h.text(19, 61, 12), "1,234,567.89");
  EXPECT_EQ(h.text(15, 75, 1), h.text(14, 75, 1));  // the window's right frame stays
}

TEST(WinnersList, WindowRowsCountersAndScroll) {
  Day d;
  d.lottery("AAA", "LOTO ORIENTE");
  d.mode("AAA", "3", upward());
  Params term;
  term.digits = 2;
  d.mode("AAA", "2", term);
  d.ticket({{"12 ", 1.00, "2", " ", "3"}}, {}, "08:05:00PM");
  for (int k = 0; k < 8; ++k) d.ticket({{"512", 0.10 * (k + 1)}});
  d.ticket({{"513", 2.00}, {"777", 4.00, "3", " ", "1", "BBB"}});
  d.enter("AAA", "512", "", "");
  d.runToEnd();
  rt::testing::Harness& h = d.harness();
  EXPECT_EQ(h.text(12, 5, 71).find("Tickets ganadores") != std::string::npos, true) << h.dump();
  EXPECT_EQ(h.text(14, 6, 41), " Ticket \xb3  Numero  \xb3  Premio  \xb3" "Caj\xb3 Hora ");
  EXPECT_EQ(h.text(13, 57, 1), "\xc2");
  EXPECT_EQ(h.text(22, 57, 1), "\xc1");
  EXPECT_EQ(h.text(14, 60, 13), "N\xa7 de Tickets");
  // Ten winning passes over the detail rows 15 to 21: every line that reaches row 21 scrolls up
  // at once, so the last one stands on row 20 and the first four have gone; column 6 does not
  // scroll and keeps what the first line wrote there. The stake covers the "x".
  EXPECT_EQ(h.text(20, 6, 41), "00000010 513    2.00    100.00 1   09:15A");
  EXPECT_EQ(h.text(19, 6, 41), "00000009 512    0.80    400.00 1   09:15A");
  EXPECT_EQ(h.text(15, 7, 40), "0000005 512    0.40    200.00 1   09:15A");
  EXPECT_EQ(h.text(21, 6, 41), "0" + std::string(40, ' '));
  EXPECT_EQ(h.text(15, 6, 1), "0");
  EXPECT_EQ(h.text(15, 62, 10), "        10");     // tickets read
  EXPECT_EQ(h.text(17, 62, 12), "        6.60");  // 1 + 3.60 + 2; the other lottery's line is not counted
  EXPECT_EQ(h.text(19, 61, 12), "    2,400.00");  // 500 + 1800 + 100
  std::vector<std::string> p = d.prizes();
  ASSERT_EQ(p.size(), 10u);
  EXPECT_EQ(p[0], "1/1/12/1.00/500.00/3/");
}

TEST(WinnersList, TwoPrizesInOnePassGiveOneLineWithTheLaterAmount) {
  Day d;
  d.lottery("AAA", "LOTO ORIENTE");
  Params p = upward();
  p.places = 2;
  d.mode("AAA", "3", p);
  d.ticket({{"123", 1.00, "3", " ", "4"}}, {}, "11:59:00AM");
  d.enter("AAA", "123", "122", "", "S");
  d.runToEnd();
  rt::testing::Harness& h = d.harness();
  EXPECT_EQ(h.text(15, 6, 41), "00000001 123    1.00      6.00 4   11:59A");
  EXPECT_EQ(h.text(16, 6, 41), std::string(41, ' '));
  EXPECT_EQ(h.text(19, 61, 12), "      506.00");
  const std::string& printed = h.printed();
  EXPECT_NE(printed.find("  00000001 123x\r                 1.00       6.00  4 11:59A\r\n"), std::string::npos) << printed;
  EXPECT_EQ(printed.find("500.00  4"), std::string::npos) << printed;
}

// After a computation the form is put back: the lottery, its name and the three winning numbers
// stay on it (before, the second and third fields showed blank although their values were kept).
TEST(ResultsEntry, TheKeptValuesShowAfterAComputation) {
  Day d;
  d.lottery("AAA", "LOTO ORIENTE");
  d.mode("AAA", "3");
  d.ticket({{"512", 1.00}});
  d.enter("AAA", "512", "300", "7", "N");
  d.harness().press(rt::key::Esc);  // the key after the winners list: back to the form
  d.runToEnd();
  rt::testing::Harness& h = d.harness();
  EXPECT_EQ(h.text(8, 44, 3), "AAA") << h.dump();
  EXPECT_EQ(h.text(9, 44, 12), "LOTO ORIENTE");
  EXPECT_EQ(h.text(11, 44, 3), "512");
  EXPECT_EQ(h.text(12, 44, 3), "300");
  EXPECT_EQ(h.text(13, 44, 3), "007");
  EXPECT_EQ(h.text(14, 44, 1), "N");
  EXPECT_EQ(h.attr(12, 44), rt::firstPairAttr(d.s.g.colrvent));
}

// The computation waits for its journal alone: its files are forced to disk once the outcome is
// on the screen, before the key after it is read (a power cut while it is read loses nothing
// either way: the journal is on disk). Every file it wrote is synced after its last write, and
// the journal is cleared, by the time the screen waits for that key.
TEST(ResultsEntry, TheComputationsFilesAreOnDiskBeforeTheKeyAfterIt) {
  Day d;
  d.lottery("AAA", "LOTO ORIENTE");
  d.mode("AAA", "3");
  d.ticket({{"512", 1.00}, {"300", 2.00}});
  d.ticket({{"047", 1.00}}, d.today(), "10:00:00AM");
  std::map<std::string, size_t> lastWrite, lastSync;
  size_t at = 0;
  qbtest::disk().watch = [&](const qbtest::FileChange& c) {
    const std::string name = std::filesystem::path(c.path).filename().string();
    ++at;
    if (c.kind == qbtest::ChangeKind::Write || c.kind == qbtest::ChangeKind::Size) lastWrite[name] = at;
    if (c.kind == qbtest::ChangeKind::Sync) lastSync[name] = at;
  };
  d.enter("AAA", "512", "300", "047");
  d.runToEnd();  // at the key after the computation
  qbtest::disk().watch = nullptr;
  rt::testing::Harness& h = d.harness();
  ASSERT_NE(h.dump().find("Premios calculados"), std::string::npos) << h.dump();
  EXPECT_EQ(d.prizes().size(), 3u);
  EXPECT_EQ(store::readJournalHead(h.path(prizes::computationJournal(d.s))).state, store::JournalState::Cleared);
  for (const char* file : {"GANADORE.DBF", "GANADORE.NTX", "GANADOR2.NTX", "GANADOR3.NTX", "GANADOR4.NTX",
                           "NGANADOR.DBF", "NGANADOR.NTX", "TOTALES.DBF", "TOTALES.NTX", "TOTALCAJ.DBF",
                           "TOTALCAJ.NTX"}) {
    ASSERT_TRUE(lastWrite.count(file)) << file;
    EXPECT_GT(lastSync[file], lastWrite[file]) << file;
  }
}

// The status line says the keys of each step: the date, the lottery, the winning numbers.
TEST(ResultsEntry, TheStatusLineSaysTheKeysOfEachStep) {
  Day d;
  d.lottery("AAA", "LOTO ORIENTE");
  d.mode("AAA", "3");
  d.ticket({{"512", 1.00}});
  d.snapOnAltC();
  d.harness().press(rt::key::AltC);  // at the date
  d.harness().press(rt::key::Enter);
  d.harness().press(rt::key::AltC);  // at the lottery
  d.harness().type("AAA");
  d.harness().press(rt::key::AltC);  // at the first winning number
  d.runToEnd();
  ASSERT_EQ(d.snaps.size(), 3u);
  EXPECT_EQ(rt::trimRight(d.snapRow(0, 24)), " Fecha del sorteo (completa pasa sola)  [Enter] Sigue  [Esc] Salir");
  EXPECT_EQ(rt::trimRight(d.snapRow(1, 24)), " Loter\xa1" "a (completa pasa sola)  [Enter] Sigue  [Esc] Vuelve a la fecha");
  EXPECT_EQ(rt::trimRight(d.snapRow(2, 24)),
            " N\xa3mero ganador (vac\xa1o: ninguno)  [Enter] Sigue  [Del] Borra  [Esc] Anterior");
}

// The draw is stored as typed: the lottery code moves on by itself when full and the Enter typed
// after it only confirms it; a full winning number stays until Enter, so no digit and no Enter
// falls into the next field or answers the list question.
TEST(ResultsEntry, TheDrawIsStoredAsTyped) {
  Day d;
  d.lottery("AAA", "LOTO ORIENTE");
  d.mode("AAA", "3");
  d.ticket({{"512", 1.00}});
  rt::testing::Harness& h = d.harness();
  h.press(rt::key::Enter);  // the date
  for (const char* typed : {"AAA", "123", "456", "789", "N"}) {
    h.type(typed);
    h.press(rt::key::Enter);
  }
  h.press(rt::key::Enter);  // " S\xa1 "
  d.runToEnd();
  std::vector<std::string> stored;
  for (const Record& r : d.records("NGANADOR")) stored.push_back(r.at("LUGAR") + "=" + r.at("NUMERO"));
  EXPECT_EQ(stored, (std::vector<std::string>{"1=123", "2=456", "3=789"})) << h.dump();
}

// Another lottery's winning numbers are not offered for the next one: its fields start empty; the
// same lottery keeps them (a draw corrected by the manager).
TEST(ResultsEntry, TheNextLotteryStartsWithEmptyNumbers) {
  Day d;
  d.lottery("AAA", "LOTO ORIENTE");
  d.lottery("BBB", "LOTO OCCIDENTE");
  d.mode("AAA", "3");
  d.mode("BBB", "3");
  d.ticket({{"512", 1.00}});
  d.enter("AAA", "512", "300", "7", "N");
  rt::testing::Harness& h = d.harness();
  h.press(rt::key::Esc);  // the key after the winners list
  h.press(rt::key::Enter);
  h.type("BBB");
  d.runToEnd();
  for (int row : {11, 12, 13}) EXPECT_EQ(h.text(row, 44, 3), "   ") << "row " << row << "\n" << h.dump();
}

TEST(ResultsEntry, MissingLotteryBeepsAndReturnsToTheLotteryField) {
  Day d;
  d.lottery("AAA");
  d.mode("AAA", "3");
  d.ticket({{"512", 1.00}});
  d.harness().press(rt::key::Enter);
  d.harness().type("ZZZ");
  d.runToEnd();
  EXPECT_EQ(d.harness().text(8, 48, 26), "... No existe esta loter\xa1" "a");
  const auto& sounds = d.harness().keys().sounds();
  ASSERT_GE(sounds.size(), 2u);
  EXPECT_EQ(d.harness().terminal().screen().cursorRow(), 8);  // the date kept, at the lottery field
  EXPECT_TRUE(d.records("NGANADOR").empty());
}

TEST(ResultsEntry, RefusalsLeaveEverythingUnchanged) {
  Day d;
  d.lottery("AAA");
  d.lottery("BBB");
  d.mode("AAA", "3");
  d.ticket({{"512", 1.00}}, d.today().plusDays(-3));
  // BBB has no game parameters.
  const double start = d.s.t.clock().monotonic();
  d.harness().press(rt::key::Enter);
  d.harness().type("BBB");
  d.runToEnd();
  EXPECT_DOUBLE_EQ(d.s.t.clock().monotonic() - start, 4);  // the message's 4 seconds
  EXPECT_EQ(d.harness().terminal().screen().cursorRow(), 6);  // back at the date

  Day e;
  e.lottery("AAA");
  e.mode("AAA", "3");
  e.ticket({{"512", 1.00}}, e.today().plusDays(-3));
  e.enter("AAA", "512", "", "");
  const double start2 = e.s.t.clock().monotonic();
  e.runToEnd();
  EXPECT_DOUBLE_EQ(e.s.t.clock().monotonic() - start2, 4);
  EXPECT_EQ(e.harness().terminal().screen().cursorRow(), 11);  // back at the winning numbers
  EXPECT_TRUE(e.records("NGANADOR").empty());
  EXPECT_TRUE(e.records("GANADORE").empty());
}

TEST(ResultsEntry, AnsweringNoKeepsTheNumbersAndEscGoesBackField) {
  Day d;
  d.lottery("AAA");
  d.mode("AAA", "3");
  d.ticket({{"512", 1.00}});
  d.harness().press(rt::key::Enter);
  d.harness().type("AAA");
  d.harness().type("5");
  d.harness().press(rt::key::Enter);
  d.harness().type("300");           // full: it stays in the second field
  d.harness().press(rt::key::Esc);  // back to the first
  d.harness().press({rt::key::Enter, rt::key::Enter, rt::key::Enter});
  d.harness().type("N");
  d.harness().press({rt::key::Enter, rt::key::Right, rt::key::Enter});  // " No "
  d.runToEnd();
  EXPECT_EQ(d.harness().text(11, 44, 3), "5  ");
  EXPECT_EQ(d.harness().text(12, 44, 3), "300");
  EXPECT_EQ(d.harness().terminal().screen().cursorRow(), 11);
  EXPECT_TRUE(d.records("NGANADOR").empty());
}

TEST(ResultsEntry, PrinterAbandonedGoesBackToTheNumbers) {
  Day d;
  d.lottery("AAA");
  d.mode("AAA", "3");
  d.ticket({{"512", 1.00}});
  qbtest::captured(d.s.t.printer()).printerReady = false;
  d.enter("AAA", "512", "", "", "S");
  d.harness().press(rt::key::Esc);  // abandon the printer check
  d.runToEnd();
  EXPECT_EQ(d.harness().terminal().screen().cursorRow(), 11);
  EXPECT_TRUE(d.records("NGANADOR").empty());
}

TEST(ResultsEntry, ProcessedDrawRefusedToASeller) {
  Day d;
  d.lottery("AAA");
  d.mode("AAA", "3");
  d.ticket({{"512", 1.00}});
  d.enter("AAA", "512", "", "");
  d.harness().press({rt::key::Enter, rt::key::Esc});
  d.run();
  const auto before = d.prizes();
  ASSERT_EQ(before.size(), 1u);
  d.s.g.tipo_user = "VENDEDOR";
  d.enter("AAA", "111", "", "");
  const double start = d.s.t.clock().monotonic();
  d.run();  // the message for 3 seconds, then the screen ends
  EXPECT_DOUBLE_EQ(d.s.t.clock().monotonic() - start, 3);
  EXPECT_EQ(d.prizes(), before);
  const auto n = d.records("NGANADOR");
  ASSERT_EQ(n.size(), 1u);
  EXPECT_EQ(n[0].at("NUMERO"), "512");
}

// Lottery `code` drawn with signs: triples, and its sign names.
void lotteryWithSigns(Day& d, const std::string& code) {
  d.lottery(code);
  Params p;
  p.signs = true;
  d.mode(code, "3", p);
  d.signNames(code);
}

TEST(ResultsEntry, ManagerRerunUnderAnotherSignRemovesEveryEarlierUnpaidPrize) {
  Day d;
  lotteryWithSigns(d, "AAA");
  d.received("1", "AAA", 0);
  d.ticket({{"512", 1.00, "3", "4"}, {"512", 3.00, "3", "4"}, {"512", 2.00, "3", "3"}});
  auto enterWithSign = [&](int rights) {
    d.harness().press(rt::key::Enter);
    d.harness().type("AAA");
    for (int k = 0; k < rights; ++k) d.harness().press(rt::key::Right);
    d.harness().press(rt::key::Enter);
    d.harness().type("512");
    d.harness().press({rt::key::Enter, rt::key::Enter, rt::key::Enter});
    d.harness().type("N");
    d.harness().press({rt::key::Enter, rt::key::Enter});
  };
  enterWithSign(3);  // sign 4
  d.harness().press({rt::key::Enter, rt::key::Esc});
  d.run();
  ASSERT_EQ(d.prizes(), (std::vector<std::string>{"1/1/512/1.00/500.00/1/4", "1/1/512/3.00/1500.00/1/4"}));
  // The first earlier prize was paid: the re-run keeps it, and the totals count it.
  {
    d.s.t.areas().select(40);
    ASSERT_TRUE(d.s.t.use("GANADORE", rt::OpenMode::Shared));
    rt::WorkArea& g = d.s.t.areas().current();
    g.goTop();
    g.waitLock();
    g.setField("PAGADO", rt::Value::logical(true));
    g.commit();
    g.close();
  }
  enterWithSign(2);  // sign 3, a re-run
  d.harness().press({rt::key::Enter, rt::key::Enter, rt::key::Esc});  // the re-run message, the list
  d.run();
  EXPECT_EQ(d.prizes(), (std::vector<std::string>{"1/1/512/1.00/500.00/1/4", "1/1/512/2.00/1000.00/1/3"}));
  // One record holds the mode's prizes: the re-run zeroes it and books the paid prize and the new
  // sign's prizes there.
  const auto t = d.records("TOTALES");
  ASSERT_EQ(t.size(), 1u);
  EXPECT_EQ(t[0].at("SIGNO"), "4");
  EXPECT_EQ(t[0].at("PREMIOS"), "1500.00");
  const auto c = d.records("TOTALCAJ");
  ASSERT_EQ(c.size(), 1u);
  EXPECT_EQ(c[0].at("PREMIOS"), "1500.00");
  const auto m = d.records("MTOTALES");
  EXPECT_EQ(m[0].at("PREMIOS"), "1500.00");
  EXPECT_EQ(d.records("NGANADOR").size(), 1u);
}

// The drawn sign's menu says its keys on the last row, as the sales screen's sign menu does; Esc
// there gives no sign: the numbers are stored and no line wins.
TEST(ResultsEntry, TheSignMenuSaysItsKeys) {
  Day d;
  lotteryWithSigns(d, "AAA");
  d.harness().press(rt::key::Enter);
  d.harness().type("AAA");
  EXPECT_THROW(d.run(), rt::term::KeysExhausted);
  EXPECT_NE(d.harness().rowText(19).find("Seleccione El Signo"), std::string::npos) << d.harness().dump();
  EXPECT_EQ(rt::trimRight(d.harness().rowText(24)),
            " Signo ganador  [\x1b\x1a\x18\x19] Mover  [Enter] Elige  [Esc] Ninguno (no gana nadie)");
}

TEST(ResultsEntry, ManagerRerunWithoutSignsRecomputesOnce) {
  Day d;
  d.lottery("AAA");
  d.mode("AAA", "3");
  d.ticket({{"512", 1.00}, {"300", 1.00}});
  d.enter("AAA", "512", "300", "");
  d.harness().press(rt::key::Enter);
  d.enter("AAA", "300", "", "");  // the fields keep their values: 300, 300 and empty
  d.harness().press({rt::key::Enter, rt::key::Enter, rt::key::Esc});  // the re-run message, the list
  d.run();
  EXPECT_EQ(d.prizes(), (std::vector<std::string>{"1/1/300/1.00/500.00/1/", "1/2/300/1.00/60.00/1/"}));
  const auto t = d.records("TOTALES");
  ASSERT_EQ(t.size(), 1u);
  EXPECT_EQ(t[0].at("PREMIOS"), "560.00");
  const auto n = d.records("NGANADOR");
  ASSERT_EQ(n.size(), 2u);
}

TEST(ResultsEntry, DrawHeldByAnotherTerminalIsRefused) {
  Day d;
  d.lottery("AAA");
  d.mode("AAA", "3");
  d.ticket({{"512", 1.00}});
  store::DrawLock other(d.harness().path("NGANADOR.DBF"), d.today(), "AAA");
  ASSERT_TRUE(other.held());
  d.enter("AAA", "512", "", "");
  const double start = d.s.t.clock().monotonic();
  d.runToEnd();
  EXPECT_DOUBLE_EQ(d.s.t.clock().monotonic() - start, 3);
  EXPECT_EQ(d.harness().terminal().screen().cursorRow(), 11);
  EXPECT_TRUE(d.records("NGANADOR").empty());
  EXPECT_TRUE(d.records("GANADORE").empty());
  store::DrawLock otherLottery(d.harness().path("NGANADOR.DBF"), d.today(), "AAB");
  EXPECT_TRUE(otherLottery.held());
}

}  // namespace
}  // namespace prizetest

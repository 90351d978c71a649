// The send screen's list: the day's files of this agency kept and every other transfer file
// erased, paging past the seven rows, Del, Ins abandoned, F2 then Esc, the 11-second waits, the
// refusal of an agency number that is not three digits, and the " Modem " outlet.
#include <gtest/gtest.h>

#include <fstream>

#include "exchange/sendscreen.h"
#include "exchange/transferfile.h"
#include "fixture.h"
#include "runtime/errors/program_exit.h"
#include "runtime/screen/colour.h"

namespace exchangetest {
namespace {

using rt::key::Del;
using rt::key::Down;
using rt::key::Enter;
using rt::key::Esc;
using rt::key::F2;
using rt::key::Ins;
using rt::key::Up;

// A transfer file written directly: the summary of `day` for `code` and one triple record.
void putTransfer(Fixture& f, const std::string& name, const std::string& code, rt::Date day, double total) {
  // The writer takes its field layout from the ENGLOBE.AT template, so the template is opened
  // first; begin, add and finish run in that order, with the one triple record (type 3) added
  // before finish writes the summary (type 0) under `name`.
  rt::WorkArea templ(f.s.t.names());
  ASSERT_TRUE(templ.open("ENGLOBE.AT", rt::OpenMode::Shared));
  rt::WorkArea out(f.s.t.names());
  exchange::TransferWriter w(out, f.s.t.names());
  ASSERT_TRUE(w.begin(templ));
  ASSERT_TRUE(w.add({day, 1, code, 3, 1, rt::Money::nearest(total)}));
  ASSERT_TRUE(w.finish({day, 1, code, 0, 1, rt::Money::nearest(total)}, name));
}

// Only k from 1 to 9 gives a three-character code: code(3) is "L03", but code(10) would be "L010".
std::string code(int k) { return "L0" + std::to_string(k); }

// Nine lotteries L01 … L09 with a file each of today (totals 1.00 … 9.00).
void nineFiles(Fixture& f) {
  // Each file is named AT001 plus the code, e.g. AT001L04.DBF with a total of 4.00.
  f.buildIndexes();
  for (int k = 1; k <= 9; ++k) {
    f.lottery(code(k), "LOTERIA " + code(k) + "   \xb3");
    putTransfer(f, "AT001" + code(k) + ".DBF", code(k), kDay, k);
  }
}

// Eleven columns from column 27 hold "LOTERIA L0k"; the highlighted row is the one shown in the
// first colour pair of colget.
std::string rowName(Fixture& f, int row) { return f.at(row, 27, 11); }
bool highlightedShown(Fixture& f, int row) {
  return f.h.shownAttr(row, 27) == rt::firstPairAttr(f.s.g.colget);
}

// Only the two agency-001 files of today survive: UNK is kept though LOTERIAS lacks it, and it
// lists first with a blank name. ATLAS.DBF and the ENGLOBE.AT template do not match a transfer
// file's name, so they stay.
TEST(SendList, KeepsTodaysFilesOfThisAgencyAndErasesEveryOtherTransferFile) {
  Fixture f;
  f.buildIndexes();
  f.lottery("V  ", "VALENCIA      \xb3");
  putTransfer(f, "AT001V__.DBF", "V  ", kDay, 4.5);
  putTransfer(f, "AT001OLD.DBF", "OLD", kDay.plusDays(-1), 1);  // this agency, another day
  putTransfer(f, "AT002V__.DBF", "V  ", kDay, 2);               // another agency
  putTransfer(f, "AT001UNK.DBF", "UNK", kDay, 1);  // a code LOTERIAS does not hold
  {
    std::ofstream(f.h.dataDir() + "/AT001BAD.DBF") << "not a table";
    std::ofstream(f.h.dataDir() + "/ATLAS.DBF") << "x";  // not a transfer file's name
  }
  f.h.press(Esc);
  exchange::sendSalesFiles(f.s);
  EXPECT_EQ(f.transferFiles(), (std::vector<std::string>{"AT001UNK.DBF", "AT001V__.DBF"}));
  EXPECT_TRUE(rt::fs::exists(f.s.t.names(), "ATLAS.DBF"));
  EXPECT_TRUE(rt::fs::exists(f.s.t.names(), "ENGLOBE.AT"));
  // Thirteen blanks stand where the lottery's name goes, then the total fills twelve columns,
  // right-aligned.
  EXPECT_EQ(f.at(8, 27, 25), std::string(13, ' ') + "        1.00");  // a blank name
  EXPECT_EQ(f.at(9, 27, 25), std::string("VALENCIA     ") + "        4.50");
}

TEST(SendList, PagingPastTheSevenRowsAndBack) {
  Fixture f;
  nineFiles(f);
  // Eight Downs reach the ninth file, scrolling the seven rows to L03 to L09 with the highlight on
  // row 14.
  f.h.press({Down, Down, Down, Down, Down, Down, Down, Down, Down, Esc});  // the last Down moves nothing
  exchange::sendSalesFiles(f.s);
  for (int row = 8; row <= 14; ++row) EXPECT_EQ(rowName(f, row), "LOTERIA " + code(row - 5)) << f.h.dump();
  EXPECT_TRUE(highlightedShown(f, 14));
  EXPECT_EQ(f.at(14, 40, 12), "        9.00");

  // Each call starts again at the first file, so eight Downs are needed once more to reach L09
  // before the Ups.
  f.h.press({Down, Down, Down, Down, Down, Down, Down, Down});
  f.h.press({Up, Up, Up, Up, Up, Up, Up, Esc});  // six Ups reach row 8, the seventh scrolls
  exchange::sendSalesFiles(f.s);
  // The seventh Up moves the view up by one: row 8 now shows L02.
  for (int row = 8; row <= 14; ++row) EXPECT_EQ(rowName(f, row), "LOTERIA " + code(row - 6)) << f.h.dump();
  EXPECT_TRUE(highlightedShown(f, 8));

  f.h.press({Up, Esc});  // Up on the first file moves nothing
  exchange::sendSalesFiles(f.s);
  EXPECT_EQ(rowName(f, 8), "LOTERIA L01");
  EXPECT_TRUE(highlightedShown(f, 8));
}

TEST(SendList, DelErasesTheHighlightedFileAndTheLastDelOpensTheBuilder) {
  Fixture f;
  f.buildIndexes();
  for (int k = 1; k <= 2; ++k) {
    f.lottery(code(k), "LOTERIA " + code(k) + "   \xb3");
    putTransfer(f, "AT001" + code(k) + ".DBF", code(k), kDay, k);
  }
  // Down then Del erases AT001L02; its row 9 is left blank.
  f.h.press({Down, Del, Esc});
  exchange::sendSalesFiles(f.s);
  EXPECT_EQ(f.transferFiles(), std::vector<std::string>{"AT001L01.DBF"});
  EXPECT_EQ(rowName(f, 8), "LOTERIA L01");
  EXPECT_EQ(f.at(9, 27, 25), std::string(25, ' '));

  // With no file left, the screen goes on to the builder, whose "Loteria :" prompt waits for a
  // key, so the run stops at a wait.
  f.h.press(Del);
  EXPECT_TRUE(f.runUntilWait([&] { exchange::sendSalesFiles(f.s); }));
  EXPECT_TRUE(f.transferFiles().empty());
  EXPECT_EQ(f.at(16, 27, 9), "Loteria :");
  f.h.press(Esc);  // Esc at the builder's prompt leaves
  // After Esc at that prompt, the run ends without stopping at a wait.
  EXPECT_FALSE(f.runUntilWait([&] { exchange::sendSalesFiles(f.s); }));
}

TEST(SendList, InsAbandonedKeepsTheListAndF2EscClearsTheKeyLabels) {
  Fixture f;
  nineFiles(f);
  // Down, Down puts the highlight on row 10; the first Esc abandons the Ins, the second leaves the
  // list, and the [Ins] label stays shown.
  f.h.press({Down, Down, Ins, Esc, Esc});
  exchange::sendSalesFiles(f.s);
  EXPECT_TRUE(highlightedShown(f, 10));
  EXPECT_EQ(f.at(21, 22, 5), "[Ins]");
  EXPECT_EQ(f.transferFiles().size(), 9u);

  // F2 followed by Esc blanks all 37 columns of the key-label row 21.
  f.h.press({F2, Esc, Esc});
  exchange::sendSalesFiles(f.s);
  EXPECT_EQ(f.at(21, 22, 37), std::string(37, ' '));
  EXPECT_EQ(f.transferFiles().size(), 9u);
}

TEST(SendList, WaitsElevenSecondsAtATimeAndOnlyHighlightsAgain) {
  Fixture f;
  nineFiles(f);
  const int before = f.s.t.clock().secondsOfDay();
  f.h.press(Down);
  // A 40-second pause spans several of the 11-second waits; after each, the screen only highlights
  // again, so the highlight stays on row 9 where Down put it.
  f.h.keys().pushPause(40);
  f.h.press(Esc);
  exchange::sendSalesFiles(f.s);
  EXPECT_GE(f.s.t.clock().secondsOfDay() - before, 40);
  EXPECT_TRUE(highlightedShown(f, 9));
}

TEST(SendRefusal, AnAgencyNumberThatIsNotThreeDigitsSendsNothing) {
  // None of these is exactly three digits: empty, two digits, four digits, a letter, an inner
  // space.
  for (const char* agency : {"", "01", "0012", "A01", "1 2"}) {
    SCOPED_TRACE(agency);
    Fixture f;
    f.buildIndexes();
    putTransfer(f, "AT001V__.DBF", "V  ", kDay, 2);
    putTransfer(f, "AT002V__.DBF", "V  ", kDay, 2);
    putTransfer(f, "AT001OLD.DBF", "OLD", kDay.plusDays(-1), 1);
    f.s.g.no_agencia = agency;
    EXPECT_TRUE(f.runUntilWait([&] { exchange::sendSalesFiles(f.s); }));
    EXPECT_NE(f.shown(12, 14, 54).find("AGENCIA"), std::string::npos) << f.h.dump();
    EXPECT_NE(f.shown(13, 14, 54).find("3 d\xa1gitos"), std::string::npos);
    f.h.press(Enter);
    EXPECT_FALSE(f.runUntilWait([&] { exchange::sendSalesFiles(f.s); }));
    // Even the other day's file, which the list would erase, is still there.
    EXPECT_EQ(f.transferFiles().size(), 3u);  // nothing erased, nothing built
  }
}

TEST(SendModem, AChosenNumberEndsTheProgramWithTheExitRecord) {
  Fixture f;
  nineFiles(f);
  f.add("TELEFONO", {{"NUMERO", T("0212-5551234")}, {"DESCRIPCIO", T("CENTRAL")}});
  f.add("TELEFONO", {{"NUMERO", T("0241-5559876")}, {"DESCRIPCIO", T("VALENCIA")}});
  // F2 then Enter picks the " Modem " outlet; the phone list shows the first TELEFONO record.
  f.h.press({F2, Enter});  // " Modem "
  EXPECT_TRUE(f.runUntilWait([&] { exchange::sendSalesFiles(f.s); }));
  EXPECT_EQ(f.shown(19, 22, 7), "Telef.:");
  EXPECT_EQ(f.shown(19, 30, 29), "0212-5551234   CENTRAL       ");

  // Down then Enter chooses the second number, which ends the program by throwing ProgramExit; if
  // nothing is thrown, code stays -1 and the check fails.
  f.h.press({F2, Enter, Down, Enter});
  int code = -1;
  try {
    exchange::sendSalesFiles(f.s);
  } catch (const rt::ProgramExit& e) {
    code = e.code;
  }
  EXPECT_EQ(code, 0);
  const std::vector<Record> log = f.records("ACCIONES");
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(rt::trimRight(text(log.back(), "DESCRIPCIO")), "SALIDA DEL PROGRAMA");
  EXPECT_EQ(rt::trimRight(text(log.back(), "VENDEDOR")), "1");
  EXPECT_EQ(f.transferFiles().size(), 9u);
}

TEST(SendModem, AnEmptyPhoneTableReturnsToTheList) {
  Fixture f;
  nineFiles(f);
  // With no phone to choose, the outlet returns at once, so the Down moves the list's highlight to
  // row 9.
  f.h.press({F2, Enter, Down, Esc});
  exchange::sendSalesFiles(f.s);
  EXPECT_TRUE(highlightedShown(f, 9));
}

}  // namespace
}  // namespace exchangetest

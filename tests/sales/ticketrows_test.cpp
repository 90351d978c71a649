// The printed tickets row by row: one bet per row, signs, totals left out, pauses, the terminal
// number, texts and markup, bar code, long serials, widened amounts and missing records.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "runtime/keys/keys.h"
#include "ticketfixture.h"

namespace {

using namespace tickettest;
using salestest::num;
using salestest::txt;

// Adds two setups to the ticket fixture: printing without the bold, normal and wide codes, and a
// lottery whose mode uses signs.
class TicketRows : public TicketPrint {
 protected:
  // With these three codes empty, the run, total and group-header rows compared below carry no
  // escape bytes, so `rows()` yields plain text.
  void noCodes() {
    w.s.g.init_neg.clear();
    w.s.g.init_nor.clear();
    w.s.g.init_gra.clear();
  }
  void signs() {
    lottery("SGN", "SIGNOS");
    mode("SGN", "3", 3, 5, true);
    salestest::Fields f{{"LOTERIA", txt("SGN")}, {"TIPO", txt("3")}, {"NUMERO", num(123, 0)}, {"NOMBRE", txt("CINCO")}};
    f.push_back({"NOMB01", txt("ARIES")});
    f.push_back({"NOMB13", txt("TODOS")});
    w.add("DESC_NUM", {"DESC_NUM"}, f);
  }
};

// tiptic 1 puts each bet on its own row, with amounts shown whole. The total still counts the run
// ten times: 1.50 + 10 × 1.00 = 11.50.
TEST_F(TicketRows, OneBetPerRowWithoutSigns) {
  noCodes();
  w.s.g.tiptic = 1;
  bet("AAA", "2", "45 ", 1.50);
  bet("AAA", "3", "12*", 1.00);
  ASSERT_TRUE(print(true));
  // The row is wider than the bet's "45 " because the mode gives 2 digits.
  EXPECT_EQ(rowWith("45"), "45   x    2");  // NO_DIGITOS 2 adds a blank; 1.50 rounds to 2
  EXPECT_EQ(rowWith("12*"), "12* x    1");
  EXPECT_EQ(rowWith("Bs.="), sp(6) + "Bs.=" + sp(7) + "   11.50");
  w.harness().clearPrinted();
  ASSERT_TRUE(print(false));
  // On 20 columns each one-bet row opens with the 0x0E byte.
  EXPECT_EQ(rowWith("45"), "\x0e" "45   x    2");
  EXPECT_EQ(rowWith("12*"), "\x0e" "12* x    1");
}

// Each case bets 5.00 on AAA 123 and 1.00 on another lottery. The total reads 6.00 when that
// lottery counts and 5.00 when it is left out, so whether it counts depends on both the code and
// the layout.
TEST_F(TicketRows, LotteriesLeftOutOfTheTotal) {
  noCodes();
  struct Case {
    std::string lottery;
    bool forty;
    bool counted;
  };
  const std::vector<Case> cases = {
      {"NAC", true, false}, {"NAC", false, true},  {"\xa5" "AC", true, false},
      {"\xa5" "AC", false, false}, {"-NA", true, true}, {"-NA", false, false},
  };
  // All lotteries are added before any ticket, so each case below only changes the bets.
  for (const Case& c : cases) {
    lottery(c.lottery, "OTRA");
    mode(c.lottery, "3", 3, 1);
  }
  for (const Case& c : cases) {
    // Clears the previous case's ticket, so the total holds just these two bets.
    st = {};
    bet("AAA", "3", "123", 5.00);
    bet(c.lottery, "3", "456", 1.00);
    w.harness().clearPrinted();
    ASSERT_TRUE(print(c.forty));
    EXPECT_NE(rowWith("456"), "") << c.lottery;  // printed in any case
    const std::string total = c.counted ? "6.00" : "5.00";
    EXPECT_NE(rowWith("Bs.=").find(total), std::string::npos) << c.lottery << " " << c.forty << "\n" << rowWith("Bs.=");
  }
}

// Bets are triples 100, 101, … and each pause is 2 seconds. On 40 columns, 24 bets pause only
// after the last (2). 25 bets add one before the 25th (4). 50 bets add pauses before the 25th and
// the 50th (6). 20 columns never pause.
TEST_F(TicketRows, PausesBeforeEveryTwentyFifthBetAndAfterTheLast) {
  struct Case {
    int bets;
    bool forty;
    double seconds;
  };
  for (const Case& c : std::vector<Case>{{24, true, 2}, {25, true, 4}, {50, true, 6}, {50, false, 0}}) {
    st = {};
    for (int k = 0; k < c.bets; ++k) bet("AAA", "3", std::to_string(100 + k), 1.00);
    EXPECT_EQ(pausedSeconds([&] { ASSERT_TRUE(print(c.forty)); }), c.seconds) << c.bets << " " << c.forty;
  }
}

// Thirty bets give a pause before the 25th and one after the last. The Esc pressed beforehand ends
// the first pause at once, is consumed, and printing still reaches the expiry row.
TEST_F(TicketRows, AKeyDuringAPauseIsTakenAndTheTicketCountsAsPrinted) {
  for (int k = 0; k < 30; ++k) bet("AAA", "3", std::to_string(100 + k), 1.00);
  w.harness().press(rt::key::Esc);
  double seconds = 0;
  bool printedOk = false;
  seconds = pausedSeconds([&] { printedOk = print(true); });
  EXPECT_TRUE(printedOk);
  EXPECT_EQ(seconds, 2);  // the first pause ended at once with the key, the last waited
  EXPECT_EQ(w.s.t.keyboard().inkey(), 0);
  EXPECT_NE(rowWith("CADUCA EN 3 DIAS"), "");
}

// On 40 columns the sign name replaces the number, padded to 11. A blank sign repeats the previous
// bet's name, and a number with no names record prints 11 blanks. On 20 columns the number stays
// and the name follows the amount.
TEST_F(TicketRows, SignModes) {
  noCodes();
  signs();
  bet("SGN", "3", "123", 1.00, "D");
  bet("SGN", "3", "123", 2.00, " ");  // no sign code: the sign name of the bet before
  bet("SGN", "3", "456", 3.00, "1");  // no names record
  ASSERT_TRUE(print(true));
  const auto r = rows();
  EXPECT_NE(std::find(r.begin(), r.end(), "CINCO       x   1.00"), r.end()) << printed();
  EXPECT_NE(std::find(r.begin(), r.end(), "CINCO       x   2.00"), r.end());
  EXPECT_NE(std::find(r.begin(), r.end(), sp(11) + " x   3.00"), r.end());
  // Only SGN bets are on the ticket, so the expiry is that mode's 5 days.
  EXPECT_NE(rowWith("CADUCA EN 5 DIAS"), "");
  w.harness().clearPrinted();
  ASSERT_TRUE(print(false));
  EXPECT_EQ(rowWith("1.00"), " 123  x   1.00 TODOS");
  EXPECT_EQ(rowWith("2.00"), " 123  x   2.00 TODOS");
  EXPECT_EQ(rowWith("3.00"), " 456  x   3.00");
}

// "05" prints as 5 and "123" prints whole. An all-blank nven prints no terminal row.
TEST_F(TicketRows, TerminalNumber) {
  struct Case {
    std::string nven;
    std::string row;  // "" when no row
  };
  for (const Case& c : std::vector<Case>{{"05", "CAJA N\xa7 5"}, {"12", "CAJA N\xa7 12"}, {"  ", ""}, {"123", "CAJA N\xa7 123"}}) {
    w.s.g.nven = c.nven;
    st = {};
    example();
    w.harness().clearPrinted();
    ASSERT_TRUE(print(true));
    if (c.row.empty())
      EXPECT_EQ(rowWith("CAJA"), "");
    else
      EXPECT_EQ(rowWith("CAJA"), sp(14) + "\x0e" + c.row + "\x14") << c.nven;
  }
}

// Trailing blanks of the texts are trimmed only on 40 columns. On 20 columns "}" adds its blank
// ahead of the two kept trailing blanks, giving three.
TEST_F(TicketRows, TextsConvertedTrimmedOnFortyColumnsOnly) {
  w.s.g.nom2 = "   ";           // blank: no row
  st.texts.lin4 = "{GRANDE}  ";  // "}" puts the normal code and a blank
  st.texts.men3 = "FIN  ";
  example();
  ASSERT_TRUE(print(true));
  EXPECT_NE(printed().find("\r\n" + GRA + "GRANDE" + NOR + "\r\n"), std::string::npos);
  EXPECT_NE(printed().find("\r\nFIN\r\n"), std::string::npos);
  // A blank nom2 adds no row to this count.
  EXPECT_EQ(rows().size(), 17u);  // opening, 3 header, 4 bet rows, lin4, 4 footer, men3, 3 fed
  w.harness().clearPrinted();
  ASSERT_TRUE(print(false));
  EXPECT_NE(printed().find("\r\n" + GRA + "GRANDE" + NOR + "   \r\n"), std::string::npos);
  EXPECT_NE(printed().find("\r\nFIN  \r\n"), std::string::npos);
}

// A 9-digit serial prints whole on 40 columns instead of padded to 8. On 20 columns 42 pads to 6
// digits. The bar-code row is indented 10 blanks or 2 and followed by a row holding one blank.
TEST_F(TicketRows, BarCodeAndLongSerials) {
  w.s.g.cod_barras = true;
  example();
  ASSERT_TRUE(print(true, 123456789));
  EXPECT_EQ(rowWith("Serial"), sp(12) + "Serial : 123456789");
  EXPECT_NE(printed().find("\r\n" + sp(10) + "@@123456789@@\r\n" + sp(10) + " \r\n"), std::string::npos);
  w.harness().clearPrinted();
  ASSERT_TRUE(print(false, 42));
  EXPECT_EQ(rowWith("Serial"), "  Serial : 000042");
  EXPECT_NE(printed().find("\r\n  @@000042@@\r\n   \r\n"), std::string::npos);
}

// A run of 150.00 counts ten times: 1500.00 + 1234.50 = 2734.50. Wide amounts push into the row
// rather than turning into asterisks.
TEST_F(TicketRows, AmountsTooWideForTheirPictureAreWidenedNeverStarred) {
  noCodes();
  bet("AAA", "3", "12*", 150.00);
  bet("AAA", "3", "123", 1234.50);
  ASSERT_TRUE(print(true));
  EXPECT_EQ(rowWith("DEL"), "DEL 120 AL 129x150.00");
  EXPECT_EQ(rowWith("123x"), "123x1234.50");
  EXPECT_EQ(rowWith("Bs.="), sp(6) + "Bs.=" + sp(7) + " 2734.50");
  w.harness().clearPrinted();
  ASSERT_TRUE(print(false));
  // On 20 columns the amount is written after a CR over the same row, so a wider amount overwrites
  // the x.
  EXPECT_EQ(rowWith("1234.50"), "1231234.50");  // an amount of 100 or more covers the x
  EXPECT_EQ(rowWith("Bs.="), "Bs.=\x0e  2734.50\x14");
  // Searching from "Bs.=" checks that the total and every row below it have no '*'.
  EXPECT_EQ(printed().find('*', printed().find("Bs.=")), std::string::npos);
}

// ZZZ prints a group header with a blank name of 14 blanks. The expiry row shows 0 days, with bets
// whose modes give 3, 9 and no days.
TEST_F(TicketRows, MissingRecordsPrintBlanksAndZeros) {
  noCodes();
  mode("ZZZ", "3", 3, 9);  // a mode, but no LOTERIAS record
  bet("AAA", "3", "123", 1.00);
  bet("ZZZ", "3", "456", 1.00);
  bet("YYY", "3", "789", 1.00);  // neither LOTERIAS nor TIPOLOTE
  ASSERT_TRUE(print(true));
  EXPECT_NE(printed().find("\r\n" + sp(14) + "\r   \r\n \r456x"), std::string::npos) << printed();
  EXPECT_EQ(rowWith("CADUCA"), sp(12) + "CADUCA EN 0 DIAS");
}

// The '|' splits the lottery name into two header rows, each wrapped in the group codes. The
// second part keeps its trailing blanks.
TEST_F(TicketRows, SecondLineOfTheLotteryName) {
  lottery("BBB", "LOTERIA DEL ZU|LIA NOCTURNA   ");
  mode("BBB", "3", 3, 3);
  bet("BBB", "3", "123", 1.00);
  ASSERT_TRUE(print(true));
  EXPECT_NE(printed().find("\r\n" + NEG + "LOTERIA DEL ZU" + NOR + "\r\n" + NEG + "LIA NOCTURNA   " + NOR + "\r   "),
            std::string::npos);
  w.harness().clearPrinted();
  ASSERT_TRUE(print(false));
  EXPECT_NE(printed().find("\r\n\x0e\x0fLOTERIA DEL ZU\x12\r\n\x0e\x0fLIA NOCTURNA   \x12\r   "), std::string::npos);
}

TEST_F(TicketRows, TwentyColumnSignRunsAndOneSignBetPerRow) {
  noCodes();
  signs();
  w.add("DESC_NUM", {"DESC_NUM"},
        {{"LOTERIA", txt("SGN")}, {"TIPO", txt("3")}, {"NUMERO", num(12, 0)}, {"NOMB01", txt("PISCIS")}});
  bet("SGN", "3", "12*", 1.00, "1");  // a run reads the names of its leading digits, 12
  bet("SGN", "3", "123", 2.00, "D");
  ASSERT_TRUE(print(false));
  // a run of a mode with signs: the run's row as without signs (the amount over the x), then the
  // sign name
  EXPECT_EQ(rowWith("DEL"), "DEL 120 AL 129x 1.00 PISCIS");
  EXPECT_EQ(rowWith("2.00"), " 123  x   2.00 TODOS");
  // Switching to one bet per row leaves these 20-column sign rows unchanged.
  w.s.g.tiptic = 1;  // one bet per row: the same rows
  w.harness().clearPrinted();
  ASSERT_TRUE(print(false));
  EXPECT_EQ(rowWith("DEL"), "DEL 120 AL 129x 1.00 PISCIS");
  EXPECT_EQ(rowWith("2.00"), " 123  x   2.00 TODOS");
}

// The reset bytes after the last expiry row in the file show that the whole ticket was written out
// when printing ended.
TEST_F(TicketRows, TwentyColumnTicketClosesItsPrinterFile) {
  example();
  w.s.t.printer().setTarget("TICKET.PRN");
  ASSERT_TRUE(print(false));
  std::ifstream in(w.harness().path("TICKET.PRN"), std::ios::binary);
  const std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(file.find("Serial : 001234"), std::string::npos);
  const size_t last = file.rfind("CADUCA EN 3 DIAS");
  ASSERT_NE(last, std::string::npos);
  EXPECT_NE(file.find("\x1b@", last), std::string::npos) << file;  // the last row reached the file
}

// A directory now sits at the printer file's path, so every write fails. The 'I' keys answer each
// error box, print reports failure, and the printer ends unselected.
TEST_F(TicketRows, AnIgnoredPrinterFailureMeansNotPrinted) {
  example();
  w.s.t.printer().setTarget("FALLA.PRN");
  w.s.t.printer().close();
  const std::string path = w.harness().path("FALLA.PRN");
  std::filesystem::remove(path);
  std::filesystem::create_directory(path);  // the printer file can no longer be written
  for (int k = 0; k < 200; ++k) w.harness().press('I');  // "Ignorar" in every error box
  EXPECT_FALSE(print(false));
  EXPECT_FALSE(w.s.t.printer().printerSelected());
}

// A margin of 2 shifts printed text by two blanks: the serial moves from 12 to 14 blanks on 40
// columns and from 2 to 4 on 20.
TEST_F(TicketRows, LeftMarginMovesEveryRowButTheCellRowStartsAndTheHeaderBlanks) {
  noCodes();
  w.s.g.init_mar = 2;
  example();
  ASSERT_TRUE(print(true));
  EXPECT_EQ(rowWith("123x"), "  123x  2.00    555x  1.00    777x  1.00");
  EXPECT_EQ(rowWith("Serial"), sp(14) + "Serial : 00001234");
  EXPECT_NE(printed().find("\r\n  LOTO ORIENTE  \r   \r\n  45 x"), std::string::npos) << printed();
  w.harness().clearPrinted();
  ASSERT_TRUE(print(false));
  EXPECT_EQ(rowWith("123x"), "  123x 2.00  555x 1.00");  // each amount starts on its x
  EXPECT_EQ(rowWith("Serial"), "    Serial : 001234");
}

}  // namespace

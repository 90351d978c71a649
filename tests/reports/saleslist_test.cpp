// The sales list on the ticket printer: the day's numbers of one lottery and mode three to a line,
// each amount printed over the end of its number, with the count and the total; a full last line;
// the fields asked again; the printer check; the tables shared with a selling terminal.
#include "reports/saleslist.h"

#include "runtime/fs/fs.h"
#include "tests/reports/reportsfixture.h"
#include "tests/support/captureddevices.h"

namespace {

using namespace reportstest;

// The page the bytes make on paper: CR back to column 0, LF one row down, a blank printed over a
// character leaves it.
std::vector<std::string> render(const std::string& bytes) {
  std::vector<std::string> page(1);
  size_t col = 0;
  for (char c : bytes) {
    if (c == '\r') {
      col = 0;
    } else if (c == '\n') {
      page.emplace_back();
    } else {
      std::string& line = page.back();
      if (line.size() <= col) line.resize(col + 1, ' ');
      if (c != ' ') line[col] = c;
      ++col;
    }
  }
  return page;
}

class SalesList : public ::testing::Test {
 protected:
  void SetUp() override {
    f.buildIndexFiles({"TIPOLOTE", "NUM_JUGA"});
    f.s.g.init_mar = 2;
    f.s.g.init_sal = 3;
    f.s.g.nom1 = "AGENCIA PRUEBA";
    f.s.g.nom2 = "CARACAS";
    f.s.g.taquilla = "TAQUILLA 1";
    f.lottery("TAC", "TRIPLE TACHIRA");
    f.lottery("ANZ", "ANZOATEGUI");
    mode("TAC", "3", "TRIPLE");
    mode("TAC", "2", "TERMINAL");
    sold(today, "TAC", "3", 5, " ", 5);
    sold(today, "TAC", "3", 123, " ", 10);
    sold(today, "TAC", "3", 123, "4", 2.5);  // the same number with a sign: an entry of its own
    sold(today, "TAC", "3", 250, " ", 0);    // brought back to 0 by a cancellation
    sold(today, "TAC", "3", 999, " ", 1234.5);
    sold(today, "TAC", "2", 7, " ", 3);      // another mode
    sold(today, "ANZ", "3", 100, " ", 8);    // another lottery
    sold(today.plusDays(-1), "TAC", "3", 1, " ", 9);
  }

  void mode(const std::string& lottery, const std::string& tipo, const std::string& name) {
    f.add("TIPOLOTE", {"TIPOLOTE"},
          {{"LOTERIA", T(lottery)}, {"TIPO", T(tipo)}, {"NOMBRE", T(name)}, {"NO_DIGITOS", N(tipo == "3" ? 3 : 2, 0)}});
  }
  void sold(rt::Date date, const std::string& lottery, const std::string& tipo, int number, const std::string& sign,
            double amount) {
    f.add("NUM_JUGA", {"NUM_JUGA"},
          {{"FECHA", D(date)}, {"NO_LISTA", T("2")}, {"LOTERIA", T(lottery)}, {"TIPO", T(tipo)},
           {"NUMERO", N(number, 0)}, {"SIGNO", T(sign)}, {"BOLIVARES", N(amount)}});
  }
  bool run() { return f.runUntilWait([&] { reports::printSalesList(f.s); }); }

  // The head of the list down to the SI of the first entry line.
  std::string head(const std::string& modeName) const {
    return DC2 + " AGENCIA PRUEBA" + down(1) + "  CARACAS" + down(1) + "  " + SO + SI +
           rt::padRight("TRIPLE TACHIRA\xb3SORTEO", 30) + DC2 + down(1) + "  " + SO + rt::padRight(modeName, 30) +
           down(1) + "  TAQUILLA 1" + down(1) + "  " + SO + "02/01/2026" + down(1) + "  " + SO + "09:00:00AM" +
           down(1) + "    Lista de Ventas" + down(1) + "  " + std::string(20, '-') + down(1) + "    " + SI;
  }

  Fixture f;
  const rt::Date today = ymd(2026, 1, 2);
};

// Back over the line to `col`: CR and blanks, then the text.
std::string back(int col, const std::string& text) { return "\r" + std::string(static_cast<size_t>(col), ' ') + text; }

TEST_F(SalesList, ThreeToALineEachAmountOverItsNumberWithCountAndTotal) {
  f.h.type("tac");
  f.h.press({rt::key::Down, rt::key::Enter});  // TRIPLE, after TERMINAL in index order
  run();
  std::string expected = head("TRIPLE");
  // Entries at columns 4, 15 and 26; each amount two columns after its number, going back over
  // the line.
  expected += back(4, "005x") + back(6, "   5.00") + ":";
  expected += " 123x" + back(17, "  10.00") + ":";
  expected += " 123x" + back(28, "   2.50") + ":";
  expected += down(1) + "    " + SI;
  expected += back(4, "250x") + back(6, "   0.00") + ":";
  expected += " 999x" + back(17, "1234.50") + ":";
  expected += back(2, DC2);
  expected += down(1) + "  " + std::string(20, '-');
  expected += down(1) + "  " + SO + SI + back(3, "  5 =") + back(6, "   1,252.00");
  expected += down(4) + "  " + DC2 + back(1, "\x1b@");
  EXPECT_EQ(f.h.printed(), expected);
  // On paper: the first two places of an amount fall on the end of its number.
  const std::vector<std::string> page = render(f.h.printed());
  ASSERT_GE(page.size(), 13u);
  EXPECT_EQ(page[9], "    005x 5.00: 123x10.00: 123x 2.50:");
  // An amount of 100 or more covers the end of a triple; the closing DC2 stands on this row.
  EXPECT_EQ(page[10], "  \x12 250x 0.00: 991234.50:");
  EXPECT_EQ(page[12], "  \x0e\x0f 5 = 1,252.00");
  // The choice on the screen: the lottery and its name, the mode items.
  EXPECT_EQ(f.at(10, 42, 3), "TAC");
  EXPECT_EQ(f.at(11, 42, 20), "TRIPLE TACHIRA\xb3SORTE");
  EXPECT_EQ(f.at(12, 42, 8), "TERMINAL");
  EXPECT_EQ(f.at(13, 42, 8), "TRIPLE  ");
  EXPECT_FALSE(f.s.t.areas().area(3).isOpen());
}

TEST_F(SalesList, AFullLastLinePutsTheClosingCodeOnARowOfItsOwn) {
  f.h.type("TAC");
  f.h.press(rt::key::Enter);  // TERMINAL, the first mode
  sold(today, "TAC", "2", 8, " ", 1);
  sold(today, "TAC", "2", 90, " ", 12.25);
  run();
  std::string expected = head("TERMINAL");
  expected += back(4, "07x") + back(6, "   3.00") + ":";
  expected += " 08x" + back(17, "   1.00") + ":";
  expected += " 90x" + back(28, "  12.25") + ":";
  expected += down(1) + "    " + SI + back(2, DC2);
  expected += down(1) + "  " + std::string(20, '-');
  expected += down(1) + "  " + SO + SI + back(3, "  3 =") + back(6, "      16.25");
  expected += down(4) + "  " + DC2 + back(1, "\x1b@");
  EXPECT_EQ(f.h.printed(), expected);
}

TEST_F(SalesList, UnknownLotteryNoSalesAndEscAskTheLotteryAgain) {
  using namespace rt::key;
  // Not in LOTERIAS: beep. A lottery without modes: beep and a wait, which a key ends. A mode
  // without sales today: beep, the items stay. Esc in the choice: the window as before. Esc in
  // the field leaves. Each time the field is asked again it is typed over.
  f.lottery("SIN", "SIN MODOS");
  mode("ANZ", "2", "TERMINAL");  // nothing of it sold today
  f.h.type("XYZ");
  f.h.type("SIN");
  f.h.press(Home);  // ends the wait
  f.h.type("ANZ");
  f.h.press(Enter);
  f.snap();
  f.h.type("TAC");
  f.h.press(Esc);
  f.snap();
  f.h.press(Esc);
  EXPECT_FALSE(run());
  std::vector<double> tones;
  for (const auto& s : f.h.keys().sounds()) tones.push_back(s.hertz);
  EXPECT_EQ(tones, (std::vector<double>{700, 1200, 700, 1200, 700, 1200}));
  ASSERT_EQ(f.snaps.size(), 2u);
  // After the mode without sales the items stay on the screen.
  const auto row = [](const std::string& dump, int r) {
    size_t at = 0;
    for (int i = 0; i < r; ++i) at = dump.find('\n', at) + 1;
    return dump.substr(at, 80);
  };
  EXPECT_EQ(row(f.snaps[0], 12).substr(42, 8), "TERMINAL");
  EXPECT_EQ(row(f.snaps[0], 11).substr(42, 10), "ANZOATEGUI");
  // Esc in the choice: the window as it was before any lottery, the code typed in the field.
  EXPECT_EQ(row(f.snaps[1], 12).substr(17, 33), "        Tipo de jugada :         ");
  EXPECT_EQ(row(f.snaps[1], 11).substr(42, 10), "          ");
  EXPECT_EQ(row(f.snaps[1], 10).substr(42, 3), "TAC");
  EXPECT_EQ(f.h.printed(), "");
  EXPECT_FALSE(f.s.t.areas().area(1).isOpen());
}

TEST_F(SalesList, MoreThanFourModesRunOverTheFrameAndTheLastCanBeChosen) {
  for (const char* tipo : {"4", "5", "6", "7"}) mode("TAC", tipo, std::string("MODO ") + tipo);
  sold(today, "TAC", "7", 3, " ", 4);
  f.h.type("TAC");
  f.snap();
  f.h.press({rt::key::End, rt::key::Enter});  // MODO 7, on row 17
  run();
  ASSERT_EQ(f.snaps.size(), 1u);
  EXPECT_NE(f.snaps[0].find("MODO 6"), std::string::npos);
  EXPECT_EQ(f.at(16, 42, 6), "MODO 6");  // over the window's bottom frame
  EXPECT_EQ(f.at(17, 42, 6), "MODO 7");
  EXPECT_NE(f.h.printed().find("\x0e" + rt::padRight("MODO 7", 30)), std::string::npos);
  EXPECT_NE(f.h.printed().find("  1 ="), std::string::npos);
}

TEST_F(SalesList, AnEmptyLotteryFieldIsRefused) {
  f.h.press(rt::key::Enter);  // blanks: refused, the field is asked again
  f.h.type("TAC");
  f.h.press({rt::key::Down, rt::key::Enter});
  run();
  EXPECT_TRUE(f.h.keys().sounds().empty());
  EXPECT_NE(f.h.printed().find("Lista de Ventas"), std::string::npos);
}

// Each step says its keys on the last row and each refusal why, beside the double beeps it
// sounds: an empty code, an unknown lottery, a lottery without modes, a mode without sales today.
TEST_F(SalesList, EachStepSaysItsKeysAndEachRefusalWhy) {
  using namespace rt::key;
  f.lottery("SIN", "SIN MODOS");
  mode("ANZ", "2", "TERMINAL");  // nothing of it sold today
  f.snap();
  f.h.press(Enter);  // no code
  f.snap();
  f.h.type("XYZ");
  f.snap();
  f.h.type("SIN");
  f.snap();          // during the wait that follows
  f.h.press(Home);   // ends the wait
  f.h.type("ANZ");
  f.snap();          // the modes offered
  f.h.press(Enter);
  f.snap();
  f.h.press(Esc);
  EXPECT_FALSE(run());
  const std::vector<std::string> said{
      " C\xa2" "digo de la loter\xa1" "a  [Enter] Sigue  [Esc] Sale",
      " Escriba el c\xa2" "digo de una loter\xa1" "a",
      " No existe la loter\xa1" "a XYZ: escriba otro c\xa2" "digo",
      " La loter\xa1" "a SIN no tiene modos de juego",
      " Modo de juego  [\x18\x19] Mover  [Enter] Imprime su lista  [Esc] Vuelve a la loter\xa1" "a",
      " Hoy no se vendi\xa2 TERMINAL de ANZ: escriba otra loter\xa1" "a",
  };
  ASSERT_EQ(f.snaps.size(), said.size());
  for (size_t k = 0; k < said.size(); ++k) EXPECT_EQ(rt::trimRight(f.snapRow(k, 24)), said[k]) << k;
}

TEST_F(SalesList, ThePrinterCheckAbandonedPrintsNothing) {
  qbtest::captured(f.s.t.printer()).printerReady = false;
  f.h.type("TAC");
  f.h.press(rt::key::Enter);
  f.snap();
  f.h.press(rt::key::Esc);
  run();
  ASSERT_EQ(f.snaps.size(), 1u);
  EXPECT_NE(f.snaps[0].find("La Impresora esta desactivada"), std::string::npos);
  EXPECT_EQ(f.h.printed(), "");
}

TEST_F(SalesList, PrintsOnTheConfiguredPrinterAndWritesNoTable) {
  f.s.t.printer().setTarget("OTRO.TXT");
  f.s.g.init_pto = "LISTA.TXT";
  f.h.type("TAC");
  f.h.press({rt::key::Down, rt::key::Enter});
  run();
  const auto text = rt::fs::readAll(f.s.t.names(), "LISTA.TXT");
  ASSERT_TRUE(text.has_value());
  // A text file overlays each line as paper would.
  EXPECT_NE(text->find("\r\n    005x 5.00: 123x10.00: 123x 2.50:\r\n"), std::string::npos) << *text;
  EXPECT_EQ(f.h.printed(), "");
  // No issued-list record: the lottery goes on selling.
  if (rt::fs::exists(f.s.t.names(), "ILISTAS.DBF")) { EXPECT_TRUE(f.records("ILISTAS").empty()); }
}

TEST_F(SalesList, OpensSharedAfterTheSalesScreenLeftExclusiveOpensAsTheDefault) {
  auto other = rt::testing::Harness::sharing(f.h);
  rt::WorkArea selling(other->terminal().names());
  ASSERT_TRUE(selling.open("NUM_JUGA", rt::OpenMode::Shared));
  f.s.t.areas().setDefaultMode(rt::OpenMode::Exclusive);
  bool othersOpen = false;
  f.onSnap = [&] {
    rt::WorkArea lotteries(other->terminal().names());
    othersOpen = lotteries.open("LOTERIAS", rt::OpenMode::Shared) && lotteries.isOpen();
  };
  f.h.type("TAC");
  f.snap();  // in the mode choice, the tables open
  f.h.press({rt::key::Down, rt::key::Enter});
  run();
  EXPECT_TRUE(othersOpen);
  EXPECT_NE(f.h.printed().find("Lista de Ventas"), std::string::npos);
}

}  // namespace

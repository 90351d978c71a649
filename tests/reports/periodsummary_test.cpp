// The period sales summary: the report's lines in the viewer and on the printer for a fixture
// period, the left-out lotteries, an empty period and the period asked again.
#include "reports/periodsummary.h"

#include <array>

#include "runtime/fs/fs.h"
#include "runtime/value/number.h"
#include "shell/screenview.h"
#include "tests/reports/reportsfixture.h"

namespace {

using namespace reportstest;

// Puts `text` at (row, col) of a printed page: a blank leaves what is under it.
void put(std::vector<std::string>& page, int row, int col, const std::string& text) {
  if (page.size() <= static_cast<size_t>(row)) page.resize(static_cast<size_t>(row) + 1);
  std::string& line = page[static_cast<size_t>(row)];
  for (size_t i = 0; i < text.size(); ++i) {
    const size_t at = static_cast<size_t>(col) + i;
    if (line.size() <= at) line.resize(at + 1, ' ');
    if (text[i] != ' ' || line[at] == '\0') line[at] = text[i];
  }
}

// The page a printer makes of the bytes: CR returns to column 0, LF goes down a row, a blank
// printed over a character leaves it; the form feed ends the page.
std::vector<std::string> render(const std::string& bytes) {
  std::vector<std::string> page(1);
  int row = 0, col = 0;
  for (char c : bytes) {
    if (c == '\r') col = 0;
    else if (c == '\n') ++row;
    else if (c == '\f') break;
    else put(page, row, col++, std::string(1, c));
  }
  while (!page.empty() && page.back().empty()) page.pop_back();
  return page;
}

void amounts(std::vector<std::string>& page, int row, std::array<double, 5> v) {
  const int cols[5] = {29, 41, 52, 64, 76};
  for (int i = 0; i < 5; ++i)
    put(page, row, cols[i], rt::pictureNumber(v[static_cast<size_t>(i)], i == 1 ? "99999,999.99" : "999999,999.99"));
}

// The summary of 04/01/2026 to 08/01/2026 over the fixture's totals.
std::vector<std::string> expectedReport() {
  std::vector<std::string> p;
  put(p, 0, 0, "\x12" "AGENCIA PRUEBA");
  put(p, 1, 1, "CARACAS");
  put(p, 2, 32, "RESUMEN DE VENTAS");
  put(p, 3, 25, "PERIODO DEL : 04/01/2026 AL : 08/01/2026");
  put(p, 4, 1, "TAQUILLA 1");
  put(p, 4, 0, "\x0f");
  put(p, 6, 1, std::string(90, '='));
  put(p, 7, 1, "    FECHA    |    LOTERIA    |VENTA BRUTA|   PORC.  |VENTA NETA |  PREMIOS  |TOTAL VENTA|");
  put(p, 8, 1, std::string(90, '='));
  put(p, 9, 1, "Lun,05/01/2026");
  put(p, 9, 16, "NACIONAL      ");
  amounts(p, 9, {200, 20, 180, 0, 180});
  put(p, 10, 0, " ");
  put(p, 10, 16, "TRIPLE ZULIA  ");
  amounts(p, 10, {150, 30, 120, 50, 70});
  put(p, 11, 0, " ");
  put(p, 11, 30, std::string(60, '-'));
  amounts(p, 12, {150, 30, 120, 50, 70});
  put(p, 13, 1, std::string(90, '-'));
  put(p, 14, 1, "Mie,07/01/2026");
  put(p, 14, 16, std::string(14, ' '));  // a lottery missing from LOTERIAS
  amounts(p, 14, {10, 1, 9, 100, -91});
  put(p, 15, 0, " ");
  put(p, 15, 30, std::string(60, '-'));
  amounts(p, 16, {10, 1, 9, 100, -91});
  put(p, 17, 1, std::string(90, '-'));
  amounts(p, 18, {160, 31, 129, 150, -21});
  put(p, 19, 1, std::string(90, '-'));
  return p;
}

class PeriodSummary : public ::testing::Test {
 protected:
  void SetUp() override {
    f.s.g.nom1 = "AGENCIA PRUEBA";
    f.s.g.nom2 = "CARACAS";
    f.s.g.taquilla = "TAQUILLA 1";
    f.lottery("TRI", "TRIPLE ZULIA");
    f.lottery("NAC", "NACIONAL");
    f.total(ymd(2026, 1, 3), "TRI", "3", 999, 999, 0);  // before the period
    f.total(ymd(2026, 1, 5), "TRI", "3", 100, 80, 50);
    f.total(ymd(2026, 1, 5), "TRI", "2", 50, 40, 0);
    f.total(ymd(2026, 1, 5), "NAC", "3", 200, 180, 0);  // printed, left out of the totals
    f.total(ymd(2026, 1, 7), "ZZZ", "3", 10, 9, 100);
    f.total(ymd(2026, 1, 9), "TRI", "3", 777, 777, 0);  // after the period
  }
  Fixture f;
};

TEST_F(PeriodSummary, ThePrinterGetsTheSetUpStringsAndTheReportWithItsFieldsOverlaid) {
  f.h.type("04012026" "08012026");
  f.h.press(rt::key::Right);
  f.h.press(rt::key::Enter);
  EXPECT_FALSE(f.runUntilWait([&] { reports::reportPeriodSummary(f.s); })) << f.h.dump();
  const std::string& bytes = f.h.printed();
  ASSERT_EQ(bytes.substr(0, 4), "\x1b@\r\x12");
  EXPECT_EQ(bytes.back(), '\f');
  const std::vector<std::string> page = render(bytes.substr(2));
  const std::vector<std::string> expected = expectedReport();
  ASSERT_EQ(page.size(), expected.size()) << bytes;
  for (size_t i = 0; i < page.size(); ++i) EXPECT_EQ(page[i], expected[i]) << "line " << i;
  EXPECT_EQ(expected[9],
            " Lun,05/01/2026 NACIONAL            200.00      20.00      180.00        0.00      180.00");
}

TEST_F(PeriodSummary, TheViewerShowsTheReportFileWhichIsErasedAfterwards) {
  f.h.type("04012026" "08012026");
  f.h.press(rt::key::Enter);  // " Pantalla "
  f.h.press(rt::key::End);    // to the right edge of the 95-column lines
  f.snap();
  f.h.press(rt::key::Home);   // back to the left edge
  f.snap();
  f.h.press(rt::key::Esc);
  EXPECT_FALSE(f.runUntilWait([&] { reports::reportPeriodSummary(f.s); })) << f.h.dump();
  EXPECT_TRUE(f.h.printed().empty());
  EXPECT_TRUE(rt::fs::list(f.s.t.names(), "LISTA*.TXT").empty());
  ASSERT_EQ(f.snaps.size(), 2u);
  std::vector<std::string> expected = expectedReport();
  expected.back() += "\f";  // the form feed ends the file's last line
  auto shown = [](const std::string& shot, size_t row) {
    size_t start = 0;
    for (size_t i = 0; i < row; ++i) start = shot.find('\n', start) + 1;
    return shot.substr(start, shot.find('\n', start) - start);
  };
  auto cut = [](std::string line, size_t from) {
    line.resize(95, ' ');
    return line.substr(from, 80);
  };
  // The screen shows the report as it comes out on paper: no printer code takes a place.
  for (size_t row = 0; row < expected.size(); ++row) {
    const std::string line = shell::withoutPrinterCodes(expected[row]);
    EXPECT_EQ(shown(f.snaps[1], row), cut(line, 0)) << "row " << row;
    EXPECT_EQ(shown(f.snaps[0], row), cut(line, 15)) << "row " << row;
  }
  EXPECT_EQ(shown(f.snaps[1], 0).substr(0, 14), "AGENCIA PRUEBA");
  // The viewer's rows hold no control code (the key line below them draws its arrows).
  for (const std::string& shot : f.snaps)
    for (size_t row = 0; row < expected.size(); ++row)
      for (char c : shown(shot, row)) EXPECT_GE(static_cast<unsigned char>(c), 32) << "row " << row;
}

TEST_F(PeriodSummary, APeriodWithoutTotalsLeavesSilently) {
  f.h.type("10012026" "20012026");
  EXPECT_FALSE(f.runUntilWait([&] { reports::reportPeriodSummary(f.s); })) << f.h.dump();
  EXPECT_TRUE(f.h.printed().empty());
  EXPECT_TRUE(rt::fs::list(f.s.t.names(), "LISTA*.TXT").empty());
}

TEST_F(PeriodSummary, AnEmptyFirstDateOrAReversedPeriodIsAskedAgain) {
  f.h.press(rt::key::Enter);  // the first date left empty
  f.h.type("08012026");       // the last one given: asked again
  f.h.type("09012026" "08012026");  // reversed: asked again
  f.h.type("04012026" "08012026");
  f.h.press(rt::key::Right);
  f.h.press(rt::key::Enter);
  EXPECT_FALSE(f.runUntilWait([&] { reports::reportPeriodSummary(f.s); })) << f.h.dump();
  EXPECT_NE(f.h.printed().find("PERIODO DEL : 04/01/2026 AL : 08/01/2026"), std::string::npos);
}

TEST(PeriodSummaryKeys, HomeAndEndPutNinetyFiveSidewaysKeys) {
  Fixture f;
  rt::Keyboard& kb = f.s.t.keyboard();
  for (int key : {rt::key::Home, rt::key::End, rt::key::Down}) {
    kb.setLastKey(key);
    reports::jumpSummaryToLineEnds(f.s);
    int n = 0, k;
    while ((k = kb.inkey()) != 0) {
      EXPECT_EQ(k, key == rt::key::Home ? rt::key::Left : rt::key::Right);
      ++n;
    }
    EXPECT_EQ(n, key == rt::key::Down ? 0 : 95);
  }
}

}  // namespace

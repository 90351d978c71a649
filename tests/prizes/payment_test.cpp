// Paying winning tickets of the fixture day: the listing with expired prizes, the total, the
// confirmation, the prize records and game-mode counters written, the receipt printed.
#include <gtest/gtest.h>

#include "prizes/prizerecords.h"
#include "prizesfixture.h"

namespace prizestest {
namespace {

using rt::key::Enter;
using rt::key::Esc;

class Payment : public ::testing::Test {
 protected:
  void SetUp() override { d.standardDay(); }

  // Types the serial, snaps the listing, confirms (or refuses) and lets the screen go on.
  void payWith(double ser, bool confirm = true) {
    d.enter(rt::expr::NTOS(ser, 0));
    d.snap();
    if (!confirm) d.press(rt::key::Right);
    d.press(Enter);
    ASSERT_TRUE(d.pay());
  }
  std::vector<std::string> prizeRows() {
    return d.rows("GANADORE", {"SERIAL", "LOTERIA", "TIPO", "PAGADO", "FECHA_PAGO", "HORA_PAGO", "PAGADO_POR"});
  }
  std::string acum(const std::string& lotTipo) {
    for (const std::string& r : d.rows("TIPOLOTE", {"LOTERIA", "TIPO", "ACUM_PAGAD"}))
      if (r.substr(0, 5) == lotTipo.substr(0, 3) + "|" + lotTipo.substr(3, 1)) return r.substr(6);
    return "<none>";
  }

  Day d;
};

std::string receipt(const std::string& serial, const std::string& amount, const std::string& booth = "") {
  std::string r = "   N\xa7 Ticket cancelado\r\n   \x0e" + serial + "\r\n";
  if (!booth.empty()) r += "   " + booth + "\r\n";
  r += "   Fecha canc.: 02/01/2026\r\n   Hora canc. : 09:00:00AM\r\n   Monto cancelado : \r\n   \x0e" + amount;
  for (int k = 0; k < 11; ++k) r += "\r\n";
  return r + "   \x1b@\r\n    ";
}

TEST_F(Payment, ListsThePrizesPaysThemAndPrintsTheReceipt) {
  const double ser = d.sell({{"AAA", "3", "123", 1.0}, {"AAA", "2", "23 ", 0.5}, {"BBB", "3", "777", 2.0}});
  d.prize(ser, {"AAA", "3", 1, 123, 700});
  d.prize(ser, {"AAA", "2", 2, 23, 12.50});
  d.prize(ser, {"BBB", "3", 3, 777, 100});
  d.w.s.g.taquilla = "TAQUILLA [1]";
  d.w.s.g.init_neg = "CHR(27)+'E'";
  d.w.s.g.init_nor = "CHR(27)+'F'";
  payWith(ser);

  EXPECT_EQ(d.snapRow(0, 7).substr(30, 21), "\xb3   N\xa7 : 00000001   \xb3");
  EXPECT_EQ(d.snapRow(0, 9).substr(17, 22), "AAA P-1 123 Bs.    700");
  EXPECT_EQ(d.snapRow(0, 10).substr(17, 22), "AAA P-2 23 Bs.     13 ");
  EXPECT_EQ(d.snapRow(0, 11).substr(17, 22), "BBB P-3 777 Bs.    100");
  EXPECT_EQ(d.snapRow(0, 12).substr(17, 22), std::string(22, ' '));
  EXPECT_EQ(d.snapRow(0, 20).substr(17, 27), "Total a pagar        812.50");
  EXPECT_NE(d.snapRow(0, 21).find("Es correcto ?"), std::string::npos);

  EXPECT_EQ(prizeRows(), (std::vector<std::string>{"1|AAA|3|T|02/01/2026|09:00:00AM|1",
                                                    "1|AAA|2|T|02/01/2026|09:00:00AM|1",
                                                    "1|BBB|3|T|02/01/2026|09:00:00AM|1"}));
  EXPECT_EQ(acum("AAA3"), "700.00");
  EXPECT_EQ(acum("AAA2"), "12.50");
  EXPECT_EQ(acum("BBB3"), "100.00");
  EXPECT_EQ(d.printed(), receipt("00000001", "   812,50", "TAQUILLA \x1b" "E1\x1b" "F"));
  // Back at the serial field, which holds the last one; the listing is gone.
  EXPECT_EQ(d.at(7, 39, 8), "       1");
  EXPECT_EQ(d.at(9, 17, 22), std::string(22, ' '));
}

}  // namespace
}  // namespace prizestest

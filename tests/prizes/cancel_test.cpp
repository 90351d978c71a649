// Cancelling tickets of the fixture day: the sold amounts given back to the rows of each line's own
// sign, the lines deleted, the cancellation recorded; and every refusal, which changes nothing.
#include <gtest/gtest.h>

#include "prizesfixture.h"
#include "shell/login.h"
#include "shell/passwords.h"

namespace prizestest {
namespace {

using rt::key::Enter;
using rt::key::Esc;

class Cancel : public ::testing::Test {
 protected:
  void SetUp() override { d.standardDay(); }

  // Types the serial, leaves the list of lines (snapped first) and answers the confirmation.
  void cancelWith(double ser, bool confirm = true) {
    d.enter(rt::expr::NTOS(ser, 0));
    d.snap();
    d.press(Enter);  // leaves the list of lines
    if (!confirm) d.press(rt::key::Right);
    d.press(Enter);
    EXPECT_FALSE(d.cancel());
  }
  std::vector<std::string> lines() { return d.rows("DETASERI", {"SERIAL", "LOTERIA", "TIPO", "NUMERO", "BOLIVARES", "VENDEDOR", "SIGNO"}); }
  std::vector<std::string> cancelled() { return d.rows("TICKELIM", {"SERIAL", "FECHA_ELIM", "HORA_ELIM", "MONTO", "VENDEDOR"}); }
  std::vector<std::string> cancelledLines() { return d.rows("NUM_ELIM", {"FECHA", "SERIAL", "LOTERIA", "NUMERO", "MONTO"}); }

  // Everything a cancellation may change, to compare before and after a refusal.
  std::string tables() {
    std::string all;
    for (const auto& [k, v] : d.sold()) all += k + "=" + v + "\n";
    for (const auto& r : lines()) all += r + "\n";
    for (const auto& r : cancelled()) all += r + "\n";
    for (const auto& r : cancelledLines()) all += r + "\n";
    for (const auto& r : d.rows("MTOTALES", {"FECHA", "VENDEDOR", "LOTERIA", "MONTO_D", "MONTO_F"})) all += r + "\n";
    return all;
  }

  Day d;
};

TEST_F(Cancel, GivesEveryAmountBackDeletesTheLinesAndRecordsTheCancellation) {
  const double other = d.sell({{"AAA", "3", "123", 3.0}, {"AAA", "3", "125", 0.5}});
  const std::map<std::string, std::string> before = d.sold();
  const std::vector<std::string> linesBefore = lines();
  const double ser = d.sell({{"AAA", "3", "123", 1.0},
                             {"AAA", "2", "45 ", 0.5},
                             {"AAA", "3", "12*", 1.0},
                             {"ZOD", "3", "123", 2.0, "3"}});
  ASSERT_NE(d.sold(), before);
  d.w.s.t.clock().set(Day::base(), 10 * 3600 + 5 * 60);
  cancelWith(ser);

  // The list of lines: names for the lottery with signs.
  EXPECT_EQ(d.snapRow(0, 10).substr(30, 21), "AAA 123 x     1.00   ");
  EXPECT_EQ(d.snapRow(0, 11).substr(30, 21), "AAA 45  x     0.50   ");
  EXPECT_EQ(d.snapRow(0, 12).substr(30, 21), "AAA 12* x     1.00   ");
  EXPECT_EQ(d.snapRow(0, 13).substr(30, 21), "NUM          x     2.");

  EXPECT_EQ(d.sold(), before);
  EXPECT_EQ(lines(), linesBefore);
  EXPECT_EQ(cancelled(), (std::vector<std::string>{"2|02/01/2026|10:05:00AM|13.50|1"}));
  EXPECT_EQ(cancelledLines(), (std::vector<std::string>{"02/01/2026|2|AAA|123|1.00", "02/01/2026|2|AAA|45|0.50",
                                                        "02/01/2026|2|AAA|12*|1.00", "02/01/2026|2|ZOD|123|2.00"}));
  (void)other;

  // Typed again: "Ticket Eliminado", and the serial is asked again.
  d.enter(rt::expr::NTOS(ser, 0));
  EXPECT_TRUE(d.cancel());
  EXPECT_EQ(d.at(10, 30, 16), "Ticket Eliminado");
}

}  // namespace
}  // namespace prizestest

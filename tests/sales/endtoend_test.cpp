// The real program under tmux sells a ticket: the demo agency made by quimbara-setup, terminal 1,
// "Vender Lotería" from the main menu, two bets typed, F2; then the printer file holds the ticket
// and the tables hold its record, its lines and the amounts sold.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

#include <map>

#include "runtime/expr/keyfuncs.h"
#include "runtime/value/number.h"
#include "runtime/value/text.h"
#include "runtime/workarea/workarea.h"
#include "tests/install/process.h"
#include "tests/support/tempdir.h"
#include "tests/support/tmux.h"
#include "tests/support/tmuxsales.h"

namespace {

using install::testsupport::ProcessResult;
using qbtest::dump;
using qbtest::Tmux;

TEST(EndToEndSale, TwoBetsSoldWithF2ArePrintedAndStored) {
  QB_END_TO_END(run, .sells = true);
  const std::string& data = run.data;
  const std::string printerFile = run.printerFile();

  Tmux t = run.server("sale");
  const ProcessResult started = run.startWithPrinter(t);
  ASSERT_EQ(started.exitCode, 0) << started.err;

  // The main menu opens on the sales drop-down; its first option is the sales screen.
  ASSERT_NO_FATAL_FAILURE(qbtest::openSales(t, false));  // the default lottery taken, at the number field
  ASSERT_TRUE(t.waitFor("Serial : 00000001")) << dump(t.screen());

  ASSERT_NO_FATAL_FAILURE(qbtest::typeBet(t, {"1", "2", "3", "Enter", "2", "Enter"}, "AUR 123   2.00"));
  ASSERT_NO_FATAL_FAILURE(qbtest::typeBet(t, {"Enter", "4", "5", "Enter", "1", "Enter"}, "AUR 45    1.00"));
  ASSERT_TRUE(t.waitFor("Total =    3.00")) << dump(t.screen());

  ASSERT_NO_FATAL_FAILURE(qbtest::storeWithF2(t, "00000002"));  // stored, printed, a new ticket
  EXPECT_FALSE(t.showing("AUR 123")) << dump(t.screen());

  // Out of the sales screen (the number field back to the lottery field, then out) and the program.
  ASSERT_NO_FATAL_FAILURE(qbtest::leaveSales(t, "Re-imprimir ticket"));
  t.keys({"Left"});
  ASSERT_TRUE(t.waitFor("Del Programa")) << dump(t.screen());
  t.keys({"Enter"});
  ASSERT_TRUE(t.waitForEnd()) << dump(t.screen());

  // The printed ticket (the 20-column layout of the demo agency).
  const std::string printed = install::testsupport::slurp(printerFile);
  EXPECT_NE(printed.find("LA QUIMBARA"), std::string::npos) << printed;
  EXPECT_NE(printed.find("TRIPLE AURORA"), std::string::npos) << printed;
  EXPECT_NE(printed.find("45 x"), std::string::npos) << printed;
  EXPECT_NE(printed.find("123x"), std::string::npos) << printed;
  EXPECT_NE(printed.find("Bs.=\x0e    3.00"), std::string::npos) << printed;
  EXPECT_NE(printed.find("Serial : 000001"), std::string::npos) << printed;

  // The tables, through our own reader.
  rt::fs::Names names(data);
  rt::WorkArea serials(names);
  ASSERT_TRUE(serials.open("SERIALES", rt::OpenMode::Shared));
  std::vector<double> serialList;
  rt::Date day;
  for (serials.goTop(); !serials.eof(); serials.skip()) {
    serialList.push_back(serials.field("SERIAL").asNumber());
    day = serials.field("FECHA").asDate();
  }
  EXPECT_EQ(serialList, std::vector<double>{1});

  rt::WorkArea lines(names);
  ASSERT_TRUE(lines.open("DETASERI", rt::OpenMode::Shared));
  std::vector<std::string> stored;
  for (lines.goTop(); !lines.eof(); lines.skip())
    stored.push_back(rt::trim(rt::numberText(lines.field("SERIAL").asNumber(), 3, 0)) + "|" +
                     lines.field("LOTERIA").asText() + "|" + lines.field("TIPO").asText() + "|" +
                     lines.field("NUMERO").asText() + "|" + rt::trim(rt::numberText(lines.field("BOLIVARES").asNumber(), 8, 2)) +
                     "|" + rt::trim(lines.field("VENDEDOR").asText()));
  // sorted as printed: terminals before triples
  EXPECT_EQ(stored, (std::vector<std::string>{"1|AUR|2|45 |1.00|1", "1|AUR|3|123|2.00|1"}));

  rt::WorkArea sold(names);
  ASSERT_TRUE(sold.open("NUM_JUGA", rt::OpenMode::Shared));
  std::map<std::string, int64_t> amounts;
  for (sold.goTop(); !sold.eof(); sold.skip()) {
    EXPECT_EQ(sold.field("FECHA").asDate(), day);
    amounts[sold.field("LOTERIA").asText() + sold.field("TIPO").asText() +
            rt::expr::NTOS(sold.field("NUMERO").asNumber(), 3)] = rt::toCents(sold.field("BOLIVARES").asNumber());
  }
  EXPECT_EQ(amounts, (std::map<std::string, int64_t>{{"AUR2045", 100}, {"AUR3123", 200}}));
}

}  // namespace

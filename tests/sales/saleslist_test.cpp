// The sales list every limit check reads is the program's own: a return-state file that names
// another list is told on the screen and changes nothing, so that a number's own limit still
// counts what every terminal has sold of it.
#include <gtest/gtest.h>

#include "entryfixture.h"
#include "runtime/fs/fs.h"
#include "runtime/memfile/memfile.h"
#include "shell/startup.h"

namespace {

using salestest::Sale;
using Bets = std::vector<std::string>;

TEST(SalesList, AReturnStateFileCannotMoveTheLimitChecksToAnotherList) {
  Sale f;
  f.w.sold("AAA", "3", 777, " ", 96.00);  // of the 100.00 limit of AAA's triples
  rt::Variables vars;
  vars.set("NOLISTA", rt::Value::number(1));
  vars.set("OPCION", rt::Value::number(11));
  ASSERT_TRUE(rt::memfile::save(f.w.s.t.names(), "LOTERIA.1", vars).ok);
  f.w.s.g.nven = "1";
  f.w.harness().press(rt::key::Enter);  // the notice read
  shell::restoreReturnState(f.w.s);
  EXPECT_EQ(f.w.harness().shownRowText(10).find("Valores que LOTERIA.1 no guarda, no tomados:"), 7u);
  EXPECT_NE(f.w.harness().shownRowText(11).find("NOLISTA"), std::string::npos) << f.w.harness().shownRowText(11);
  EXPECT_FALSE(rt::fs::exists(f.w.s.t.names(), "LOTERIA.1"));
  EXPECT_EQ(f.w.s.g.opcion, 11);

  f.enter("777");
  f.enter("5");  // cut to the 4.00 left
  f.enter("777");  // nothing left: refused before its amount
  f.run();
  EXPECT_EQ(f.bets(), Bets{Sale::bet("AAA", "3", "777", "4.00")});
}

}  // namespace

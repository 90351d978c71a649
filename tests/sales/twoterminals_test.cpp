// The real program on two terminals at once under tmux: both sell the same number of the demo
// agency (limit 50.00) for 30.00 and press F2 together; one ticket is stored whole, the other is
// cut to the 20.00 really left and stored at the next F2. The day's sold amount ends at the
// limit, equal to the stored lines.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "runtime/value/number.h"
#include "runtime/workarea/workarea.h"
#include "tests/install/process.h"
#include "tests/support/tempdir.h"
#include "tests/support/tmux.h"
#include "tests/support/until.h"

namespace {

using qbtest::dump;
using qbtest::Tmux;

TEST(TwoTerminals, SellingTheSameNumberAtOnceNeverPassesItsLimit) {
  QB_END_TO_END(run, .sells = true);
  const qbtest::TempDir& scratch = run.scratch;
  const std::string& program = run.program;
  const std::string& data = run.data;

  Tmux one = run.server("one");
  Tmux two = run.server("two");
  ASSERT_EQ(one.start(data, program, {"QUIMBARA_LPT1=" + scratch.path() + "/lpt1.out"}).exitCode, 0);
  ASSERT_TRUE(one.waitFor("Vender Loter")) << dump(one.screen());  // start-up built the indexes
  ASSERT_EQ(two.start(data, program, {"CAJA=2", "QUIMBARA_LPT1=" + scratch.path() + "/lpt2.out"}).exitCode, 0);
  ASSERT_TRUE(two.waitFor("Vender Loter")) << dump(two.screen());
  for (Tmux* t : {&one, &two}) {
    t->keys({"Enter"});
    ASSERT_TRUE(t->waitFor(" AUR ")) << dump(t->screen());
    t->keys({"4", "5", "6", "Enter", "3", "0", "Enter"});
    ASSERT_TRUE(t->waitFor("AUR 456  30.00")) << dump(t->screen());
  }
  one.keys({"F2"});
  two.keys({"F2"});
  // One ticket is stored and its screen starts a new one; the other is cut to what is left (at
  // the re-check or under the gate), told in a window that waits for a key, and stays on its
  // screen: F2 again stores it. F2 on an empty ticket does nothing.
  auto told = [](const Tmux& stored, const Tmux& cut) {
    return stored.showing("Total =    0.00") && cut.showing("F2 graba lo que queda");
  };
  ASSERT_TRUE(qbtest::waitUntil([&] { return told(one, two) || told(two, one); }))
      << dump(one.screen()) << dump(two.screen());
  (told(one, two) ? two : one).keys({"Enter"});
  auto settled = [](const Tmux& stored, const Tmux& cut) {
    return stored.showing("Total =    0.00") && cut.showing("Total =   20.00") && !cut.showing("E r r o r");
  };
  ASSERT_TRUE(qbtest::waitUntil([&] { return settled(one, two) || settled(two, one); }))
      << dump(one.screen()) << dump(two.screen());
  one.keys({"F2"});
  two.keys({"F2"});
  for (Tmux* t : {&one, &two}) ASSERT_TRUE(t->waitFor("Total =    0.00")) << dump(t->screen());
  for (Tmux* t : {&one, &two}) {
    // Esc from the number field goes back to the lottery field (the cursor to its column, 2), Esc
    // there leaves.
    const bool atNumber = t->cursorColumn() != 2;
    t->keys({"Escape"});
    if (atNumber) {
      ASSERT_TRUE(t->waitForCursorColumn(2)) << dump(t->screen());
      t->keys({"Escape"});
    }
    ASSERT_TRUE(t->waitFor("Re-imprimir ticket")) << dump(t->screen());
    t->keys({"Left"});
    ASSERT_TRUE(t->waitFor("Del Programa")) << dump(t->screen());
    t->keys({"Enter"});
    ASSERT_TRUE(t->waitForEnd()) << dump(t->screen());
  }

  rt::fs::Names names(data);
  rt::WorkArea a(names);
  ASSERT_TRUE(a.open("SERIALES", rt::OpenMode::Shared));
  std::set<double> serials;
  for (a.goTop(); !a.eof(); a.skip()) serials.insert(a.field("SERIAL").asNumber());
  EXPECT_EQ(serials, (std::set<double>{1, 2}));
  ASSERT_TRUE(a.open("DETASERI", rt::OpenMode::Shared));
  int64_t lines = 0;
  std::set<std::string> sellers;
  for (a.goTop(); !a.eof(); a.skip()) {
    lines += rt::toCents(a.field("BOLIVARES").asNumber());
    sellers.insert(a.field("VENDEDOR").asText());
  }
  EXPECT_EQ(lines, 5000);  // 30.00 and the 20.00 left of the number's 50.00
  EXPECT_EQ(sellers.size(), 2u);
  ASSERT_TRUE(a.open("NUM_JUGA", rt::OpenMode::Shared));
  std::map<std::string, int64_t> sold;
  for (a.goTop(); !a.eof(); a.skip())
    sold[a.field("LOTERIA").asText() + std::to_string(static_cast<int>(a.field("NUMERO").asNumber()))] +=
        rt::toCents(a.field("BOLIVARES").asNumber());
  EXPECT_EQ(sold, (std::map<std::string, int64_t>{{"AUR456", 5000}}));
}

}  // namespace

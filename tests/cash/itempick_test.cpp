// The line-item pick list "Renglones": it starts at the record the table stands on, hands back the
// chosen code for the caller to take at once, leaves everything as it was on Esc, and returns at
// once over an empty table. It puts no key into the type-ahead buffer.
#include "cash/itempick.h"

#include <gtest/gtest.h>

#include "cashfixture.h"

namespace {

using cashtest::Fixture;
namespace key = rt::key;

class ItemPick : public ::testing::Test {
 protected:
  // TAB_RENG open in area 2 the way the movements screen keeps it, standing on `code` (or past
  // the end when the seek fails).
  void open(const std::string& code = "") {
    f.s.t.areas().select(2);
    ASSERT_TRUE(shell::useIndexed(f.s, "TAB_RENG", {"TCODIGO"}));
    if (!code.empty()) f.s.t.areas().current().seek(rt::Value::text(code));
  }
  std::string pick() {
    std::string cod = "XYZ";
    chosen = cash::pickLineItem(f.s, cod);
    EXPECT_EQ(f.s.t.keyboard().pending(), 0u);
    return cod;
  }

  bool chosen = false;

  Fixture f;
};

TEST_F(ItemPick, TheListStartsAtTheCurrentItemAndUpScrollsTheEarlierOnesIn) {
  f.items({{"VEN", "VENTA EXTRA", "I"}, {"PAG", "PAGO LUZ", "G"}, {"COM", "COMIDA", "G"}});
  open("PAG");
  const std::string before = f.h.rowText(7);
  f.snap();
  f.h.press({key::Up, key::Enter});
  EXPECT_EQ(pick(), "COM");
  EXPECT_TRUE(chosen);
  ASSERT_EQ(f.snaps.size(), 1u);
  EXPECT_NE(f.snaps[0].find("Renglones"), std::string::npos);
  EXPECT_NE(f.snaps[0].find("PAG " + rt::padRight("PAGO LUZ", 15) + "  G"), std::string::npos);
  EXPECT_EQ(f.snaps[0].find("COM COMIDA"), std::string::npos);  // before the current item
  EXPECT_EQ(f.h.rowText(7), before);                              // the screen restored
  EXPECT_EQ(f.s.t.areas().current().field("CODIGO").asText(), "COM");
}

TEST_F(ItemPick, EscLeavesTheCodeAsItWasAndChoosesNothing) {
  f.items({{"VEN", "VENTA EXTRA", "I"}});
  open();
  f.h.press({key::Down, key::Esc});  // Down at the last: the bell
  EXPECT_EQ(pick(), "XYZ");
  EXPECT_FALSE(chosen);
  EXPECT_EQ(f.bells(), 1);
}

TEST_F(ItemPick, PastTheLastItemEnterHandsBackABlankCode) {
  f.items({{"VEN", "VENTA EXTRA", "I"}});
  open("ZZZ");  // not found: past the end
  f.h.press(key::Enter);
  EXPECT_EQ(pick(), "   ");
  EXPECT_TRUE(chosen);
}

TEST_F(ItemPick, AnEmptyTableReturnsAtOnce) {
  open();
  EXPECT_EQ(pick(), "XYZ");  // no key read: the script is empty
  EXPECT_FALSE(chosen);
}

}  // namespace

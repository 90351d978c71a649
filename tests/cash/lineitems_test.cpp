// "Tabla de Renglones" driven by scripted keys: the empty table, the first item, adding and
// changing items, the duplicate refusals, upper case and the types, twelve items scrolling, the
// highlight after an addition, and every write committed and unlocked at once.
#include "cash/lineitems.h"

#include <gtest/gtest.h>

#include "cashfixture.h"
#include "runtime/screen/colour.h"

namespace {

using cashtest::Fixture;
using cashtest::text;
namespace key = rt::key;

using Item = std::tuple<std::string, std::string, std::string>;

class LineItems : public ::testing::Test {
 protected:
  // (code, description, type) of every record in record order.
  std::vector<Item> stored() {
    std::vector<Item> out;
    for (const auto& r : f.records("TAB_RENG"))
      out.emplace_back(text(r, "CODIGO"), text(r, "DESCRIPCIO"), text(r, "TIPO_MOVIM"));
    return out;
  }
  // A list row as the user saw it: code, description and type (columns 33 to 54).
  std::string listRow(int row) { return f.shown(row, 33, 22); }
  static std::string row(const std::string& code, const std::string& desc, const std::string& type) {
    return code + " " + rt::padRight(desc, 15) + "  " + type;
  }
  bool highlighted(int row) {
    return f.h.shownAttr(row, 33) == rt::firstPairAttr(f.s.g.colpromt) &&
           f.h.shownAttr(row, 54) == rt::firstPairAttr(f.s.g.colpromt);
  }
  void run() { ASSERT_TRUE(f.runUntilWait([&] { cash::editLineItems(f.s); })); }

  Fixture f;
};

TEST_F(LineItems, AnEmptyTableOpensInTheEntryLineAndEscOrABlankCodeLeavesWithNothingWritten) {
  for (int leave : {int(key::Esc), int(key::Enter)}) {
    f.h.press(leave);
    cash::editLineItems(f.s);  // returns: the screen was left
    EXPECT_TRUE(stored().empty());
    EXPECT_NE(f.h.rowText(3).find("Tabla de Renglones"), std::string::npos);
    EXPECT_FALSE(f.s.t.areas().area(1).isOpen());
  }
}

TEST_F(LineItems, TheFirstItemIsStoredInUpperCaseAndTheListShowsItHighlighted) {
  f.h.type("c01");
  f.h.type("caja chica\r");
  f.h.type("i");
  run();
  EXPECT_EQ(stored(), (std::vector<Item>{{"C01", "CAJA CHICA", "I"}}));
  EXPECT_EQ(listRow(7), row("C01", "CAJA CHICA", "I"));
  EXPECT_TRUE(highlighted(7));
  EXPECT_EQ(f.shown(5, 33, 23), "Cod\xb3  Descripci\xa2n  \xb3 T ");
  EXPECT_EQ(f.shown(6, 32, 25), "\xc7" + std::string(23, '\xc4') + "\xb6");
  EXPECT_EQ(f.shown(18, 32, 25), "\xc7" + std::string(23, '\xc4') + "\xb6");
  EXPECT_EQ(f.h.keys().cursorRow(), 7);
  EXPECT_EQ(f.h.keys().cursorCol(), 33);
}

TEST_F(LineItems, ABlankDescriptionOrAnotherTypeKeepsTheEntryInItsField) {
  f.h.type("g01");
  f.h.type("\r");      // blank description: asked again
  f.h.type("luz\r");
  f.h.type("x");       // not I or G: asked again
  f.h.press(key::Left);
  f.h.type("g");
  run();
  EXPECT_EQ(stored(), (std::vector<Item>{{"G01", "LUZ", "G"}}));
}

// The status line (the last row) says which keys work in the list and in the entry line, and why
// a type other than I or G or a blank description is refused.
TEST_F(LineItems, TheStatusLineSaysTheKeysAndWhyAnEntryIsRefused) {
  f.h.type("g01");
  f.snap();            // the entry line of the first item
  f.h.type("\r");      // a blank description
  f.snap();
  f.h.type("luz\r");
  f.h.type("x");       // not I or G
  f.snap();
  f.h.press(key::Left);
  f.h.type("g");
  run();
  ASSERT_EQ(f.snaps.size(), 3u);
  EXPECT_NE(f.snapRow(0, 24).find("tipo T: I ingreso, G gasto  [Enter] Sigue  [Esc] Vuelve"), std::string::npos)
      << f.snapRow(0, 24);
  EXPECT_EQ(rt::trimRight(f.snapRow(1, 24)), " Escriba la descripci\xa2n del rengl\xa2n.");
  EXPECT_EQ(rt::trimRight(f.snapRow(2, 24)), " El tipo T es I (ingreso) o G (gasto).");
  EXPECT_EQ(f.bells(), 2);
  // Back in the list, stored: its keys.
  EXPECT_EQ(rt::trimRight(f.h.rowText(24)), " [Ins] A\xa4" "adir  [Enter] Modificar  [\x18\x19] Mover  [Esc] Salir");
  EXPECT_EQ(f.h.attr(24, 1), rt::firstPairAttr(f.s.g.colpromt));
  EXPECT_EQ(stored(), (std::vector<Item>{{"G01", "LUZ", "G"}}));
}

TEST_F(LineItems, InsAddsAnItemAndEnterChangesOneRefusingAnotherItemsCode) {
  f.items({{"A01", "AGUA", "G"}, {"B01", "BANCO", "I"}});
  f.h.press(key::Ins);
  f.h.type("c01");
  f.h.type("luz\r");
  f.h.type("g");            // added; highlighted on row 8, the row below the remembered one
  f.snap();
  f.h.press(key::Enter);    // change it
  f.h.type("a01");          // another item's code: the bell, asked again
  f.h.type("d01");
  f.h.press({key::Enter, key::Enter});
  run();
  EXPECT_EQ(stored(), (std::vector<Item>{{"A01", "AGUA", "G"}, {"B01", "BANCO", "I"}, {"D01", "LUZ", "G"}}));
  EXPECT_EQ(f.bells(), 1);
  ASSERT_EQ(f.snaps.size(), 1u);
  EXPECT_NE(f.snaps[0].find(row("C01", "LUZ", "G")), std::string::npos);
  EXPECT_EQ(listRow(7), row("A01", "AGUA", "G"));
  EXPECT_EQ(listRow(8), row("D01", "LUZ", "G"));  // the changed item at the highlight
  EXPECT_TRUE(highlighted(8));
}

TEST_F(LineItems, ChangingAnItemKeepingItsCodeIsAccepted) {
  f.items({{"A01", "AGUA", "G"}, {"B01", "BANCO", "I"}});
  f.h.press({key::Down, key::Enter, key::Enter});  // B01 kept
  f.h.type("bancos\r");
  f.h.type("g");
  run();
  EXPECT_EQ(stored(), (std::vector<Item>{{"A01", "AGUA", "G"}, {"B01", "BANCOS", "G"}}));
  EXPECT_EQ(f.bells(), 0);
  EXPECT_EQ(listRow(8), row("B01", "BANCOS", "G"));
}

TEST_F(LineItems, AddingAnExistingCodeShowsItsWindowAndAsksTheCodeAgain) {
  f.items({{"A01", "AGUA", "G"}});
  f.h.press(key::Ins);
  f.h.type("a01");
  f.snap();                  // the window, waiting its 3 seconds
  f.h.keys().pushPause(5);   // they run out
  f.snap();                  // the code asked again, with the typed code
  f.h.press({key::Esc, key::Esc});  // Esc ends the addition, Esc leaves the screen
  cash::editLineItems(f.s);
  EXPECT_EQ(stored(), (std::vector<Item>{{"A01", "AGUA", "G"}}));
  EXPECT_EQ(f.bells(), 1);
  ASSERT_EQ(f.snaps.size(), 2u);
  EXPECT_NE(f.snaps[0].find("Este c\xa2" "digo ya existe"), std::string::npos);
  EXPECT_NE(f.snaps[0].find(" E r r o r "), std::string::npos);
  EXPECT_EQ(f.snaps[1].find("Este c\xa2" "digo ya existe"), std::string::npos);
  EXPECT_NE(f.snaps[1].find("A\xa4" "adiendo"), std::string::npos);
}

TEST_F(LineItems, EscInTheDescriptionReturnsToTheCodeWithTheTypedCode) {
  f.items({{"A01", "AGUA", "G"}});
  f.h.press(key::Ins);
  f.h.type("z01");
  f.h.press(key::Esc);  // back to the code, which keeps "Z01"
  f.h.press(key::Enter);
  f.h.type("zona\r");
  f.h.type("i");
  run();
  EXPECT_EQ(stored(), (std::vector<Item>{{"A01", "AGUA", "G"}, {"Z01", "ZONA", "I"}}));
}

TEST_F(LineItems, TwelveItemsShowTheFirstElevenAndDownScrollsTheTwelfthIn) {
  std::vector<Item> items;
  for (int k = 12; k >= 1; --k) {  // stored out of code order; listed in code order
    const std::string code = "C" + std::string(k < 10 ? "0" : "") + std::to_string(k);
    items.emplace_back(code, "RENGLON " + std::to_string(k), k % 2 ? "I" : "G");
  }
  f.items(items);
  f.snap();
  for (int k = 0; k < 11; ++k) f.h.press(key::Down);
  f.snap();
  f.h.press(key::Down);  // at the last: the bell
  run();
  ASSERT_EQ(f.snaps.size(), 2u);
  EXPECT_NE(f.snaps[0].find(row("C01", "RENGLON 1", "I")), std::string::npos);
  EXPECT_NE(f.snaps[0].find(row("C11", "RENGLON 11", "I")), std::string::npos);
  EXPECT_EQ(f.snaps[0].find("C12"), std::string::npos);
  EXPECT_EQ(listRow(7), row("C02", "RENGLON 2", "G"));
  EXPECT_EQ(listRow(17), row("C12", "RENGLON 12", "G"));
  EXPECT_TRUE(highlighted(17));
  EXPECT_EQ(f.bells(), 1);
}

TEST_F(LineItems, UpAtTheFirstItemRingsTheBellAndScrollsBackFromTheTop) {
  std::vector<Item> items;
  for (int k = 1; k <= 12; ++k)
    items.emplace_back("C" + std::string(k < 10 ? "0" : "") + std::to_string(k), "R", "I");
  f.items(items);
  f.h.press(key::Up);  // the bell
  for (int k = 0; k < 11; ++k) f.h.press(key::Down);
  for (int k = 0; k < 11; ++k) f.h.press(key::Up);
  run();
  EXPECT_EQ(f.bells(), 1);
  EXPECT_EQ(listRow(7).substr(0, 3), "C01");
  EXPECT_EQ(listRow(8).substr(0, 3), "C02");
  EXPECT_TRUE(highlighted(7));
}

struct Placement {
  int items;      // items before the addition
  int downs;      // Down keys before Ins
  int newRow;     // the row of the highlight afterwards
  bool onNew;     // the new item is the highlighted one
};

TEST_F(LineItems, AnAdditionIsHighlightedBelowOnlyWhileTheTableHoldsFewerThanElevenItems) {
  for (const Placement& c : {Placement{9, 2, 10, true}, Placement{10, 2, 9, false}, Placement{12, 10, 17, false}}) {
    Fixture g;
    std::vector<Item> items;
    for (int k = 1; k <= c.items; ++k) items.emplace_back("B" + std::string(k < 10 ? "0" : "") + std::to_string(k), "R", "I");
    g.items(items);
    for (int k = 0; k < c.downs; ++k) g.h.press(key::Down);
    g.h.press(key::Ins);
    g.h.type("a00");  // first in code order
    g.h.type("nuevo\r");
    g.h.type("g");
    ASSERT_TRUE(g.runUntilWait([&] { cash::editLineItems(g.s); }));
    const std::string shown = g.shown(c.newRow, 33, 22);
    EXPECT_EQ(shown.substr(0, 3), c.onNew ? "A00" : "B" + std::string(c.downs + 1 < 10 ? "0" : "") + std::to_string(c.downs + 1))
        << c.items << " items";
    EXPECT_EQ(g.h.shownAttr(c.newRow, 33), rt::firstPairAttr(g.s.g.colpromt)) << c.items << " items";
  }
}

TEST_F(LineItems, AnAddedOrChangedItemIsCommittedAndUnlockedRightAfterItsWrite) {
  f.items({{"A01", "AGUA", "G"}});
  auto other = rt::testing::Harness::sharing(f.h);
  std::vector<std::string> seen;
  f.onSnap = [&] {
    rt::WorkArea a(other->terminal().names());
    ASSERT_TRUE(a.open("TAB_RENG", rt::OpenMode::Shared));
    a.goTo(2);
    seen.push_back(a.field("CODIGO").asText() + (a.lock() ? " free" : " locked"));
    a.unlock();
  };
  f.h.press(key::Ins);
  f.h.type("b01");
  f.h.type("banco\r");
  f.h.type("i");
  f.h.press(key::Ins);
  f.snap();             // in the next addition's code field
  f.h.press(key::Esc);
  f.h.press(key::Enter);
  f.h.type("c01");
  f.h.press({key::Enter, key::Enter});
  f.h.press(key::Ins);
  f.snap();
  run();
  EXPECT_EQ(seen, (std::vector<std::string>{"B01 free", "C01 free"}));
}

}  // namespace

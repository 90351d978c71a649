// "Actualizar INGRESOS y GASTOS" driven by scripted keys: the empty day, a seller's income and
// expense with the totals and the balance, sellers "1" and "10" on one day, a negative balance,
// amount 0 refused, an unknown code, the pick list, the manager's seller and date, the new row
// abandoned, editing under the record lock, and every movement committed and unlocked at once.
#include "cash/movements.h"

#include <gtest/gtest.h>

#include "cashfixture.h"
#include "runtime/screen/colour.h"

namespace {

using cashtest::Fixture;
using cashtest::text;
namespace key = rt::key;

const rt::Date kToday = rt::Date::fromYmd(2026, 1, 2);

// (date, seller, code, description, income, expense) of a stored movement.
using Move = std::tuple<std::string, std::string, std::string, std::string, double, double>;

class Movements : public ::testing::Test {
 protected:
  Movements() {
    f.items({{"VEN", "VENTA EXTRA", "I"}, {"PAG", "PAGO LUZ", "G"}, {"COM", "COMIDA", "G"}});
  }

  std::vector<Move> stored() {
    std::vector<Move> out;
    for (const auto& r : f.records("INGR_GAS"))
      out.emplace_back(r.at("FECHA").asDate().dmy(), text(r, "VENDEDOR"), text(r, "CODIGO"), text(r, "DESCRIPCIO"),
                       r.at("MONTO_INGR").asNumber(), r.at("MONTO_GAST").asNumber());
    return out;
  }
  void run() { ASSERT_TRUE(f.runUntilWait([&] { cash::editCashMovements(f.s); })); }

  // A list row as the user saw it: code, description, income and expense (columns 12 to 56).
  std::string listRow(int row) { return rt::trimRight(f.shown(row, 12, 45)); }
  static std::string row(const std::string& code, const std::string& desc, const std::string& income,
                         const std::string& expense) {
    return rt::trimRight(code + "   " + rt::padRight(desc, 15) + " " + rt::padLeft(income, 11) + " " +
                         rt::padLeft(expense, 11));
  }
  // Income total, expense total and balance as shown on rows 19 and 20.
  std::vector<std::string> totals() {
    return {rt::trim(f.shown(19, 34, 10)), rt::trim(f.shown(19, 46, 10)), rt::trim(f.shown(20, 46, 10))};
  }

  Fixture f;
};

TEST_F(Movements, ADayWithoutMovementsStartsInTheEntryAndEscLeavesWithNothingWritten) {
  f.snap();
  f.h.press(key::Esc);
  cash::editCashMovements(f.s);
  EXPECT_TRUE(stored().empty());
  ASSERT_EQ(f.snaps.size(), 1u);
  EXPECT_NE(f.snaps[0].find(" Actualizar INGRESOS y GASTOS "), std::string::npos);
  EXPECT_NE(f.snaps[0].find("N\xa3mero vendedor(a) : 1  "), std::string::npos);
  EXPECT_NE(f.snaps[0].find("Fecha de hoy :  02/01/2026"), std::string::npos);
  EXPECT_NE(f.snaps[0].find(" Cod \xb3  Descripci\xa2n  \xb3  Ingreso  \xb3   Gasto   "), std::string::npos);
  EXPECT_NE(f.snaps[0].find("  Saldo :              "), std::string::npos);
  EXPECT_FALSE(f.s.t.areas().area(1).isOpen());
  EXPECT_FALSE(f.s.t.areas().area(2).isOpen());
}

TEST_F(Movements, ASellerRecordsAnIncomeAndAnExpenseAndSeesTheTotalsAndTheBalance) {
  f.h.type("ven");       // the code fills its field
  f.h.type("\r150\r");   // description kept, the income amount
  f.h.press(key::Down);  // a new row below
  f.h.type("pag");
  f.h.type("\r40\r");
  run();
  EXPECT_EQ(stored(), (std::vector<Move>{{"02/01/2026", "1", "VEN", "VENTA EXTRA", 150, 0},
                                         {"02/01/2026", "1", "PAG", "PAGO LUZ", 0, 40}}));
  EXPECT_EQ(listRow(7), row("VEN", "VENTA EXTRA", "150.00", ""));
  EXPECT_EQ(listRow(8), row("PAG", "PAGO LUZ", "", "40.00"));
  EXPECT_EQ(totals(), (std::vector<std::string>{"150.00", "40.00", "110.00"}));
  EXPECT_EQ(f.h.shownAttr(8, 12), rt::firstPairAttr(f.s.g.colpromt));  // the new movement highlighted
  EXPECT_EQ(f.h.shownAttr(19, 34), rt::firstPairAttr(f.s.g.colget));
  EXPECT_EQ(f.h.shownAttr(20, 46), rt::firstPairAttr(f.s.g.colvauxi));
  EXPECT_EQ(f.records("INGR_GAS")[0].at("HORA").asText(), "09:00:00AM");
}

struct SellerCase {
  std::string seller;
  std::vector<std::string> rows;
  std::vector<std::string> totals;
};

TEST_F(Movements, SellersOneAndTenOfOneDayEachSeeOnlyTheirOwnMovementsAndTotals) {
  f.movement(kToday, "10", "VEN", "VENTA EXTRA", 500, 0);
  f.movement(kToday, "1", "VEN", "VENTA EXTRA", 100, 0);
  f.movement(kToday.plusDays(-1), "1", "VEN", "VENTA EXTRA", 7, 0);
  f.movement(kToday, "10", "COM", "COMIDA", 0, 20);
  f.movement(kToday, "1", "PAG", "PAGO LUZ", 0, 30);
  f.movement(kToday, "11", "PAG", "PAGO LUZ", 0, 1);
  for (const SellerCase& c : {SellerCase{"1", {row("VEN", "VENTA EXTRA", "100.00", ""), row("PAG", "PAGO LUZ", "", "30.00")},
                                         {"100.00", "30.00", "70.00"}},
                              SellerCase{"10", {row("VEN", "VENTA EXTRA", "500.00", ""), row("COM", "COMIDA", "", "20.00")},
                                         {"500.00", "20.00", "480.00"}}}) {
    f.s.g.nven = c.seller;
    f.h.press(key::Down);  // to the second; Down again would open a new row
    run();
    EXPECT_EQ(listRow(7), c.rows[0]) << c.seller;
    EXPECT_EQ(listRow(8), c.rows[1]) << c.seller;
    EXPECT_EQ(listRow(9), "") << c.seller;
    EXPECT_EQ(totals(), c.totals) << c.seller;
    EXPECT_EQ(f.h.shownAttr(8, 12), rt::firstPairAttr(f.s.g.colpromt));
  }
}

TEST_F(Movements, ANegativeBalanceShowsItsSign) {
  f.movement(kToday, "1", "PAG", "PAGO LUZ", 0, 80);
  f.movement(kToday, "1", "VEN", "VENTA EXTRA", 30, 0);
  run();
  EXPECT_EQ(totals(), (std::vector<std::string>{"30.00", "80.00", "-50.00"}));
}

TEST_F(Movements, AnAmountOfZeroIsAskedAgainAndAFormLeftWithoutAnAmountStoresNothing) {
  f.h.type("ven");
  f.h.press(key::Up);     // out of the description with no amount: nothing stored, the code again
  f.snap();
  f.h.type("\r");         // the code kept
  f.h.type("\r0\r");      // 0: the amount asked again
  f.snap();
  f.h.type("5\r");
  run();
  EXPECT_EQ(stored(), (std::vector<Move>{{"02/01/2026", "1", "VEN", "VENTA EXTRA", 5, 0}}));
  ASSERT_EQ(f.snaps.size(), 2u);
}

TEST_F(Movements, AMovementCarriesOnlyTheAmountOfItsOwnType) {
  f.h.type("ven");
  f.h.type("\r25");
  f.h.press(key::Up);    // back to the description with 25 as income
  f.h.press(key::Esc);   // the form abandoned: the code again
  f.h.type("pag");       // an expense item on the same row
  f.h.type("\r10\r");
  run();
  EXPECT_EQ(stored(), (std::vector<Move>{{"02/01/2026", "1", "PAG", "PAGO LUZ", 0, 10}}));
  EXPECT_EQ(totals(), (std::vector<std::string>{"0.00", "10.00", "-10.00"}));
}

TEST_F(Movements, AnUnknownCodeRingsTheBellAndIsAskedAgain) {
  f.h.type("zzz");
  f.snap();
  f.h.press(key::Esc);
  cash::editCashMovements(f.s);
  EXPECT_TRUE(stored().empty());
  EXPECT_EQ(f.bells(), 1);
}

// The status line says the keys of the code field, of the amount and of the list, and why Enter on
// a blank code or an unknown code did nothing.
TEST_F(Movements, TheStatusLineSaysTheKeysAndWhyACodeDidNothing) {
  f.snap();             // the code field of the first movement
  f.h.type("zzz");      // no such line item
  f.snap();
  f.h.type("ven\r");     // the amount field
  f.snap();
  f.h.type("5\r");  // stored: the list
  run();
  ASSERT_EQ(f.snaps.size(), 3u);
  EXPECT_NE(f.snapRow(2, 24).find("Descripci\xa2n y monto  [Enter] Sigue"), std::string::npos) << f.snapRow(2, 24);
  EXPECT_NE(f.snapRow(0, 24).find("([Enter] vac\xa1o: la lista de renglones)  [Esc] Vuelve"), std::string::npos)
      << f.snapRow(0, 24);
  EXPECT_NE(f.snapRow(1, 24).find("No hay rengl\xa2n de c\xa2" "digo ZZZ"), std::string::npos) << f.snapRow(1, 24);
  EXPECT_NE(f.h.rowText(24).find("[Enter] Modifica  [Esc] Sale"), std::string::npos) << f.h.rowText(24);
}

TEST(MovementsWithoutItems, EnterOnABlankCodeSaysThereAreNoLineItems) {
  Fixture f;
  f.h.press(key::Enter);  // a blank code, and no line item at all
  f.snap();
  f.h.press(key::Esc);
  cash::editCashMovements(f.s);
  ASSERT_EQ(f.snaps.size(), 1u);
  EXPECT_EQ(rt::trimRight(f.snapRow(0, 24)), " No hay renglones: se agregan en CUADRE DE CAJA, Renglones.");
  EXPECT_EQ(f.bells(), 1);
}

TEST_F(Movements, ABlankCodeOpensThePickListWhichHandsBackItsCode) {
  f.h.press(key::Enter);  // a blank code: the pick list, from the first item in code order
  f.snap();
  f.h.press({key::Down, key::Enter});  // PAG; its Enter confirms the code at once
  f.snap();
  f.h.type("\r12\r");
  run();
  ASSERT_EQ(f.snaps.size(), 2u);
  EXPECT_NE(f.snaps[0].find("Renglones"), std::string::npos);
  EXPECT_NE(f.snaps[0].find("COM " + rt::padRight("COMIDA", 15) + "  G"), std::string::npos);
  EXPECT_EQ(f.snaps[1].find("Renglones"), std::string::npos);
  EXPECT_EQ(stored(), (std::vector<Move>{{"02/01/2026", "1", "PAG", "PAGO LUZ", 0, 12}}));
}

TEST_F(Movements, TheManagerChoosesTheSellerAndTheDate) {
  f.s.g.tipo_user = "GERENTE";
  f.movement(kToday.plusDays(-1), "10", "VEN", "VENTA EXTRA", 9, 0);
  f.movement(kToday.plusDays(-1), "1", "VEN", "VENTA EXTRA", 3, 0);
  f.snap();  // the seller and the date say their keys
  f.h.type("10\r");
  f.h.type("01012026");
  f.h.press(key::Down);   // a new row for seller 10 on that date
  f.h.type("com");
  f.h.type("\r4\r");
  run();
  EXPECT_EQ(listRow(7), row("VEN", "VENTA EXTRA", "9.00", ""));
  EXPECT_EQ(listRow(8), row("COM", "COMIDA", "", "4.00"));
  EXPECT_EQ(totals(), (std::vector<std::string>{"9.00", "4.00", "5.00"}));
  EXPECT_EQ(std::get<1>(stored().back()), "10");
  EXPECT_EQ(std::get<0>(stored().back()), "01/01/2026");
  EXPECT_EQ(rt::trimRight(f.s.g.nomb_ven), "10");
  ASSERT_EQ(f.snaps.size(), 1u);
  EXPECT_NE(f.snaps[0].find(" N\xa3mero de vendedor(a) y fecha  [\x18\x19] Campo  [Enter] Sigue a sus movimientos"),
            std::string::npos);
}

TEST_F(Movements, EscInTheNewRowClearsItAndHighlightsTheLastMovementAgain) {
  f.movement(kToday, "1", "VEN", "VENTA EXTRA", 100, 0);
  f.h.press(key::Down);
  f.h.type("p");
  f.h.press(key::Esc);
  f.h.press(key::Up);  // the first of the day: nothing changes
  run();
  EXPECT_EQ(listRow(7), row("VEN", "VENTA EXTRA", "100.00", ""));
  EXPECT_EQ(listRow(8), "");
  EXPECT_EQ(f.h.shownAttr(7, 12), rt::firstPairAttr(f.s.g.colpromt));
  EXPECT_EQ(stored().size(), 1u);
}

TEST_F(Movements, EditingHoldsTheRecordLockAndCommitsAndUnlocksAfterTheForm) {
  f.movement(kToday, "1", "VEN", "VENTA EXTRA", 100, 0);
  auto other = rt::testing::Harness::sharing(f.h);
  std::vector<std::string> seen;
  f.onSnap = [&] {
    rt::WorkArea a(other->terminal().names());
    ASSERT_TRUE(a.open("INGR_GAS", rt::OpenMode::Shared));
    for (uint32_t r = 1; r <= a.recCount(); ++r) {
      a.goTo(r);
      seen.push_back(rt::trimRight(a.field("DESCRIPCIO").asText()) + " " +
                     rt::trim(rt::forms::transform(a.field("MONTO_INGR"), "9999.99")) + " " +
                     rt::trim(rt::forms::transform(a.field("MONTO_GAST"), "9999.99")) + (a.lock() ? " free" : " locked"));
      a.unlock();
    }
  };
  f.h.press(key::Enter);  // edit
  f.snap();
  f.h.type("venta caja 1\r120\r");
  f.h.press(key::Down);   // a new row: a form waits
  f.snap();
  f.h.type("pag\r7\r");
  f.h.press(key::Down);
  f.snap();
  run();
  EXPECT_EQ(seen, (std::vector<std::string>{"VENTA EXTRA 100.00 0.00 locked", "VENTA CAJA 1 120.00 0.00 free",
                                            "VENTA CAJA 1 120.00 0.00 free", "PAGO LUZ 0.00 7.00 free"}));
  EXPECT_EQ(totals(), (std::vector<std::string>{"120.00", "7.00", "113.00"}));
}

TEST_F(Movements, TwelveMovementsScrollAndDownPastTheLastOpensANewRowAtTheBottom) {
  for (int k = 1; k <= 12; ++k) f.movement(kToday, "1", "VEN", "VENTA EXTRA", k, 0);
  for (int k = 0; k < 11; ++k) f.h.press(key::Down);
  f.snap();
  f.h.press(key::Down);  // past the last: the list scrolls up and the new row is row 17
  f.h.press(key::Esc);   // the row cleared, the last movement highlighted one row up
  run();
  ASSERT_EQ(f.snaps.size(), 1u);
  EXPECT_NE(f.snaps[0].find(row("VEN", "VENTA EXTRA", "12.00", "")), std::string::npos);
  EXPECT_EQ(f.snaps[0].find(row("VEN", "VENTA EXTRA", "1.00", "")), std::string::npos);
  EXPECT_EQ(listRow(7), row("VEN", "VENTA EXTRA", "3.00", ""));
  EXPECT_EQ(listRow(16), row("VEN", "VENTA EXTRA", "12.00", ""));
  EXPECT_EQ(listRow(17), "");
  EXPECT_EQ(f.h.shownAttr(16, 12), rt::firstPairAttr(f.s.g.colpromt));
  EXPECT_EQ(totals(), (std::vector<std::string>{"78.00", "0.00", "78.00"}));
}

TEST(MovementsPrinter, F2ChecksThePrinterAndPrintsNothing) {
  rt::testing::HarnessOptions o;
  o.printerReady = false;
  Fixture f(o);
  f.items({{"VEN", "VENTA EXTRA", "I"}});
  f.movement(kToday, "1", "VEN", "VENTA EXTRA", 5, 0);
  f.h.press(rt::key::F2);
  f.snap();
  f.h.press(rt::key::Esc);  // abandon
  ASSERT_TRUE(f.runUntilWait([&] { cash::editCashMovements(f.s); }));
  ASSERT_EQ(f.snaps.size(), 1u);
  EXPECT_NE(f.snaps[0].find("La Impresora esta desactivada"), std::string::npos);
  EXPECT_EQ(f.h.printed(), "");
  EXPECT_EQ(f.h.rowText(7).substr(12, 3), "VEN");
}

TEST_F(Movements, ThePositionBarMarksTheCurrentMovementInTheWholeTable) {
  f.movement(kToday.plusDays(-1), "1", "VEN", "VENTA EXTRA", 1, 0);
  f.movement(kToday, "1", "VEN", "VENTA EXTRA", 2, 0);
  run();
  EXPECT_EQ(f.shown(17, 57, 1), "\xdb");  // the last of two records
  for (int r = 7; r <= 16; ++r) EXPECT_EQ(f.shown(r, 57, 1), "\xb0") << r;
  EXPECT_EQ(f.shown(6, 57, 1), "\x1e");
  EXPECT_EQ(f.shown(18, 57, 1), "\x1f");
}

}  // namespace

// The real program under tmux: on the demo agency made by quimbara-setup, with two cash line
// items, the seller at terminal 1 opens "Movimiento" from the main menu, records an income and an
// expense and sees the totals and the balance; the table then holds both movements.
#include <gtest/gtest.h>

#include "runtime/value/text.h"
#include "runtime/workarea/workarea.h"
#include "tests/install/process.h"
#include "tests/support/tempdir.h"
#include "tests/support/tmux.h"

namespace {

using install::testsupport::ProcessResult;
using qbtest::dump;
using qbtest::Tmux;

TEST(EndToEndCash, ASellerRecordsAnIncomeAndAnExpenseAndSeesTheBalance) {
  QB_END_TO_END(run);
  const std::string& program = run.program;
  const std::string& data = run.data;
  rt::fs::Names names(data);
  {
    // The line items, put in before start-up builds their index files.
    rt::WorkArea items(names);
    ASSERT_TRUE(items.open("TAB_RENG", rt::OpenMode::Exclusive));
    for (const auto& [code, desc, type] : {std::tuple{"VEN", "VENTA EXTRA", "I"}, std::tuple{"PAG", "PAGO LUZ", "G"}}) {
      ASSERT_TRUE(items.append());
      items.setField("CODIGO", rt::Value::text(code));
      items.setField("DESCRIPCIO", rt::Value::text(desc));
      items.setField("TIPO_MOVIM", rt::Value::text(type));
    }
    items.close();
  }

  Tmux t = run.server("cash");
  const ProcessResult started = t.start(data, program);
  ASSERT_EQ(started.exitCode, 0) << started.err;

  // The sales drop-down opens on "Vender Lotería"; Up wraps to its last item the seller may use.
  ASSERT_TRUE(t.waitFor("Movimiento")) << dump(t.screen());
  t.keys({"Up", "Enter"});
  ASSERT_TRUE(t.waitFor("Actualizar INGRESOS y GASTOS")) << dump(t.screen());
  ASSERT_TRUE(t.waitForCursorColumn(12)) << dump(t.screen());

  t.keys({"V", "E", "N", "Enter", "1", "5", "0", "Enter"});
  ASSERT_TRUE(t.waitFor("VEN   VENTA EXTRA          150.00")) << dump(t.screen());
  t.keys({"Down", "P", "A", "G", "Enter", "4", "0", "Enter"});
  ASSERT_TRUE(t.waitFor("PAG   PAGO LUZ                          40.00")) << dump(t.screen());
  ASSERT_TRUE(t.waitFor("Total :     150.00       40.00")) << dump(t.screen());
  ASSERT_TRUE(t.waitFor("Saldo :       110.00")) << dump(t.screen());

  t.keys({"Escape"});
  ASSERT_TRUE(t.waitFor("Re-imprimir ticket")) << dump(t.screen());
  t.keys({"Left"});
  ASSERT_TRUE(t.waitFor("Del Programa")) << dump(t.screen());
  t.keys({"Enter"});
  ASSERT_TRUE(t.waitForEnd()) << dump(t.screen());

  rt::WorkArea moves(names);
  ASSERT_TRUE(moves.open("INGR_GAS", rt::OpenMode::Shared));
  std::vector<std::string> stored;
  for (moves.goTop(); !moves.eof(); moves.skip())
    stored.push_back(rt::trimRight(moves.field("VENDEDOR").asText()) + "|" + moves.field("CODIGO").asText() + "|" +
                     std::to_string(moves.field("MONTO_INGR").asNumber()) + "|" +
                     std::to_string(moves.field("MONTO_GAST").asNumber()));
  EXPECT_EQ(stored, (std::vector<std::string>{"1|VEN|150.000000|0.000000", "1|PAG|0.000000|40.000000"}));
}

}  // namespace

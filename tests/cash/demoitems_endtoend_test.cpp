// The real program under tmux on the demo agency as installed: the seller enters an income and an
// expense from the demo's two line items, led by the status line; "Ayuda - Help" shows the help
// lines; the manager's "Renglones" says which keys work and why a type is refused.
#include <gtest/gtest.h>

#include "runtime/value/number.h"
#include "runtime/value/text.h"
#include "runtime/workarea/workarea.h"
#include "tests/support/tmux.h"

namespace {

using qbtest::dump;
using qbtest::Tmux;

TEST(EndToEndCash, TheDemoLineItemsTakeAnIncomeAndAnExpense) {
  QB_END_TO_END(run);
  Tmux t = run.server("demoitems");
  ASSERT_EQ(t.start(run.data, run.program).exitCode, 0);
  ASSERT_TRUE(t.waitFor("Movimiento")) << dump(t.screen());
  t.keys({"Up", "Enter"});
  ASSERT_TRUE(t.waitFor("Actualizar INGRESOS y GASTOS")) << dump(t.screen());
  ASSERT_TRUE(t.waitFor("[Enter] vac\u00edo: la lista de renglones")) << dump(t.screen());

  // Enter on the empty code: the pick list of the demo's two items.
  t.keys({"Enter"});
  ASSERT_TRUE(t.waitFor("FON FONDO DE CAJA    I")) << dump(t.screen());
  EXPECT_TRUE(t.showing("GAS GASTOS VARIOS    G")) << dump(t.screen());
  EXPECT_TRUE(t.showing("[Enter] Elige el rengl\u00f3n")) << dump(t.screen());
  t.keys({"Enter"});  // FON, its Enter takes the code
  ASSERT_TRUE(t.waitFor("FONDO DE CAJA")) << dump(t.screen());
  t.keys({"Enter", "1", "0", "0", "Enter"});
  ASSERT_TRUE(t.waitFor("FON   FONDO DE CAJA        100.00")) << dump(t.screen());
  ASSERT_TRUE(t.waitFor("[Enter] Modifica  [Esc] Sale")) << dump(t.screen());

  // Down past the last: a new row; the list again, the second item.
  t.keys({"Down", "Enter"});
  ASSERT_TRUE(t.waitFor("GAS GASTOS VARIOS    G")) << dump(t.screen());
  t.keys({"Down", "Enter"});
  t.keys({"Enter", "3", "0", "Enter"});
  ASSERT_TRUE(t.waitFor("GAS   GASTOS VARIOS                     30.00")) << dump(t.screen());
  ASSERT_TRUE(t.waitFor("Saldo :        70.00")) << dump(t.screen());
  t.keys({"Escape"});
  ASSERT_TRUE(t.waitFor("Re-imprimir ticket")) << dump(t.screen());

  // "Ayuda - Help", the last item of "Salir": the help lines.
  t.keys({"Left"});
  ASSERT_TRUE(t.waitFor("Ayuda - Help")) << dump(t.screen());
  t.keys({"Down", "Enter"});
  ASSERT_TRUE(t.waitFor("Ver Datos")) << dump(t.screen());
  ASSERT_TRUE(t.waitFor("VENDER LOTERIA")) << dump(t.screen());
  EXPECT_TRUE(t.showing("F2 graba e imprime")) << dump(t.screen());
  t.keys({"Escape"});
  ASSERT_TRUE(t.waitGone("Ver Datos")) << dump(t.screen());
  t.keys({"Up", "Enter"});  // the same drop-down again: "Del Programa"
  ASSERT_TRUE(t.waitForEnd()) << dump(t.screen());

  const rt::fs::Names names(run.data);
  rt::WorkArea moves(names);
  ASSERT_TRUE(moves.open("INGR_GAS", rt::OpenMode::Shared));
  std::vector<std::string> stored;
  for (moves.goTop(); !moves.eof(); moves.skip())
    stored.push_back(moves.field("CODIGO").asText() + "|" + rt::trim(rt::numberText(moves.field("MONTO_INGR").asNumber(), 8, 2)) +
                     "|" + rt::trim(rt::numberText(moves.field("MONTO_GAST").asNumber(), 8, 2)));
  EXPECT_EQ(stored, (std::vector<std::string>{"FON|100.00|0.00", "GAS|0.00|30.00"}));
}

TEST(EndToEndCash, TheLineItemsSayTheirKeysAndWhyATypeIsRefused) {
  QB_END_TO_END(run);
  Tmux t = run.server("renglones");
  ASSERT_EQ(t.start(run.data, run.program, {"USUARIO=GERENTE"}).exitCode, 0);
  ASSERT_TRUE(t.waitFor("Definir parametros")) << dump(t.screen());
  t.keys({"Right"});
  ASSERT_TRUE(t.waitFor("Renglones")) << dump(t.screen());
  for (int k = 0; k < 4; ++k) t.keys({"Down"});  // Vender, Re-imprimir, Calcular, Pagar, Eliminar
  t.keys({"Down", "Enter"});
  ASSERT_TRUE(t.waitFor("Tabla de Renglones")) << dump(t.screen());
  ASSERT_TRUE(t.waitFor("[Ins] A\u00f1adir  [Enter] Modificar")) << dump(t.screen());
  t.keys({"IC", "L", "U", "Z", "P", "A", "G", "O", " ", "L", "U", "Z", "Enter", "x"});
  ASSERT_TRUE(t.waitFor("El tipo T es I (ingreso) o G (gasto).")) << dump(t.screen());
  t.keys({"Left", "g"});
  ASSERT_TRUE(t.waitFor("LUZ PAGO LUZ         G")) << dump(t.screen());
  ASSERT_TRUE(t.waitFor("[Ins] A\u00f1adir  [Enter] Modificar")) << dump(t.screen());
  t.keys({"Escape"});
  ASSERT_TRUE(t.waitGone("Tabla de Renglones")) << dump(t.screen());
  ASSERT_NO_FATAL_FAILURE(qbtest::leaveProgram(t, 2));  // the manager's bar: Ventas, Loteria, Salir
}

}  // namespace

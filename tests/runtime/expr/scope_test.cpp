// Names reach fields first, then variables; bound names are read by slot, others by name.
#include <gtest/gtest.h>

#include "fake_scopes.h"
#include "runtime/value/error.h"

namespace rt::expr {
namespace {

using testing::FakeRecord;
using testing::FakeVariables;

// A LayeredScope over a record and a variable set gives the record's value for a name found in
// both. A name found only in the variables still resolves, and names match whatever their case.
TEST(Scope, FieldsComeBeforeVariables) {
  FakeRecord r;
  FakeVariables v;
  r.set("NOMBRE", Value::text("field"));
  v.set("NOMBRE", Value::text("variable")).set("XMONTO", Value::number(3));
  LayeredScope scope(r, v);
  EXPECT_EQ(testing::run("NOMBRE", scope).asText(), "field");
  EXPECT_EQ(testing::run("XMONTO+1", scope).asNumber(), 4);
  EXPECT_EQ(testing::run("nombre", scope).asText(), "field");
}

// Compiling against the record binds LOTERIA and NUMERO to slots, so the ten evaluations add no
// name lookups. Each evaluation reads both slots once, 10 × 2 = 20 reads. With NUMERO = 4, NTOS
// pads to "004", giving "LTA004".
TEST(Scope, BoundNamesAreReadBySlotWithoutLookups) {
  FakeRecord r;
  r.set("LOTERIA", Value::text("LTA")).set("NUMERO", Value::number(7));
  Expression e = Expression::compile("LOTERIA+NTOS(NUMERO,3)", Functions::standard(), r);
  int lookupsAfterCompile = r.nameLookups;
  for (int i = 0; i < 10; ++i) {
    r.set("NUMERO", Value::number(i));
    EXPECT_EQ(e.eval(r).asText(), "LTA00" + std::to_string(i));
  }
  EXPECT_EQ(r.nameLookups, lookupsAfterCompile);
  EXPECT_EQ(r.slotReads, 20);
}

// A name held only in the variables is not bound, so the compiled expression has no fixed type.
// Each eval looks N up again: a change of type is seen, and an erased name fails only at
// evaluation.
TEST(Scope, VariablesAreLookedUpAtEveryEvaluation) {
  FakeVariables v;
  v.set("N", Value::number(1));
  Expression e = Expression::compile("N", Functions::standard(), v);
  EXPECT_EQ(e.type(), std::nullopt);
  v.set("N", Value::text("now a text"));
  EXPECT_EQ(e.eval(v).asText(), "now a text");
  v.erase("N");
  try {
    e.eval(v);
    FAIL();
  } catch (const Error& err) {
    EXPECT_EQ(err.description(), "Nombre desconocido");
  }
}

TEST(Scope, LayeredSlotsReachTheRightScope) {
  // both layers hand out slot 0
  FakeRecord first, second;
  first.set("A", Value::text("a"));
  second.set("B", Value::text("b"));
  LayeredScope scope(first, second);
  // A comes from the first layer and B from the second, though both use slot 0, so each bound slot
  // must remember its layer.
  Expression e = Expression::compile("A+B+A", Functions::standard(), scope);
  EXPECT_EQ(e.eval(scope).asText(), "aba");
  std::string out;
  e.appendText(scope, out);
  EXPECT_EQ(out, "aba");
  EXPECT_THROW(testing::run("C", scope), Error);
}

// appendText takes only text results, so the numeric N throws instead of being converted.
TEST(Scope, AppendTextRefusesANonText) {
  FakeVariables v;
  v.set("N", Value::number(1));
  Expression e = Expression::compile("N", Functions::standard(), v);
  std::string out;
  EXPECT_THROW(e.appendText(v, out), Error);
}

}  // namespace
}  // namespace rt::expr

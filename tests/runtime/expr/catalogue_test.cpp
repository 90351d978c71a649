// Every key text of the index catalogue, the pick-list columns and the record conditions of the
// program compile and give the right value on a sample record.
#include <gtest/gtest.h>

#include "fake_scopes.h"

namespace rt::expr {
namespace {

using testing::FakeRecord;

// Every field the catalogue keys read. Texts keep their stored padding (NOMBRE with trailing
// blanks, SIGNO a single blank), because keys join the bytes as stored. FECHA_DEVO holds the empty
// date.
FakeRecord sampleRecord() {
  FakeRecord r;
  r.set("LOTERIA", Value::text("LTA"))
      .set("HORA_CIERR", Value::text("01:30P"))
      .set("TIPO", Value::text("3"))
      .set("SERIAL", Value::number(123))
      .set("FECHA", Value::date(Date::fromYmd(2024, 3, 5)))
      .set("VENDEDOR", Value::text("07"))
      .set("NO_LISTA", Value::text("2"))
      .set("LUGAR", Value::number(2))
      .set("NUMERO", Value::number(507))
      .set("SIGNO", Value::text(" "))
      .set("FECHA_PAGO", Value::date(Date::fromYmd(2024, 1, 2)))
      .set("FECHA_ELIM", Value::date(Date::fromYmd(2023, 12, 15)))
      .set("FECHA_DEVO", Value::date(Date()))
      .set("FECHA_PROC", Value::date(Date::fromYmd(2026, 12, 13)))
      .set("NOMBRE", Value::text("GERENTE   "))
      .set("CODIGO", Value::text("C01"))
      .set("DESCRIPCIO", Value::text("LUZ"))
      .set("FTON", Value::text("20240305"))
      .set("NO_TICKET", Value::number(42))
      .set("GRUPO", Value::text("G1"))
      .set("PRIORIDAD", Value::number(4))
      .set("TELEFONO", Value::text("0212-5550000"));
  return r;
}

// A key expression and the exact bytes it must build.
struct KeyCase { const char* key; const char* bytes; };

TEST(Catalogue, EveryJoinedKeyGivesItsBytes) {
  // Worked example: NTOS(507,3) gives "507", SUBS of it at 2 for 2 gives "07" and at 1 for 1 gives
  // "5". With STR(2,1) = "2" in front, that makes "2075LTA". The empty FECHA_DEVO turns into eight
  // blanks through DTON.
  const KeyCase cases[] = {
      {"IHORA(HORA_CIERR)+LOTERIA", "P01:30LTA"},
      {"LOTERIA+TIPO", "LTA3"},
      {"DTON(FECHA)+VENDEDOR+LOTERIA", "2024030507LTA"},
      {"DTOC(FECHA)+NO_LISTA+LOTERIA", "05/03/20242LTA"},
      {"DTOC(FECHA)+LOTERIA+STR(LUGAR,1)", "05/03/2024LTA2"},
      {"STR(LUGAR,1)+SUBS(NTOS(NUMERO,3),2,  2)+SUBS(NTOS(NUMERO,3),1,1)+LOTERIA", "2075LTA"},
      {"STR(LUGAR,1)+NTOS(NUMERO,3)+LOTERIA", "2507LTA"},
      {"DTOC(FECHA)+NO_LISTA+NTOS(SERIAL,8)+LOTERIA+TIPO+SIGNO", "05/03/2024200000123LTA3 "},
      {"DTOC(FECHA)+LOTERIA+TIPO+SIGNO", "05/03/2024LTA3 "},
      {"DTOC(FECHA_PAGO)+NTOS(SERIAL,8)", "02/01/202400000123"},
      {"LOTERIA+TIPO+SIGNO", "LTA3 "},
      {"LOTERIA+TIPO+NTOS(NUMERO,3)+SIGNO", "LTA3507 "},
      {"DTOC(FECHA)+NO_LISTA+LOTERIA+TIPO+NTOS(NUMERO,3)+SIGNO", "05/03/20242LTA3507 "},
      {"LOTERIA+TIPO+STR(NUMERO,3)", "LTA3507"},
      {"DTON(FECHA)+LOTERIA+TIPO+SIGNO", "20240305LTA3 "},
      {"DTON(FECHA)+LOTERIA+VENDEDOR", "20240305LTA07"},
      {"DTON(FECHA_ELIM)+VENDEDOR+NTOS(SERIAL,8)", "202312150700000123"},
      {"NTOS(SERIAL,8)+LOTERIA", "00000123LTA"},
      {"FTON+CODIGO", "20240305C01"},
      {"DTON(FECHA)+VENDEDOR", "2024030507"},
      {"DTON(FECHA)+LOTERIA+TIPO", "20240305LTA3"},
      {"DTON(FECHA_DEVO)+LOTERIA+NTOS(SERIAL,8)", "        LTA00000123"},
      {"GRUPO+STR(PRIORIDAD,1)", "G14"},
      {"DTON(FECHA)+LOTERIA", "20240305LTA"},
      {"TIPO+NTOS(NUMERO,3)", "3507"},
      {"TIPO+NTOS(NUMERO,3)+SIGNO", "3507 "},
      {"LOTERIA", "LTA"},
      {"NOMBRE", "GERENTE   "},
      {"CODIGO", "C01"},
      {"DESCRIPCIO", "LUZ"},
      {"TELEFONO", "0212-5550000"},
  };
  FakeRecord r = sampleRecord();
  const Functions fns = Functions::standard();
  for (const auto& c : cases) {
    // Compiled with the record as its scope, so each field name is bound to that field's slot.
    Expression e = Expression::compile(c.key, fns, r);
    // The type must already be Text after compiling, before anything is evaluated.
    EXPECT_EQ(e.type(), Type::Text) << c.key;
    Value v = e.eval(r);
    ASSERT_TRUE(v.isText()) << c.key;
    EXPECT_EQ(v.asText(), c.bytes) << c.key;
    std::string appended = "#";
    // appendText must add to the existing buffer rather than replace it, which the "#" prefix
    // shows.
    e.appendText(r, appended);
    EXPECT_EQ(appended, std::string("#") + c.bytes) << c.key;
  }
}

// A key made of one bare field keeps the field's number or date type instead of becoming text.
TEST(Catalogue, SingleFieldKeysKeepTheFieldsType) {
  FakeRecord r = sampleRecord();
  const Functions fns = Functions::standard();
  struct Case { const char* key; Value value; };
  const Case cases[] = {
      {"SERIAL", Value::number(123)},
      {"PRIORIDAD", Value::number(4)},
      {"NO_TICKET", Value::number(42)},
      {"FECHA", Value::date(Date::fromYmd(2024, 3, 5))},
      {"FECHA_PROC", Value::date(Date::fromYmd(2026, 12, 13))},
  };
  for (const auto& c : cases) {
    Expression e = Expression::compile(c.key, fns, r);
    EXPECT_EQ(e.type(), c.value.type()) << c.key;
    EXPECT_TRUE(e.eval(r).identical(c.value)) << c.key;
  }
}

// With NUMERO set to 7, STR pads with blanks to "  7" while NTOS pads with zeros to "007", so the
// two key forms build different bytes.
TEST(Catalogue, NumberKeysFollowTheirForms) {
  FakeRecord r = sampleRecord();
  r.set("NUMERO", Value::number(7)).set("SERIAL", Value::number(123));
  EXPECT_EQ(testing::run("LOTERIA+TIPO+STR(NUMERO,3)", r).asText(), "LTA3  7");  // blank-padded
  EXPECT_EQ(testing::run("LOTERIA+TIPO+NTOS(NUMERO,3)+SIGNO", r).asText(), "LTA3007 ");
  EXPECT_EQ(testing::run("NTOS(SERIAL,8)+LOTERIA", r).asText(), "00000123LTA");
}

// DTOC puts the day first, so the later date a, whose key starts "02", sorts before b, whose key
// starts "15". DTON keys sort by year first and keep date order.
TEST(Catalogue, DtocKeysPutTheDayFirst) {
  FakeRecord a = sampleRecord(), b = sampleRecord();
  a.set("FECHA", Value::date(Date::fromYmd(2024, 1, 2)));
  b.set("FECHA", Value::date(Date::fromYmd(2023, 12, 15)));
  const char* key = "DTOC(FECHA)+NO_LISTA+LOTERIA";
  EXPECT_LT(testing::run(key, a).asText(), testing::run(key, b).asText());
  const char* sortable = "DTON(FECHA)+VENDEDOR+LOTERIA";
  EXPECT_GT(testing::run(sortable, a).asText(), testing::run(sortable, b).asText());
}

// Each day column shows X only when its field equals 'S'; both 'N' and a blank give a blank.
TEST(Catalogue, PickListColumns) {
  FakeRecord r = sampleRecord();
  r.set("LUNES", Value::text("S")).set("MARTES", Value::text("N")).set("DOMINGO", Value::text(" "));
  EXPECT_EQ(testing::run("IIF(LUNES='S','X',' ')", r).asText(), "X");
  EXPECT_EQ(testing::run("IIF(MARTES='S','X',' ')", r).asText(), " ");
  EXPECT_EQ(testing::run("IIF(DOMINGO='S','X',' ')", r).asText(), " ");
  EXPECT_EQ(testing::run("HORA_CIERR", r).asText(), "01:30P");
}

// BOLIVARES comes from the record and XMONTO from the variables, both through one layered scope.
TEST(Catalogue, AmountConditions) {
  FakeRecord r;
  testing::FakeVariables vars;
  LayeredScope scope(r, vars);
  vars.set("XMONTO", Value::number(10.5, 2));
  struct Case { double amount; bool atLeast; };
  // 0.1+0.2+10.2 is summed in binary floating point, yet must still count as at least 10.5 when
  // the two sides are compared.
  const Case cases[] = {{10.5, true}, {10.49, false}, {0, false}, {100, true}, {0.1 + 0.2 + 10.2, true}};
  const Functions fns = Functions::standard();
  // The field is set before compiling so bind finds it with its number type.
  r.set("BOLIVARES", Value::number(0, 2));
  Expression atLeast = Expression::compile("BOLIVARES >= XMONTO", fns, scope);
  Expression below = Expression::compile("BOLIVARES < XMONTO", fns, scope);
  for (const auto& c : cases) {
    r.set("BOLIVARES", Value::number(c.amount, 2));
    EXPECT_EQ(atLeast.eval(scope).asLogical(), c.atLeast) << c.amount;
    // For every amount the two conditions must give opposite answers.
    EXPECT_EQ(below.eval(scope).asLogical(), !c.atLeast) << c.amount;
  }
  vars.set("XMONTO", Value::number(0));  // the variable is read afresh at every evaluation
  r.set("BOLIVARES", Value::number(0.01, 2));
  // With XMONTO now 0, an amount of 0.01 passes, which shows the new variable value was used.
  EXPECT_TRUE(atLeast.eval(scope).asLogical());
}

}  // namespace
}  // namespace rt::expr

/*
 * Exercises the function registry: standard text and date functions on edge arguments, IIF
 * evaluating only the chosen branch, argument type and count errors, functions a program adds, and
 * a compiled expression outliving its registry. Each case is compiled and evaluated through run,
 * and its bytes are compared exactly.
 */
#include <gtest/gtest.h>

#include "fake_scopes.h"
#include "runtime/value/error.h"

namespace rt::expr {
namespace {

using testing::run;

struct Case { const char* text; const char* bytes; };

TEST(Functions, StandardTextFunctions) {
  // CHR(321) and CHR(-191) both give "A" because 321 - 256 = 65 and -191 + 256 = 65, and CHR(65.9)
  // drops the fraction. STR rounds half away from zero, so -2.5 at width 3 gives " -3", and a
  // number too wide gives asterisks. NTOS never cuts: 1234 at width 3 stays "1234".
  const Case cases[] = {
      {"CHR(65)", "A"},           {"CHR(27)+'@'", "\x1b@"},     {"CHR(321)", "A"},
      {"CHR(-191)", "A"},         {"CHR(65.9)", "A"},
      {"STR(7,3)", "  7"},        {"STR(2,1)", "2"},           {"STR(2.5,1)", "3"},
      {"STR(2.4,3)", "  2"},      {"STR(-2.5,3)", " -3"},      {"STR(123)", "       123"},
      {"STR(1234,3)", "***"},     {"STR(3.14159,6,2)", "  3.14"}, {"STR(1,0)", ""},
      {"STR(5,-1)", ""},
      {"SUBS('ABCDE',2,2)", "BC"}, {"SUBSTR('ABCDE',2,2)", "BC"}, {"SUBS('ABCDE',4)", "DE"},
      {"SUBS('ABCDE',0,2)", "AB"}, {"SUBS('ABCDE',9,2)", ""},    {"SUBS('ABCDE',-2)", "DE"},
      {"SUBS('ABCDE',2,-1)", ""},  {"SUBS('ABCDE',2,99)", "BCDE"}, {"SUBS('',1,1)", ""},
      {"NTOS(7,3)", "007"},        {"NTOS(1234,3)", "1234"},     {"NTOS(0,8)", "00000000"},
      {"NTOS(-5,3)", "0-5"},       {"NTOS(1.5,5)", "001.5"},
      {"IHORA('01:30P')", "P01:30"}, {"IHORA('      ')", "      "}, {"IHORA('11:45A')", "A11:45"},
  };
  for (const auto& c : cases) {
    Value v = run(c.text);
    ASSERT_TRUE(v.isText()) << c.text;
    EXPECT_EQ(v.asText(), c.bytes) << c.text;
  }
}

TEST(Functions, DateFunctions) {
  testing::FakeRecord r;
  r.set("F", Value::date(Date::fromYmd(2024, 3, 5))).set("E", Value::date(Date()));
  // The empty date gives slashes with blanks, or eight blanks. F-5 steps back over a month end,
  // and DTON shows a 29th day.
  const Case cases[] = {
      {"DTOC(F)", "05/03/2024"}, {"DTOC(E)", "  /  /    "}, {"DTON(F)", "20240305"},
      {"DTON(E)", "        "},   {"DTON(F-5)", "20240229"},
  };
  for (const auto& c : cases) EXPECT_EQ(run(c.text, r).asText(), c.bytes) << c.text;
}

TEST(Functions, IifChoosesOneBranchOnly) {
  int calls = 0;
  Functions fns = Functions::standard();
  // The counter shows whether IIF evaluated the branch it did not take.
  fns.add("COUNT", "", 0, Type::Text, [&](std::span<const Value>) {
    ++calls;
    return Value::text("c");
  });
  NoNames none;
  EXPECT_EQ(run("IIF(.T., 'a', COUNT())", none, fns).asText(), "a");
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(run("IIF(1 = 2, 'a', COUNT())", none, fns).asText(), "c");
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(run("IIF(.F., 1, 'x')", none, fns).asText(), "x");  // branches may differ in type
}

TEST(Functions, ArgumentsOfTheWrongTypeOrCount) {
  // Each text must throw Error for a wrong argument type or count, whether at compile or at
  // evaluation.
  const char* texts[] = {"CHR('A')",  "STR('A')",  "SUBS(1,1)",  "DTOC('01/01/2024')", "DTON(20240101)",
                         "NTOS('7',3)", "NTOS(7,'3')", "IHORA(1)", "CHR()",  "DTON()", "STR(1,2,3,4)"};
  for (const char* t : texts) EXPECT_THROW(run(t), Error) << t;
}

TEST(Functions, TheProgramRegistersItsOwn) {
  testing::FakeRecord r;
  r.set("TELEFONO", Value::text("555")).set("NOMBRE", Value::text("ANA"));
  Functions fns = Functions::standard();
  std::vector<std::string> shown;
  // Registered in lower case but called as DIREC and Direc, so names match without regard to case.
  // With no fixed result type, the argument passes straight through.
  fns.add("direc", "?", 1, std::nullopt, [&](std::span<const Value> a) {
    shown.push_back(a[0].asText());
    return a[0];
  });
  fns.add("GUIAS", "", 0, Type::Logical, [](std::span<const Value>) { return Value::logical(true); });
  EXPECT_EQ(run("DIREC(TELEFONO)", r, fns).asText(), "555");
  EXPECT_EQ(run("Direc(NOMBRE)+'!'", r, fns).asText(), "ANA!");
  EXPECT_EQ(shown, (std::vector<std::string>{"555", "ANA"}));
  EXPECT_TRUE(run("GUIAS()", r, fns).asLogical());
  // GUIAS is registered with zero arguments, so calling it with one is an error.
  EXPECT_THROW(run("GUIAS(1)", r, fns), Error);
  EXPECT_EQ(run("''", r, fns).asText(), "");  // the pick list's default action text
  // the standard registry knows none of them
  EXPECT_THROW(run("DIREC(TELEFONO)", r), Error);
}

TEST(Functions, ReplacingAFunctionKeepsCompiledExpressionsWorking) {
  // The registry lives on the heap and is destroyed before eval, so the compiled expression must
  // not depend on it still existing.
  auto fns = std::make_unique<Functions>(Functions::standard());
  NoNames none;
  Expression e = Expression::compile("NTOS(5,2)", *fns, none);
  fns.reset();
  EXPECT_EQ(e.eval(none).asText(), "05");
}

}  // namespace
}  // namespace rt::expr

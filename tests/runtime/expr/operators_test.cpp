/*
 * Exercises operators through run with no names: arithmetic, decimals carried into STR, text
 * joins, date arithmetic, comparisons, and logic with short circuits. Type mismatches must be
 * found at compile time when every type is known, and at evaluation time when a variable's type is
 * not. expectAll checks both the type and an identical value.
 */
#include <gtest/gtest.h>

#include "fake_scopes.h"
#include "runtime/value/error.h"

namespace rt::expr {
namespace {

using testing::run;

// One-letter builders for expected values; N takes an optional count of decimals.
Value T(const char* s) { return Value::text(s); }
Value N(double n, int d = 0) { return Value::number(n, d); }
Value L(bool b) { return Value::logical(b); }
Value D(int y, int m, int d) { return Value::date(Date::fromYmd(y, m, d)); }

struct Case { const char* text; Value value; };

void expectAll(std::initializer_list<Case> cases) {
  for (const auto& c : cases) {
    Value v = run(c.text);
    EXPECT_EQ(v.type(), c.value.type()) << c.text;
    // On failure, both the text and the number reading of the result are printed.
    EXPECT_TRUE(v.identical(c.value)) << c.text << " gave " << v.asText() << v.asNumber();
  }
}

TEST(Operators, Arithmetic) {
  // 1/0 gives 0 rather than an error. Minus chains (--4 is 4), * binds tighter than +, and
  // subtraction groups left to right: 10-4-3 is 3.
  expectAll({
      {"1+2", N(3)}, {"2-5", N(-3)}, {"3*4", N(12)}, {"7/2", N(3.5)}, {"1/0", N(0)},
      {"-4", N(-4)}, {"--4", N(4)}, {"- 4 + 1", N(-3)}, {"2+3*4", N(14)}, {"(2+3)*4", N(20)},
      {"10-4-3", N(3)}, {"12/2/3", N(2)}, {"1.25+0.5", N(1.75)}, {".5*2", N(1)}, {"0.1+0.2", N(0.3)},
  });
}

TEST(Operators, NumberDecimalsCarryIntoStr) {
  // Decimals follow the operands: 1.5+1 keeps one decimal ("2.5"), 1.50 keeps two, and 7/2 shows
  // two ("3.50"), all at the default width of 10.
  EXPECT_EQ(run("STR(1.5+1)").asText(), "       2.5");
  EXPECT_EQ(run("STR(1.50)").asText(), "      1.50");
  EXPECT_EQ(run("STR(7/2)").asText(), "      3.50");
}

TEST(Operators, TextsJoin) {
  expectAll({{"'AB'+\"CD\"", T("ABCD")}, {"''+''", T("")}, {"'A '+' B'", T("A  B")},
             {"\"it's\"", T("it's")}, {"'say \"hi\"'", T("say \"hi\"")}});
}

TEST(Operators, DateArithmetic) {
  testing::FakeRecord r;
  r.set("F", D(2024, 2, 28)).set("G", D(2024, 3, 1)).set("E", Value::date(Date()));
  struct DCase { const char* text; Value value; };
  const DCase cases[] = {
      {"F+2", D(2024, 3, 1)},  {"2+F", D(2024, 3, 1)}, {"G-1", D(2024, 2, 29)}, {"G-F", N(2)},
      {"F-G", N(-2)},          {"F = F", L(true)},     {"F < G", L(true)},      {"G >= F", L(true)},
      {"F == G", L(false)},    {"E+1", Value::date(Date())}, {"E < F", L(true)},
      {"DTON(F+1)", T("20240229")},
  };
  for (const auto& c : cases) EXPECT_TRUE(run(c.text, r).identical(c.value)) << c.text;
  // A shift too large for a date is an error, as are multiplying a date and adding text to it.
  EXPECT_THROW(run("F+999999999", r), Error);
  EXPECT_THROW(run("F*2", r), Error);
  EXPECT_THROW(run("F+'A'", r), Error);
}

TEST(Operators, Comparisons) {
  // Single = compares only as far as the right side is long: 'ABC' = 'AB' is true, 'AB' = 'ABC' is
  // false, and anything = '' is true. == needs an exact match, trailing blanks included, and <>
  // negates =. A byte above 127 sorts after 'z', so bytes compare as unsigned.
  expectAll({
      {"'ABC' = 'AB'", L(true)},   {"'AB' = 'ABC'", L(false)}, {"'ABC' = ''", L(true)},
      {"'V  ' = 'V'", L(true)},    {"'V' = 'V  '", L(false)},  {"'ABC' == 'AB'", L(false)},
      {"'AB' == 'AB'", L(true)},   {"'AB ' == 'AB'", L(false)}, {"'ABC' <> 'AB'", L(false)},
      {"'ABC' != 'ABD'", L(true)}, {"'ABC' # 'X'", L(true)},    {"'ABC' >= 'AB'", L(true)},
      {"'ABC' > 'AB'", L(false)},  {"'AB' < 'ABC'", L(true)},   {"'B' > 'A'", L(true)},
      {"'A' <= 'B'", L(true)},     {"'\xA4' > 'z'", L(true)},   {"1 = 1", L(true)},
      {"1 = 1.0", L(true)},        {"2 > 10", L(false)},        {"-1 < 0", L(true)},
      {"3 <= 3", L(true)},         {"3 >= 4", L(false)},        {"1 <> 2", L(true)},
      {"1 == 1", L(true)},         {".T. = .T.", L(true)},      {".F. < .T.", L(true)},
      {"1+1 = 2 .AND. 'A' = 'A'", L(true)},
  });
}

TEST(Operators, Logic) {
  // ".t..and..t." shows that the dotted words ignore case and need no blanks around them.
  expectAll({
      {".T. .AND. .F.", L(false)}, {".T. .OR. .F.", L(true)}, {".NOT. .T.", L(false)},
      {"!.F.", L(true)},           {".t..and..t.", L(true)},  {".F. .OR. .F.", L(false)},
      {".NOT. 1 = 2", L(true)},    {"! 'A' = 'B' .AND. .T.", L(true)},
      {".T. .OR. .T. .AND. .F.", L(true)},  // .AND. binds tighter than .OR.
      {"(.T. .OR. .T.) .AND. .F.", L(false)},
  });
}

TEST(Operators, AndOrStopWhenTheLeftDecides) {
  testing::FakeVariables vars;
  vars.set("N", Value::number(1));
  // A left side that decides the result means N is never evaluated, so its number type causes no
  // error.
  Expression e = Expression::compile(".F. .AND. N", Functions::standard(), vars);
  EXPECT_FALSE(e.eval(vars).asLogical());  // N (a number) is never evaluated
  Expression o = Expression::compile(".T. .OR. N", Functions::standard(), vars);
  EXPECT_TRUE(o.eval(vars).asLogical());
  // Here .T. does not decide .AND., so N is evaluated and its number type throws.
  Expression bad = Expression::compile(".T. .AND. N", Functions::standard(), vars);
  EXPECT_THROW(bad.eval(vars), Error);
}

TEST(Operators, TypeMismatchesAtCompileTime) {
  // Every operand type is fixed at compile time here, so each text must throw before evaluation.
  const char* texts[] = {"'A'+1", "1+'A'", "'A'-'B'", "'A'*2", "-'A'", ".NOT. 1", "1 .AND. .T.",
                         "'A' = 1", "1 < .T.", ".T. + .T.", "IIF(1,2,3)"};
  for (const char* t : texts) EXPECT_THROW(run(t), Error) << t;
}

TEST(Operators, TypeMismatchesAtEvaluationTime) {
  testing::FakeVariables vars;
  vars.set("V", Value::text("A"));
  const char* texts[] = {"V+1", "V*2", "-V", ".NOT. V", "V .OR. .T.", "V = 1", "IIF(V,1,2)", "NTOS(V,3)"};
  const Functions fns = Functions::standard();
  for (const char* t : texts) {
    // V is a variable, so its type is known only at evaluation, and the mismatch must surface
    // there.
    Expression e = Expression::compile(t, fns, vars);  // V's type is not fixed: compiles
    try {
      e.eval(vars);
      ADD_FAILURE() << t;
    } catch (const Error& err) {
      // The message must contain the whole expression text.
      EXPECT_NE(std::string(err.what()).find(t), std::string::npos) << err.what();
    }
  }
}

}  // namespace
}  // namespace rt::expr

// Malformed and hostile texts are refused with a clear error, never a crash or a hang.
#include <gtest/gtest.h>

#include "fake_scopes.h"
#include "runtime/value/error.h"

namespace rt::expr {
namespace {

using testing::run;

// Each text is incomplete, unbalanced, uses a token the grammar refuses, or calls a function with
// the wrong number of arguments. The blank texts are included. The streamed brackets show which
// text failed to throw.
TEST(Syntax, MalformedTextsAreRefusedAtCompileTime) {
  const char* texts[] = {
      "",           "   ",         "'abc",      "\"abc",     "CHR(27",    "CHR(27))",  "(1+2",
      "1+2)",       "1+",          "1 +",       "*2",        "1 2",       "'A' 'B'",   ".T. .AND.",
      ".NOT.",      "1 =",         "CHR(,)",    "CHR(1,)",   "()",        "1..2",      ".X.",
      "A->B",       "x := 1",      "1 $ 2",     "@",         "CHR(27)+",  "IIF(.T.,1)", "IIF(.T.,1,2,3)",
      "STR()",      "NTOS(1)",     "SUBS('A')", "CHR(1,2)",  "\x01",      "1 % 2",     "!",
  };
  for (const char* t : texts) EXPECT_THROW(run(t), Error) << "[" << t << "]";
}

// Besides the description, the error's subject carries the failing text, so both can be shown to
// the user.
TEST(Syntax, ErrorNamesTheTextAndWhatFailed) {
  try {
    run("CHR(27");
    FAIL();
  } catch (const Error& e) {
    EXPECT_EQ(e.description(), "Par\x82ntesis sin cerrar");
    EXPECT_NE(e.subject().find("CHR(27"), std::string::npos);
  }
  try {
    run("'abc");
    FAIL();
  } catch (const Error& e) {
    EXPECT_EQ(e.description(), "Comillas sin cerrar");
  }
}

// Names missing from the record and functions absent from Functions::standard() fail with
// different descriptions. LOTERIAS shows that a name must match whole, not by its prefix.
TEST(Syntax, UnknownNamesAndFunctions) {
  testing::FakeRecord r;
  r.set("LOTERIA", Value::text("LTA"));
  struct Case { const char* text; const char* description; };
  const Case cases[] = {
      {"LOTERIAS", "Nombre desconocido"},   {"LOTERIA+X", "Nombre desconocido"},
      {"FOPEN('X')", "Funci\xa2n desconocida"}, {"RUN('rm')", "Funci\xa2n desconocida"},
      {"INDICES()", "Funci\xa2n desconocida"}, {"DIREC(LOTERIA)", "Funci\xa2n desconocida"},
      {"TRIM(LOTERIA)", "Funci\xa2n desconocida"},
  };
  for (const auto& c : cases) {
    try {
      run(c.text, r);
      ADD_FAILURE() << c.text;
    } catch (const Error& e) {
      EXPECT_EQ(e.description(), c.description) << c.text;
    }
  }
}

// NTOS(507,3) gives "507" and SUBS from place 2 for 2 gives "07". NTOS(507,4) pads to "0507".
TEST(Syntax, BlanksAndCaseAreFree) {
  testing::FakeRecord r;
  r.set("NUMERO", Value::number(507));
  EXPECT_EQ(run("  subs( ntos( numero , 3 ) , 2 ,  2 )  ", r).asText(), "07");
  EXPECT_EQ(run("\tChR(65)\t", r).asText(), "A");
  EXPECT_EQ(run("NtOs(Numero,4)", r).asText(), "0507");
}

// Five thousand levels of parentheses, calls, minus signs or .NOT., and even a flat chain of 5001
// terms, are refused. Thirty parentheses and a 101-term sum still evaluate, so the limit lies
// between these.
TEST(Syntax, DeepNestingIsRefused) {
  std::string parens = std::string(5000, '(') + "1" + std::string(5000, ')');
  EXPECT_THROW(run(parens), Error);
  std::string calls;
  for (int i = 0; i < 5000; ++i) calls += "CHR(";
  calls += "1" + std::string(5000, ')');
  EXPECT_THROW(run(calls), Error);
  EXPECT_THROW(run(std::string(5000, '-') + "1"), Error);
  std::string nots;
  for (int i = 0; i < 5000; ++i) nots += ".NOT.";
  EXPECT_THROW(run(nots + ".T."), Error);
  std::string chain = "1";
  for (int i = 0; i < 5000; ++i) chain += "+1";
  EXPECT_THROW(run(chain), Error);
  // moderate nesting is fine
  EXPECT_EQ(run(std::string(30, '(') + "1" + std::string(30, ')')).asNumber(), 1);
  std::string sum = "1";
  for (int i = 0; i < 100; ++i) sum += "+1";
  EXPECT_EQ(run(sum).asNumber(), 101);
}

// A single 60000-character result is allowed, but joining two goes over the limit. Asking NTOS or
// STR for a billion characters is refused rather than attempted.
TEST(Syntax, OverlongTextsAreRefused) {
  std::string joined = "NTOS(1,60000)";
  EXPECT_EQ(run(joined).asText().size(), 60000u);
  EXPECT_THROW(run(joined + "+" + joined), Error);
  EXPECT_THROW(run("NTOS(1,1000000000)"), Error);
  EXPECT_THROW(run("STR(1,1000000000)"), Error);
}

// A default-constructed Expression has nothing compiled: evaluating it throws, and its type is
// empty.
TEST(Syntax, ADefaultExpressionRefusesToEvaluate) {
  Expression e;
  EXPECT_THROW(e.eval(NoNames()), Error);
  EXPECT_EQ(e.type(), std::nullopt);
}

}  // namespace
}  // namespace rt::expr

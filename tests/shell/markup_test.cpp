// Header markup turned into printer codes, and removed for the screen.
#include "shell/markup.h"

#include <gtest/gtest.h>

#include "runtime/value/error.h"

namespace shell {
namespace {

const std::string kDoubleOn("\x1b~1\x02", 4);
const std::string kDoubleOff("\x1b~1\x00", 4);
const std::string kUnderOn("\x1b-\x01", 3);
const std::string kUnderOff("\x1b-\x00", 3);

// Codes whose bytes are easy to read in the expectations.
PrinterCodes readable() { return {"'#G'", "'#B'", "'#X'", "'#N'"}; }

std::string convert(const std::string& text, const PrinterCodes& codes = readable()) {
  return applyPrinterMarkup(text, codes, rt::expr::Functions::standard(), rt::expr::NoNames());
}

TEST(NvoText, EveryKindOfMark) {
  struct Case { std::string text; std::string printed; };
  const Case cases[] = {
      {"{AGENCIA}", "#GAGENCIA#N "},                              // large: normal code and a blank
      {"[NEGRITA]", "#BNEGRITA#N"},                               // bold
      {"TEL (0212) 555", "TEL #X0212#N 555"},                     // extra large
      {"((DOBLE))", kDoubleOn + "DOBLE" + kDoubleOff},            // fixed codes
      {"((A)) (B)", kDoubleOn + "A" + kDoubleOff + " #XB#N"},     // (( )) first, then ( ) as its own pair
      {"<SUB>", kUnderOn + "SUB" + kUnderOff},                    // underline
      {"SIN MARCAS", "SIN MARCAS"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(convert(c.text), c.printed) << c.text;
}

TEST(NvoText, PairRule) {
  struct Case { std::string text; std::string printed; };
  const Case cases[] = {
      {"}A{B", "}A{B"},               // first closing mark before the first opening mark: kept
      {"{A}B}", "#GA#N B#N "},        // a pair applied: the unpaired "}" is replaced too
      {"{A{B}", "#GA#GB#N "},
      {"{SOLO", "{SOLO"},             // no closing mark: kept
      {"A<B", "A<B"},                 // an unpaired "<" prints as itself
      {")A(", ")A("},
      {"{A[B]C}", "#GA#BB#NC#N "},    // no nesting: "]" gives normal print inside the large text
      {"[A]{B}(C)", "#BA#N#GB#N #XC#N"},
  };
  for (const auto& c : cases) EXPECT_EQ(convert(c.text), c.printed) << c.text;
}

TEST(NvoText, EmptyCodesGiveNoBytes) {
  PrinterCodes codes{"", "   ", "", "'#N'"};
  EXPECT_EQ(convert("{A}", codes), "A#N ");
  EXPECT_EQ(convert("[A]", codes), "A#N");
  EXPECT_EQ(convert("{A}", PrinterCodes{}), "A ");  // no printer settings file at all
}

TEST(NvoText, BytesOfAnEarlierStepAreSearchedByTheLaterOnes) {
  PrinterCodes codes = readable();
  codes.gra = "'('";
  // "{A}" becomes "(A#N " and that "(" then pairs with the ")" of "(B)".
  EXPECT_EQ(convert("{A} (B)", codes), "#XA#N  #XB#N");
}

TEST(NvoText, CodesAreEvaluatedOnlyForAppliedPairs) {
  PrinterCodes broken{"CHR(", "CHR(", "CHR(", "CHR("};
  EXPECT_EQ(convert("((A)) <B> }C{ ]D[", broken), kDoubleOn + "A" + kDoubleOff + " " + kUnderOn + "B" + kUnderOff + " }C{ ]D[");
  EXPECT_THROW(convert("{A}", broken), rt::Error);
  PrinterCodes notText = readable();
  notText.neg = "27";
  EXPECT_THROW(convert("[A]", notText), rt::Error);
}

// A scope holding the variables a code text may name.
class CodeVariables final : public rt::expr::Scope {
 public:
  std::optional<rt::Value> lookup(std::string_view upperName) const override {
    if (upperName == "ESC") return rt::Value::text("\x1b");
    return std::nullopt;
  }
};

TEST(NvoText, CodesReadVariablesAndFunctions) {
  PrinterCodes codes{"ESC+'E'", "CHR(27)+CHR(71)", "", "ESC+'F'"};
  EXPECT_EQ(applyPrinterMarkup("{X}[Y]", codes, rt::expr::Functions::standard(), CodeVariables()),
            "\x1b" "EX\x1b" "F \x1bGY\x1b" "F");
}

// A scope whose ESC the test changes between two printings.
class ChangingEsc final : public rt::expr::Scope {
 public:
  std::string esc = "\x1b";
  std::optional<rt::Value> lookup(std::string_view upperName) const override {
    if (upperName == "ESC") return rt::Value::text(esc);
    return std::nullopt;
  }
};

// A text printed again gives the same bytes as the first time: from its codes as they are then
// when a code names a variable, and from the codes given when they differ from the last ones.
TEST(NvoText, ATextPrintedAgainGetsTheBytesOfItsCodesThen) {
  ChangingEsc scope;
  auto print = [&scope](const std::string& text, const PrinterCodes& codes) {
    return applyPrinterMarkup(text, codes, rt::expr::Functions::standard(), scope);
  };
  const PrinterCodes named{"ESC+'E'", "'#B'", "'#X'", "ESC+'F'"};
  struct Case {
    const char* what;
    std::string esc;
    PrinterCodes codes;
    std::string text, printed;
  };
  const Case cases[] = {
      {"constant codes", "\x1b", readable(), "{AGENCIA} [TEL]", "#GAGENCIA#N  #BTEL#N"},
      {"the same again", "\x1b", readable(), "{AGENCIA} [TEL]", "#GAGENCIA#N  #BTEL#N"},
      {"another large code", "\x1b", {"'#g'", "'#B'", "'#X'", "'#N'"}, "{AGENCIA} [TEL]", "#gAGENCIA#N  #BTEL#N"},
      {"a named code", "\x1b", named, "{AGENCIA}", "\x1b" "EAGENCIA\x1b" "F "},
      {"its variable changed", "!", named, "{AGENCIA}", "!EAGENCIA!F "},
      {"and back", "\x1b", named, "{AGENCIA}", "\x1b" "EAGENCIA\x1b" "F "},
  };
  for (const Case& c : cases) {
    scope.esc = c.esc;
    EXPECT_EQ(print(c.text, c.codes), c.printed) << c.what;
  }
  // Many texts printed between two printings of one.
  for (int i = 0; i < 200; ++i) {
    const std::string n = std::to_string(i);
    EXPECT_EQ(print("[" + n + "]", readable()), "#B" + n + "#N") << n;
  }
  EXPECT_EQ(print("{AGENCIA} [TEL]", readable()), "#GAGENCIA#N  #BTEL#N");
  // A code that fails fails each time.
  const PrinterCodes broken{"CHR(", "'#B'", "'#X'", "'#N'"};
  EXPECT_THROW(print("{A}", broken), rt::Error);
  EXPECT_THROW(print("{A}", broken), rt::Error);
}

TEST(NvoText2, EveryMarkRemoved) {
  struct Case { const char* text; const char* shown; };
  const Case cases[] = {
      {"{A}[B]((C))(D)<E>", "ABCDE"},
      {"TEL (0212) 555", "TEL 0212 555"},
      {"A<B", "AB"},        // unpaired marks vanish too
      {"}A{", "A"},
      {"(((X)))", "X"},
      {"SIN MARCAS", "SIN MARCAS"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(stripMarkup(c.text), c.shown) << c.text;
}

// A text without an opening mark is printed as written, whatever the codes hold (none is
// evaluated); one with any opening mark is looked at.
TEST(NvoText, WithoutAnOpeningMarkNoCodeIsEvaluated) {
  const PrinterCodes broken{"CHR(", "NADA", "'", "+"};
  for (const std::string text : {"SIN MARCAS", "A) B] C} D> E))", ""}) {
    EXPECT_FALSE(hasOpeningMark(text)) << text;
    EXPECT_EQ(convert(text, broken), text);
  }
  for (const std::string text : {"{A", "[A", "(A", "<A", "A ((B"}) {
    EXPECT_TRUE(hasOpeningMark(text)) << text;
    EXPECT_EQ(convert(text, broken), text);  // an opening mark with no closing one after it
  }
  EXPECT_THROW(convert("[A]", broken), rt::Error);
}

}  // namespace
}  // namespace shell

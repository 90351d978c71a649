#include <gtest/gtest.h>

#include "fake_scopes.h"
#include "runtime/expr/printer_code.h"
#include "runtime/value/error.h"

namespace rt::expr {
namespace {

TEST(PrinterCode, TextsToBytes) {
  struct Case { const char* code; std::string bytes; };
  const Case cases[] = {
      {"CHR(27)+'@'", "\x1b@"},
      {"CHR(18)", "\x12"},
      {"CHR(0)", std::string(1, '\0')},
      {"CHR(27)+CHR(0)+CHR(1)", std::string("\x1b\0\x01", 3)},
      {"CHR(27)+\"E\"", "\x1b" "E"},
      {"  CHR(15)  ", "\x0f"},
      {"''", ""},
      {"", ""},
      {"      ", ""},
  };
  const Functions fns = Functions::standard();
  for (const auto& c : cases) EXPECT_EQ(printerCodeBytes(c.code, fns, NoNames()), c.bytes) << c.code;
}

TEST(PrinterCode, BlankTextIsNotEvaluated) {
  Functions none;  // no function at all: a blank text must not even be compiled
  EXPECT_EQ(printerCodeBytes("   ", none, NoNames()), "");
  EXPECT_THROW(printerCodeBytes("CHR(27)", none, NoNames()), Error);
}

TEST(PrinterCode, BadCodesAreErrors) {
  const Functions fns = Functions::standard();
  const char* codes[] = {"CHR(27", "27", ".T.", "ESC", "CHR(27)+"};
  for (const char* c : codes) EXPECT_THROW(printerCodeBytes(c, fns, NoNames()), Error) << c;
}

TEST(PrinterCode, ReadsVariables) {
  testing::FakeVariables vars;
  vars.set("ESC", Value::text("\x1b"));
  EXPECT_EQ(printerCodeBytes("ESC+'@'", Functions::standard(), vars), "\x1b@");
}

// Through the standard registry itself (whose codes that name nothing are evaluated once): the
// same texts, asked again and again among more texts than are kept at a time, give the same bytes
// or the same errors, and a text that names a variable reads it at each call.
TEST(PrinterCode, TextsAskedAgainGiveTheSameBytes) {
  const Functions& fns = Functions::standard();
  testing::FakeVariables vars;
  for (int round = 0; round < 3; ++round) {
    for (int n = 1; n < 200; ++n) {
      const std::string code = "CHR(" + std::to_string(n) + ")+'x'";
      ASSERT_EQ(printerCodeBytes(code, fns, NoNames()), std::string(1, static_cast<char>(n)) + "x") << code;
    }
    for (const char* c : {"CHR(27", "27", ".T.", "CHR(27)+"}) EXPECT_THROW(printerCodeBytes(c, fns, NoNames()), Error) << c;
    vars.set("ESC", Value::text(std::string(1, static_cast<char>('a' + round))));
    EXPECT_EQ(printerCodeBytes("ESC+'@'", fns, vars), std::string(1, static_cast<char>('a' + round)) + "@");
  }
  EXPECT_THROW(printerCodeBytes("ESC+'@'", fns, NoNames()), Error);
}

}  // namespace
}  // namespace rt::expr

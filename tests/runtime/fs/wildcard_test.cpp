// DOS wildcard matching and default extensions.
#include <gtest/gtest.h>

#include "runtime/fs/fs.h"

namespace rt::fs {
namespace {

// One pattern against one name, with the answer expected.
struct MatchCase {
  const char* pattern;
  const char* name;
  bool matches;
};

// Letter case is ignored, "*" takes any run of characters including none, and "?" takes exactly
// one; "*.DBF" needs a dot, so "DBF" alone does not match.
TEST(Wildcard, MatchesLikeDos) {
  const MatchCase cases[] = {
      {"*.DBF", "LOTERIAS.DBF", true},
      {"*.DBF", "loterias.dbf", true},
      {"*.DBF", "LOTERIAS.NTX", false},
      {"*.DBF", "DBF", false},
      {"AT??????.DBF", "AT001VEN.DBF", true},
      {"AT??????.DBF", "at001ven.dbf", true},
      {"AT??????.DBF", "AT01VEN.DBF", false},    // "?" is exactly one character
      {"AT??????.DBF", "AT0011VEN.DBF", false},
      {"AT??????.DBF", "XT001VEN.DBF", false},
      {"TEMP0*.*", "TEMP01.NTX", true},
      {"TEMP0*.*", "TEMP0.NTX", true},
      {"TEMP0*.*", "TEMP0123", true},             // ".*" also takes a name without extension
      {"TEMP0*.*", "TEMP1.NTX", false},
      {"TEMP0*.*", "XTEMP01.NTX", false},
      {"*.*", "LOTERIA.CLR", true},
      {"*.*", "ENGVEN", true},
      {"*.*", "LOTERIA.", true},
      {"*", "ANY.THING", true},
      {"LOTERIA.CLR", "loteria.clr", true},
      {"LOTERIA.CLR", "LOTERIA.CL", false},
      {"*A*B", "XAYAB", true},
      {"*A*B", "XAYABC", false},
      {"?", "", false},
      {"", "", true},
      {"", "A", false},
  };
  // The pattern and the name are printed with each failure, so the failing case can be told.
  for (const auto& c : cases) {
    EXPECT_EQ(wildcardMatch(c.pattern, c.name), c.matches) << c.pattern << " vs " << c.name;
  }
}

// A leading star and a plain tail ("*.JRN") is matched by the name's end alone: the same answers
// as the general matcher gives the same pattern with a doubled star.
TEST(Wildcard, StarAndTailMatchAsTheGeneralMatcher) {
  // The tails include an empty one, lone dots, several dots and bytes above 0x7F, where the
  // end-only match must agree with the general one.
  const char* tails[] = {"", ".JRN", ".jrn", "N", "ABC.DBF", ".", "X.Y.Z", "\x81", "\xe9.A"};
  const char* names[] = {"",         "N",         "n",          ".JRN",     "CAJA_1.JRN", "caja_1.jrn",
                         "CAJA_1.JR", "CAJA_1.JRNX", "JRN",       "X.JRN.DBF", "ABC.DBF",   "xabc.dbf",
                         "BC.DBF",   ".",         "X.Y.Z",      "x.y.z.",   "\x81",       "A\x81",
                         "\xe9.a",   "\xc9.A",     "CAJA 1.JRN", "ABC.DBF "};
  // No expected answers are written out: for every name the two matchers must agree, e.g. "*.JRN"
  // and "**.JRN" both refuse "CAJA_1.JRNX".
  for (const char* tail : tails) {
    const std::string pattern = std::string("*") + tail;
    for (const char* name : names)
      EXPECT_EQ(wildcardMatch(pattern, name), wildcardMatch("*" + pattern, name)) << pattern << " vs " << name;
  }
  // Fixed answers for a few names, so that both matchers being wrong in the same way is still
  // caught.
  EXPECT_TRUE(wildcardMatch("*.JRN", "caja_1.jrn"));
  EXPECT_FALSE(wildcardMatch("*.JRN", "CAJA_1.JRNX"));
  EXPECT_TRUE(wildcardMatch("*", ""));
}

// Ten stars over 200 'A's: the pattern ending in "B" can never match, and the pattern ending in
// "*" matches at once.
TEST(Wildcard, ManyStarsStayFast) {
  std::string name(200, 'A');
  EXPECT_FALSE(wildcardMatch("*A*A*A*A*A*A*A*A*A*A*B", name));
  EXPECT_TRUE(wildcardMatch("*A*A*A*A*A*A*A*A*A*A*", name));
}

// The extension is added only when the name has no dot at all: a trailing dot or a one-digit
// extension counts as one, and the extension is added as given, with its case unchanged.
TEST(DefaultExtension, AddedOnlyWithoutAnyExtension) {
  const struct { const char* name; const char* ext; const char* result; } cases[] = {
      {"GERENTE", ".MEM", "GERENTE.MEM"},
      {"GERENTE.PAS", ".MEM", "GERENTE.PAS"},
      {"IMPRESOR.3", ".MEM", "IMPRESOR.3"},
      {"LOTERIA.", ".MEM", "LOTERIA."},
      {"LOTERIA.CLR", ".DBF", "LOTERIA.CLR"},
      {"ENGLOBE.AT", ".DBF", "ENGLOBE.AT"},
      {"loterias", ".DBF", "loterias.DBF"},
      {"A:ENGVEN", ".DBF", "A:ENGVEN.DBF"},
      {"A:\\AT001VEN", ".DBF", "A:\\AT001VEN.DBF"},
      {"A:\\AT001VEN.DBF", ".DBF", "A:\\AT001VEN.DBF"},
  };
  // The drive prefix is carried through, so "A:ENGVEN" becomes "A:ENGVEN.DBF".
  for (const auto& c : cases) {
    EXPECT_EQ(withDefaultExtension(c.name, c.ext), c.result) << c.name;
  }
}

}  // namespace
}  // namespace rt::fs

// The start-up check of the terminal id: which ids are refused, and what the message says.
#include <gtest/gtest.h>

#include "dictionary/terminalid.h"

namespace dictionary {
namespace {

TEST(TerminalId, TerminalIdCheck) {
  const struct { const char* id; bool ok; const char* mentions; } cases[] = {
      {"", true, ""},
      {"1", true, ""},
      {"3", true, ""},
      {"A12", true, ""},
      {"zz9", true, ""},
      {"1234", false, "3"},
      {"1/2", false, "letras y d\xa1gitos"},
      {"..", false, "no es v\xa0lida"},
      {"1 ", false, "letras y d\xa1gitos"},
      {"\xA5", false, "letras y d\xa1gitos"},
  };
  for (const auto& c : cases) {
    auto problem = terminalIdProblem(c.id);
    EXPECT_EQ(!problem.has_value(), c.ok) << c.id;
    if (problem) {
      EXPECT_NE(problem->find(c.mentions), std::string::npos) << *problem;
      EXPECT_NE(problem->find("CAJA_"), std::string::npos) << *problem;  // names what it affects
    }
  }
}

// Every text a user reads is in Spanish: no line of the message is in English.
TEST(TerminalId, TheMessageIsInSpanishAlone) {
  for (const char* id : {"ABCD", "1/2"}) {
    const auto problem = terminalIdProblem(id);
    ASSERT_TRUE(problem);
    EXPECT_EQ(problem->find("not valid"), std::string::npos) << *problem;
    EXPECT_EQ(problem->find("names its files"), std::string::npos) << *problem;
  }
  EXPECT_EQ(*terminalIdProblem("ABCD"),
            "CAJA=\"ABCD\" no es v\xa0lida: m\xa0ximo 3 caracteres.\n  La caja nombra sus archivos (CAJA_ABCD.MEM, "
            "IMPRESOR.ABCD, LOTERIA.ABCD) y la tabla de trabajo CAJA_ABCD, que se vac\xa1" "a al vender.");
}

TEST(TerminalId, ProblemShowsNoControlBytes) {
  auto problem = terminalIdProblem("\x1b[2J");
  ASSERT_TRUE(problem);
  EXPECT_EQ(problem->find('\x1b'), std::string::npos);
}

}  // namespace
}  // namespace dictionary

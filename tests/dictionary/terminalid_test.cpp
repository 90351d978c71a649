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
      {"1/2", false, "letras y digitos"},
      {"..", false, "letters and digits"},
      {"1 ", false, "letras y digitos"},
      {"\xA5", false, "letras y digitos"},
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

TEST(TerminalId, ProblemShowsNoControlBytes) {
  auto problem = terminalIdProblem("\x1b[2J");
  ASSERT_TRUE(problem);
  EXPECT_EQ(problem->find('\x1b'), std::string::npos);
}

}  // namespace
}  // namespace dictionary

// The start-up check of the terminal id: which ids are refused, and what the message says.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "dictionary/agencyfiles.h"
#include "dictionary/terminalid.h"
#include "runtime/value/text.h"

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
      // Ids whose files are files the agency keeps for something else.
      {"PAS", false, "LOTERIA.PAS"},
      {"pas", false, "LOTERIA.PAS"},
      {"CLR", false, "LOTERIA.CLR"},
      {"DBF", false, "IMPRESOR.DBF"},
      {"DAT", false, "IMPRESOR.DAT"},
      {"MON", false, "CAJA_MON.MEM"},
      {"NTX", false, "IMPRESOR.DBF"},
      {"PAG", false, "IMPRESOR.DBF"},
      {"MEM", true, ""},
      {"PA", true, ""},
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

// The ids refused for their files are derived from the agency's files: every id of one to three
// letters or digits is refused exactly when one of the files it names is a file of the agency or
// one kept beside such a file.
TEST(TerminalId, RefusedIdsAreThoseWhoseFilesMeetTheAgencys) {
  const std::vector<std::string>& agency = agencyFiles();
  for (const char* f : {"LOTERIA.PAS", "GERENTE.PAS", "LOTERIA.CLR", "IMPRESOR.DBF", "IMPRESOR.DAT", "CAJA_MON.MEM",
                        "SERIALES.DBF", "NUM_JUGA.NTX", "TEMPORAL.DBF", "LOTERIA."})
    EXPECT_NE(std::find(agency.begin(), agency.end(), f), agency.end()) << f;
  for (const std::string id : {"1", "2", "12", "A12", "999", "zz9"}) {
    EXPECT_TRUE(validTerminalId(id)) << id;
    for (const std::string& f : terminalFiles(id))
      EXPECT_EQ(std::find(agency.begin(), agency.end(), rt::upper(f)), agency.end()) << f;
  }
  for (const std::string id : {"PAS", "CLR", "DBF", "DAT", "MON"}) {
    EXPECT_FALSE(validTerminalId(id)) << id;
    const auto met = fileMetByTerminal(id);
    ASSERT_TRUE(met) << id;
    bool named = false;
    for (const std::string& f : terminalFiles(id)) named = named || rt::upper(f) == *met;
    EXPECT_TRUE(named) << id << " " << *met;
  }
}

TEST(TerminalId, AgencyFilesAreKnownByNameAndExtension) {
  for (const char* f : {"SERIALES.DBF", "num_juga.ntx", "CAJA_1.JRN", "NUM_JUGA.NTJ", "GERENTE.PAS", "LOTERIA.CLR",
                        "CAJA_2.MEM", "IMPRESOR.DAT", "IMPRESOR.7", "LOTERIA.7", "LOTERIA.", "TIP_TICK.MEM",
                        "TEMP0001.DBF", "CAJA_3.LCK", "DISCOREC.JRN"})
    EXPECT_TRUE(isAgencyFile(f)) << f;
  for (const char* f : {"LPT1.PRN", "LPT1_1.PRN", "LISTA001.TXT", "TICKETS.TXT", "SERIALES"})
    EXPECT_FALSE(isAgencyFile(f)) << f;
}

TEST(TerminalId, ProblemShowsNoControlBytes) {
  auto problem = terminalIdProblem("\x1b[2J");
  ASSERT_TRUE(problem);
  EXPECT_EQ(problem->find('\x1b'), std::string::npos);
}

}  // namespace
}  // namespace dictionary

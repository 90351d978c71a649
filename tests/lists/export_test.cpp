// The export table of the amount-filtered list: its records from the day's sales of the whole
// lottery, the lottery digit, ARCHIVO.MEM, and the refusals: names that are no bare file name or
// that name the system's own files, a blank name, an existing file kept unless confirmed, and no
// diskette with ENGVEN in drive A: (nothing is left behind).
#include <gtest/gtest.h>

#include <fstream>

#include "dictionary/tables.h"
#include "listfixture.h"
#include "lists/exportname.h"
#include "lists/amountlist.h"
#include "runtime/dbf/table.h"
#include "runtime/keys/keys.h"
#include "runtime/memfile/memfile.h"
#include "tests/support/tempdir.h"

namespace liststest {
namespace {

using rt::key::Enter;
using rt::key::Esc;

struct ExportDay : Lists {
  qbtest::TempDir diskette;

  ExportDay() {
    lottery("C  ", "CHANCE", 0);
    lottery("T  ", "OTRA", 0);
    mode("C  ", "2", "TERMINALES", 2);
    mode("C  ", "3", "TRIPLES", 3);
    sold("C  ", "3", 123, " ", 1.50);
    sold("C  ", "3", 7, " ", 5.00);
    sold("C  ", "2", 7, "1", 1.00);
    sold("C  ", "2", 7, "2", 2.00);  // one record with the sum of the signs
    sold("C  ", "2", 45, " ", 0.00);  // cancelled back to nothing: written like any other
    sold("T  ", "3", 1, " ", 9.00);   // another lottery
    sold("C  ", "3", 2, " ", 9.00, today().plusDays(-1));  // another day
    s.t.names().mapDrive('A', diskette.path());
    rt::dbf::createTable(diskette.file("ENGVEN.DBF"), dictionary::findTable("ENGVEN.DBF")->layout, today());
  }
  // Option 38, lottery C, its terminals, amount 100 (neither applies to the export), " Archivo ".
  void toExport() {
    s.g.opcion = 38;
    type("C");
    press({Enter, Enter});
    type("100");
    press({Enter, Enter, Enter});
    type("A");
  }
  bool leftovers() {
    for (const std::string& f : files())
      if (f.rfind("TEMP0", 0) == 0 || f.rfind("LISTA0", 0) == 0) return true;
    return false;
  }
  std::string savedName() {
    rt::Variables v;
    if (!rt::memfile::restore(s.t.names(), "ARCHIVO", v).ok) return "<none>";
    return v.get("NUM_FAX").asText();
  }
};

TEST(ExportFile, EveryModeAndNumberOfTheLotteryTerminalsFirst) {
  ExportDay d;
  d.toExport();
  d.type("  ventas");
  d.press({Enter});
  ASSERT_TRUE(d.run(lists::listNumbersByAmount));
  EXPECT_EQ(d.records("VENTAS", {"COD_LOT", "NUMERO", "MONTO"}),
            (std::vector<std::string>{"COD_LOT=8|NUMERO= 07|MONTO=3.00", "COD_LOT=8|NUMERO= 45|MONTO=0.00",
                                      "COD_LOT=8|NUMERO=007|MONTO=5.00", "COD_LOT=8|NUMERO=123|MONTO=1.50"}));
  EXPECT_EQ(d.savedName(), "  VENTAS" + std::string(22, ' '));
  EXPECT_FALSE(d.leftovers()) << ::testing::PrintToString(d.files());
  EXPECT_TRUE(d.harness().printed().empty());
  EXPECT_TRUE(d.records("ILISTAS", {"LOTERIA"}).empty());

  // The name is offered again next time.
  d.toExport();
  d.press({Enter});
  d.type("S");  // VENTAS.DBF exists: "Sí" replaces it
  ASSERT_TRUE(d.run(lists::listNumbersByAmount));
  EXPECT_EQ(d.records("VENTAS", {"NUMERO"}).size(), 4u);
}

TEST(ExportFile, LotteryDigits) {
  const std::pair<const char*, const char*> cases[] = {{"C1 ", "1"}, {"C5 ", "5"}, {"C8 ", "8"}, {"C  ", "8"},
                                                       {"T  ", "2"}, {"Z  ", "3"}, {"C15", "0"}, {"AAA", "0"}};
  for (const auto& [code, digit] : cases) EXPECT_EQ(lists::exportLotteryDigit(code), digit) << code;
}

TEST(ExportFile, NamesThatAreNoBareFileNameOrNameTheSystemsFilesAreRefused) {
  const char* refused[] = {"",           "A:VENTAS",     "C:\\VENTAS", "..\\VENTAS", "DIR/VENTAS", "VENTAS.TXT",
                           "VENTAS.",    "MUYLARGONOMBRE", "VEN TAS",  "VEN*",       "LOTERIAS",   "NUM_JUGA.DBF",
                           "ILISTAS",    "PLUVESKA",     "CAJA_1",     "TEMPORAL",   "TEMP0001",   "LISTA001",
                           "AT001AAA",   "AGENCIA.DBF",  "USUARIOS"};
  for (const char* name : refused) EXPECT_NE(lists::exportNameProblem(name), "") << name;
  for (const char* name : {"VENTAS", "VENTAS.DBF", "EXP_01", "A-1"}) EXPECT_EQ(lists::exportNameProblem(name), "") << name;
}

TEST(ExportFile, RefusedNameIsAskedAgainAndBlankOrEscapeWritesNothing) {
  ExportDay d;
  d.toExport();
  d.type("A:VENTAS");
  d.press({Enter});
  EXPECT_FALSE(d.run(lists::listNumbersByAmount));  // the message waits, then the name is asked again
  EXPECT_NE(d.harness().rowText(15).find("Nombre : A:VENTAS"), std::string::npos) << d.harness().dump();
  EXPECT_FALSE(rt::fs::exists(d.s.t.names(), "VENTAS.DBF"));

  ExportDay e;
  e.toExport();
  e.type("LOTERIAS");
  e.press({Enter});
  e.press({Enter});  // the message's key
  e.press({Esc});    // the name field again: back to the lottery
  e.press({Esc});    // and out
  ASSERT_TRUE(e.run(lists::listNumbersByAmount));
  EXPECT_EQ(e.savedName(), "<none>");  // a refused name is not kept
  EXPECT_EQ(e.records("LOTERIAS", {"LOTERIA"}).size(), 2u);  // the table is untouched
  EXPECT_FALSE(e.leftovers());
}

TEST(ExportFile, ExistingFileIsReplacedOnlyAfterConfirmation) {
  ExportDay d;
  const std::string mine = "not a table, kept";
  std::ofstream(d.harness().path("VENTAS.DBF"), std::ios::binary) << mine;
  d.toExport();
  d.type("VENTAS");
  d.press({Enter});
  d.type("N");     // " No ": the name is asked again
  d.press({Esc});  // back to the lottery field
  d.press({Esc});
  ASSERT_TRUE(d.run(lists::listNumbersByAmount));
  std::ifstream in(d.harness().path("VENTAS.DBF"), std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), mine);
}

TEST(ExportFile, WithoutTheDisketteNothingIsLeftBehind) {
  ExportDay d;
  d.s.t.names().mapDrive('A', "");
  d.toExport();
  d.type("VENTAS");
  d.press({Enter});
  d.press({Enter});  // the message
  ASSERT_TRUE(d.run(lists::listNumbersByAmount));
  EXPECT_FALSE(rt::fs::exists(d.s.t.names(), "VENTAS.DBF"));
  EXPECT_FALSE(d.leftovers()) << ::testing::PrintToString(d.files());

  // A diskette without ENGVEN counts the same.
  ExportDay e;
  qbtest::TempDir empty;
  e.s.t.names().mapDrive('A', empty.path());
  e.toExport();
  e.type("VENTAS");
  e.press({Enter, Enter});
  ASSERT_TRUE(e.run(lists::listNumbersByAmount));
  EXPECT_FALSE(rt::fs::exists(e.s.t.names(), "VENTAS.DBF"));
}

TEST(ExportFile, NoSalesOfTheLotteryTodayMakesNoTableButKeepsTheName) {
  ExportDay d;
  d.mode("T  ", "3", "TRIPLES", 3);
  d.s.g.opcion = 39;
  d.type("T");
  d.press({Enter, Enter});
  d.press({Enter, Enter, Enter});
  d.type("A");
  d.type("OTRA");
  d.press({Enter});
  // T sold one triple today: a table. Z sold nothing.
  ASSERT_TRUE(d.run(lists::listNumbersByAmount));
  EXPECT_EQ(d.records("OTRA", {"COD_LOT", "NUMERO", "MONTO"}),
            (std::vector<std::string>{"COD_LOT=2|NUMERO=001|MONTO=9.00"}));
  d.lottery("Z  ", "NADA", 0);
  d.mode("Z  ", "3", "TRIPLES", 3);
  d.type("Z");
  d.press({Enter, Enter});
  d.press({Enter, Enter, Enter});
  d.type("A");
  d.type("NADA");
  d.press({Enter});
  ASSERT_TRUE(d.run(lists::listNumbersByAmount));
  EXPECT_FALSE(rt::fs::exists(d.s.t.names(), "NADA.DBF"));
  EXPECT_EQ(rt::trim(d.savedName()), "NADA");
  EXPECT_FALSE(d.leftovers());
}

}  // namespace
}  // namespace liststest

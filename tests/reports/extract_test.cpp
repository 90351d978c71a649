// The seller extract: the files of every seller with lines in the period on drive A:, read back
// by an independent DBF reader, the prizes in the last seller's table, and the refusals that
// write nothing.
#include "reports/sellerextract.h"

#include "reports/extractwalk.h"

#include <fstream>
#include <sstream>

#include "runtime/fs/fs.h"
#include "runtime/memfile/memfile.h"
#include "shell/passwords.h"
#include "store/receivedtickets.h"
#include "tests/install/process.h"
#include "tests/reports/reportsfixture.h"
#include "tests/support/tempdir.h"

namespace {

using namespace reportstest;
using install::testsupport::runProgram;

const char* kPython = "/usr/bin/python3";

// Prints each table's fields ("F|name|type") and records ("R|values").
const char* kScript = R"PY(
import sys, dbfread
t = dbfread.DBF(sys.argv[1], encoding='cp437', load=True, lowernames=False)
for f in t.fields:
    print('F|%s|%s' % (f.name, f.type))
for r in t.records:
    print('R|' + '|'.join(str(v) for v in r.values()))
)PY";

class SellerExtract : public ::testing::Test {
 protected:
  void SetUp() override {
    f.s.t.names().mapDrive('A', drive.path());
    const rt::Date before = ymd(2026, 1, 3), first = ymd(2026, 1, 6), late = ymd(2026, 1, 9), after = ymd(2026, 1, 12);
    // Seller 2 sells on the first date with sales; seller 1, who sorts before it, only late.
    f.line(before, 1, "1", "TRI", "100", 50);
    f.line(first, 2, "2", "TRI", "200", 10);
    f.line(first, 2, "2", "TRI", "20*", 1);  // a run counts ten times
    f.line(first, 3, "2", "ABC", "010", 4);
    f.line(late, 4, "1", "ABC", "300", 7);
    f.line(late, 4, "1", "TRI", "301", 8);
    f.line(late, 5, "1", "ZZZ", "302", 9);
    f.line(after, 6, "1", "TRI", "400", 60);
    f.total(first, "TRI", "3", 30, 25, 40);
    f.total(first, "TRI", "2", 0, 0, 2);
    f.total(ymd(2026, 1, 7), "ABC", "3", 0, 0, 25);  // prizes without sales of the last seller
  }

  // A table read by dbfread: its fields, then its records.
  std::vector<std::string> read(const std::string& file) {
    const std::string script = scratch.path() + "/read.py";
    std::ofstream(script) << kScript;
    auto r = runProgram({kPython, script, file}, scratch.path());
    EXPECT_EQ(r.exitCode, 0) << r.err;
    std::vector<std::string> out;
    std::string line;
    std::istringstream in(r.out);
    while (std::getline(in, line)) out.push_back(line);
    return out;
  }
  bool dbfread() { return runProgram({kPython, "-c", "import dbfread"}, scratch.path()).exitCode == 0; }

  qbtest::TempDir drive;
  qbtest::TempDir scratch;
  Fixture f;
};

TEST_F(SellerExtract, EverySellerWithLinesInThePeriodGetsItsFilesOnTheDrive) {
  if (!dbfread()) GTEST_SKIP() << "/usr/bin/python3 cannot import dbfread (Debian package python3-dbfread)";
  ASSERT_TRUE(shell::savePassword(f.s.t.names(), shell::PasswordFile::Extraccion, shell::StoredPassword::fromTyped("SECRETO")).ok);
  f.h.type("secreto\r");
  f.h.type("05012026" "10012026");
  EXPECT_FALSE(f.runUntilWait([&] { reports::extractSellerSales(f.s); })) << f.h.dump();

  const std::vector<std::string> fields{"F|FECHA|D", "F|LOTERIA|C", "F|VENTA_BRUT|N", "F|PREMIOS|N"};
  std::vector<std::string> one = fields;
  for (const char* r : {"R|2026-01-09|ABC|7.0|0.0", "R|2026-01-09|TRI|8.0|0.0", "R|2026-01-09|ZZZ|9.0|0.0"}) one.push_back(r);
  EXPECT_EQ(read(drive.path() + "/V_1.DBF"), one);
  // The last seller's table holds the agency's prizes too.
  std::vector<std::string> two = fields;
  for (const char* r : {"R|2026-01-06|ABC|4.0|0.0", "R|2026-01-06|TRI|20.0|42.0", "R|2026-01-07|ABC|0.0|25.0"})
    two.push_back(r);
  EXPECT_EQ(read(drive.path() + "/V_2.DBF"), two);
  for (const char* p : {"/P_1.DBF", "/P_2.DBF"}) {
    const std::vector<std::string> prizes = read(drive.path() + p);
    ASSERT_FALSE(prizes.empty());
    EXPECT_EQ(prizes.front(), "F|FECHA|D");
    for (const std::string& l : prizes) EXPECT_NE(l.substr(0, 2), "R|");
  }
  // The period files: the first date with sales, the last date, the seller's first date.
  for (const auto& [seller, fecx] : {std::pair{"1", ymd(2026, 1, 9)}, std::pair{"2", ymd(2026, 1, 6)}}) {
    rt::Variables vars;
    ASSERT_TRUE(rt::memfile::restore(f.s.t.names(), std::string("A:I_") + seller + ".MEM", vars).ok);
    EXPECT_EQ(vars.get("FEC1").asDate(), ymd(2026, 1, 6));
    EXPECT_EQ(vars.get("FEC2").asDate(), ymd(2026, 1, 10));
    EXPECT_EQ(vars.get("FECX").asDate(), fecx);
    EXPECT_TRUE(rt::fs::exists(f.s.t.names(), std::string("I_") + seller + ".MEM"));
  }
  // No work file of the run is left behind.
  EXPECT_TRUE(rt::fs::list(f.s.t.names(), "TCOM*.DBF").empty());
  EXPECT_TRUE(rt::fs::list(f.s.t.names(), "*.NTX").size() == 5u) << "only the start-up indexes remain";
}

// The lines of tickets received from other agencies carry the agency's number: no seller's sales,
// whether that number is a terminal's id too (001) or not (003).
TEST(SellerExtractReceived, ReceivedTicketsAreNoSellersSales) {
  Fixture f;
  qbtest::TempDir drive;
  f.s.t.names().mapDrive('A', drive.path());
  const rt::Date day = ymd(2026, 1, 6);
  f.line(day, 1, "001", "TRI", "100", 10);
  f.line(day, 2, "001", "TRI", "200", 5);
  f.line(day, 3, "003", "ABC", "300", 4);
  store::registerReceived(f.s.t.names(), store::receivedKey(day, "001", "TRI"), 2);
  store::registerReceived(f.s.t.names(), store::receivedKey(day, "003", "ABC"), 3);
  ASSERT_TRUE(shell::savePassword(f.s.t.names(), shell::PasswordFile::Extraccion, shell::StoredPassword::fromTyped("SECRETO")).ok);
  f.h.type("secreto\r");
  f.h.type("05012026" "10012026");
  EXPECT_FALSE(f.runUntilWait([&] { reports::extractSellerSales(f.s); })) << f.h.dump();
  rt::WorkArea sales(f.s.t.names());
  ASSERT_TRUE(sales.open("A:V_001.DBF", rt::OpenMode::Shared));
  sales.goTop();
  ASSERT_FALSE(sales.eof());
  EXPECT_EQ(sales.field("LOTERIA").asText(), "TRI");
  EXPECT_EQ(sales.field("VENTA_BRUT").asNumber(), 10);
  sales.skip();
  EXPECT_TRUE(sales.eof());
  sales.close();
  EXPECT_FALSE(rt::fs::exists(f.s.t.names(), "A:V_003.DBF"));
}

TEST_F(SellerExtract, TheNextRunShowsTheLastPeriod) {
  f.h.type("05012026" "10012026");
  ASSERT_FALSE(f.runUntilWait([&] { reports::extractSellerSales(f.s); })) << f.h.dump();
  f.h.press(rt::key::Esc);
  ASSERT_FALSE(f.runUntilWait([&] { reports::extractSellerSales(f.s); }));
  EXPECT_EQ(f.at(15, 15, 41), "Ultimo periodo : 06/01/2026 al 10/01/2026");
}

// The period file is read for its two dates alone: any other value in it never reaches the
// terminal's named values.
TEST_F(SellerExtract, ThePeriodFileGivesOnlyItsDates) {
  rt::Variables vars;
  vars.set("FEC1", rt::Value::date(ymd(2026, 1, 6)));
  vars.set("FEC2", rt::Value::date(ymd(2026, 1, 10)));
  vars.set("NUM_FAX", rt::Value::text("SERIALES"));
  ASSERT_TRUE(rt::memfile::save(f.s.t.names(), "I_1.MEM", vars).ok);
  f.h.press(rt::key::Esc);
  ASSERT_FALSE(f.runUntilWait([&] { reports::extractSellerSales(f.s); }));
  EXPECT_EQ(f.at(15, 15, 41), "Ultimo periodo : 06/01/2026 al 10/01/2026");
  EXPECT_FALSE(f.s.t.variables().has("NUM_FAX"));
  EXPECT_FALSE(f.s.t.variables().has("FEC1"));
}

TEST_F(SellerExtract, AtATerminalWithoutIdAltGEndsTheSellerNumberLikeEnter) {
  f.s.g.nven = "";
  f.h.type("1");
  f.h.press(rt::key::AltG);
  EXPECT_TRUE(f.runUntilWait([&] { reports::extractSellerSales(f.s); }));
  EXPECT_EQ(f.h.dump().find("Vendedor(a) N"), std::string::npos) << f.h.dump();
}

TEST_F(SellerExtract, AWrongPasswordEndsWithoutWritingAnything) {
  ASSERT_TRUE(shell::savePassword(f.s.t.names(), shell::PasswordFile::Extraccion, shell::StoredPassword::fromTyped("SECRETO")).ok);
  f.h.type("otra\r");
  EXPECT_FALSE(f.runUntilWait([&] { reports::extractSellerSales(f.s); }));
  EXPECT_TRUE(rt::fs::list(f.s.t.names(), "A:*.*").empty());
  EXPECT_TRUE(rt::fs::list(f.s.t.names(), "V_*.DBF").empty());
}

TEST_F(SellerExtract, ASellerIdThatCannotNameAFileIsRefusedAndNothingWritten) {
  f.line(ymd(2026, 1, 8), 7, "1/", "TRI", "500", 1);
  f.h.type("05012026" "10012026");
  EXPECT_FALSE(f.runUntilWait([&] { reports::extractSellerSales(f.s); }));
  EXPECT_NE(f.h.dump().find("Vendedor(a) no v\xa0lido: 1/"), std::string::npos) << f.h.dump();
  EXPECT_TRUE(rt::fs::list(f.s.t.names(), "A:*.*").empty());
  EXPECT_TRUE(rt::fs::list(f.s.t.names(), "V_*.DBF").empty());
  EXPECT_TRUE(rt::fs::list(f.s.t.names(), "I_*.MEM").empty());
}

TEST_F(SellerExtract, ADriveThatIsNotReadyIsSaidAndNothingWritten) {
  f.s.t.names().mapDrive('A', drive.path() + "/missing");
  f.h.type("05012026" "10012026");
  EXPECT_FALSE(f.runUntilWait([&] { reports::extractSellerSales(f.s); }));
  EXPECT_NE(f.h.dump().find("La unidad A: no est\xa0 lista"), std::string::npos) << f.h.dump();
  EXPECT_TRUE(rt::fs::list(f.s.t.names(), "V_*.DBF").empty());
}

TEST(SellerExtractIds, LettersAndDigitsOnly) {
  for (const char* ok : {"1", "22", "A3b"}) EXPECT_TRUE(reports::extractSellerIdOk(ok)) << ok;
  for (const char* bad : {"", "1 2", "../", "1/", "1234", "\xa5" "1", "A.B"}) EXPECT_FALSE(reports::extractSellerIdOk(bad)) << bad;
}

}  // namespace

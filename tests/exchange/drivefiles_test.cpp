// The diskette check: an edit whose new name is taken leaves the file as it was with a message;
// an edit to a free name renames it and rewrites the lottery code and the agency number; a marked
// file is erased on leaving; the list shows each file's amounts whole and scrolls under the bar;
// a file whose agency was corrected is received, also when the correction was killed halfway and
// made again.
#include <filesystem>

#include <gtest/gtest.h>

#include "exchange/drivefiles.h"
#include "receivefixture.h"
#include "store/journal.h"
#include "tests/support/killedchild.h"

namespace exchangetest {
namespace {

namespace fs = std::filesystem;

using rt::key::Del;
using rt::key::Down;
using rt::key::Enter;
using rt::key::Esc;
using rt::key::Up;

TEST(CheckDisk, EditToATakenNameThenToAFreeOneAndEraseMarked) {
  ReceiveFixture f;
  f.buildReceivingIndexes();
  f.lottery("V  ", "VALENCIA      \xb3");
  const qbtest::TempDir& drive = f.mapDrive('E');
  const auto on = [&](const char* n) { return std::filesystem::exists(std::filesystem::path(drive.path()) / n); };
  f.soundFile("E:\\AT001V__.DBF", 1, "V  ", {{2, 5, 1.50}, {3, 5, 2.00}});
  f.soundFile("E:\\AT003V__.DBF", 3, "V  ", {{2, 7, 4.00}});

  f.h.type("E");
  f.h.press(Enter);
  f.h.type("003");
  f.h.press({Enter, Enter});  // the agency of the other file: refused
  EXPECT_TRUE(f.runUntilWait([&] { exchange::checkTransferDisk(f.s); }));
  EXPECT_NE(f.shown(12, 14, 50).find("No se pudo renombrar AT001V__.DBF"), std::string::npos) << f.h.dump();
  EXPECT_TRUE(on("AT001V__.DBF"));
  EXPECT_EQ(f.records("E:\\AT003V__.DBF").size(), 2u);

  f.h.type("E");
  EXPECT_TRUE(f.runUntilWait([&] { exchange::checkTransferDisk(f.s); }));
  EXPECT_EQ(f.shown(10, 11, 33), "001 V   VALENCIA       02/01/2026") << f.h.dump();
  EXPECT_EQ(f.shown(10, 45, 9), "     1.50");
  EXPECT_EQ(f.shown(10, 55, 9), "     2.00");
  EXPECT_EQ(f.shown(10, 65, 9), "     3.50");

  f.h.type("E");
  f.h.press(Enter);
  f.h.type("004");
  f.h.type("M/");  // "/" is no letter, digit or blank: refused
  f.h.press({Enter, Enter});
  EXPECT_TRUE(f.runUntilWait([&] { exchange::checkTransferDisk(f.s); }));
  EXPECT_NE(f.shown(12, 14, 54).find("letras"), std::string::npos) << f.h.dump();
  EXPECT_TRUE(on("AT001V__.DBF"));

  f.h.type("E");
  f.h.press(Enter);
  f.h.type("004");
  f.h.type("M");
  f.h.press({Enter, Enter});
  EXPECT_TRUE(f.runUntilWait([&] { exchange::checkTransferDisk(f.s); }));
  EXPECT_FALSE(on("AT001V__.DBF"));
  ASSERT_TRUE(on("AT004M__.DBF"));
  for (const Record& r : f.records("E:\\AT004M__.DBF")) {
    EXPECT_EQ(text(r, "COD_LOT"), "M  ");
    EXPECT_EQ(num(r, "NRO_AGE"), 4);  // the records carry the agency of the name
  }

  f.h.type("E");
  f.h.press({Del, Esc});
  f.h.type("S");
  exchange::checkTransferDisk(f.s);
  EXPECT_TRUE(on("AT004M__.DBF"));  // AT003V__ comes first in the list: it was marked
  EXPECT_FALSE(on("AT003V__.DBF"));
}

// Agency 002 with lottery V and, on drive A:, agency 001's file that belongs to agency 007.
void misnamedFile(ReceiveFixture& f) {
  f.buildReceivingIndexes();
  f.lottery("V  ", "VALENCIA      \xb3");
  f.soundFile("A:\\AT001V__.DBF", 1, "V  ", {{2, 5, 1.50}, {3, 123, 2.00}});
}

// The correction of the agency from 001 to 007 on drive A:, run until the list waits again.
void correctTo007(ReceiveFixture& f) {
  f.h.type("A");
  f.h.press(Enter);
  f.h.type("007");
  f.h.press({Enter, Enter});
  EXPECT_TRUE(f.runUntilWait([&] { exchange::checkTransferDisk(f.s); }));
}

void expectReceivedAs007(ReceiveFixture& f, const std::string& driveDir) {
  f.receive();
  EXPECT_EQ(f.records("SERIALES").size(), 1u) << f.h.dump();
  const std::vector<Record> lines = f.records("DETASERI");
  ASSERT_EQ(lines.size(), 2u);
  for (const Record& r : lines) EXPECT_EQ(text(r, "VENDEDOR"), "007");
  EXPECT_FALSE(fs::exists(driveDir + "/AT007V__.DBF"));
}

TEST(CheckDisk, AFileWhoseAgencyWasCorrectedIsReceived) {
  ReceiveFixture f;
  const std::string driveDir = f.mapDrive('A').path();
  misnamedFile(f);
  correctTo007(f);
  EXPECT_FALSE(fs::exists(driveDir + "/AT001V__.DBF"));
  ASSERT_TRUE(fs::exists(driveDir + "/AT007V__.DBF"));
  for (const Record& r : f.records("A:\\AT007V__.DBF")) EXPECT_EQ(num(r, "NRO_AGE"), 7);
  EXPECT_TRUE(rt::fs::list(f.s.t.names(), "CHKD????.DBF").empty());  // the working copy is gone
  expectReceivedAs007(f, driveDir);
}

// The child: the correction killed at its `n`-th write to the drive. Exit 86 when killed.
int correctionKilledAt(const std::string& dataDir, const std::string& driveDir, int n) {
  try {
    rt::testing::HarnessOptions o;
    o.dataDir = dataDir;
    ReceiveFixture f(o);
    f.s.t.names().mapDrive('A', driveDir);
    qbtest::killAtWrite(n);
    correctTo007(f);
  } catch (...) {
    return 2;
  }
  return 0;
}

TEST(CheckDisk, ACorrectionKilledHalfwayLeavesOneFileThatTheSameCorrectionPutsRight) {
  ReceiveFixture made;
  const std::string madeDrive = made.mapDrive('A').path();
  misnamedFile(made);
  made.s.t.areas().closeAll();
  for (int n = 1;; ++n) {
    ASSERT_LT(n, 60);
    SCOPED_TRACE(n);
    const KillRound round(made.h.dataDir(), madeDrive);
    const std::string& dir = round.dir;
    const std::string& driveDir = round.driveDir;
    const int code = qbtest::exitOfChild([&] { return correctionKilledAt(dir, driveDir, n); });
    ASSERT_TRUE(code == 0 || code == 86) << "exit " << code;

    rt::testing::HarnessOptions o;
    o.dataDir = dir;
    ReceiveFixture again(o);
    again.s.t.names().mapDrive('A', driveDir);
    const std::vector<std::string> files = rt::fs::list(again.s.t.names(), "A:\\AT??????.DBF");
    ASSERT_EQ(files.size(), 1u);  // never both names, never none
    for (const Record& r : again.records("A:\\" + files[0])) {
      EXPECT_TRUE(num(r, "NRO_AGE") == 1 || num(r, "NRO_AGE") == 7);
      EXPECT_TRUE(files[0] == "AT001V__.DBF" || num(r, "NRO_AGE") == 7);
    }
    if (files[0] == "AT001V__.DBF") correctTo007(again);
    expectReceivedAs007(again, driveDir);
    if (code == 0) break;
  }
}

TEST(CheckDisk, LargeAmountsShowWholeAndALongListScrollsUnderTheBar) {
  ReceiveFixture f;
  f.buildReceivingIndexes();
  f.lottery("V  ", "VALENCIA      \xb3");
  f.mapDrive('A');
  f.soundFile("A:\\AT003V__.DBF", 3, "V  ", {{2, 5, 100000.00}, {3, 5, 5.00}});
  f.soundFile("A:\\AT004V__.DBF", 4, "V  ", {{2, 5, 1234567.89}, {3, 5, 99999.99}});
  for (int agency = 5; agency <= 14; ++agency) {
    char name[32];
    std::snprintf(name, sizeof name, "A:\\AT%03dV__.DBF", agency);
    f.soundFile(name, agency, "V  ", {{2, 5, 1.00}});
  }
  f.h.type("A");
  EXPECT_TRUE(f.runUntilWait([&] { exchange::checkTransferDisk(f.s); }));
  struct Cell {
    int row, col, len;
    const char* want;
  };
  const Cell cells[] = {{10, 44, 10, " 100000.00"}, {10, 54, 10, "      5.00"}, {10, 64, 10, " 100005.00"},
                        {11, 44, 10, "1234567.89"}, {11, 54, 10, " 99,999.99"}, {11, 64, 10, "1334567.88"},
                        {12, 44, 10, "      1.00"}};
  for (const Cell& c : cells) EXPECT_EQ(f.shown(c.row, c.col, c.len), c.want) << c.row << "," << c.col << "\n" << f.h.dump();
  EXPECT_EQ(f.shown(19, 11, 3), "012");  // ten rows in the window, its border below them
  EXPECT_EQ(f.shown(20, 11, 3).find_first_of("0123456789"), std::string::npos);

  f.h.type("A");
  for (int k = 0; k < 11; ++k) f.h.press(Down);
  EXPECT_TRUE(f.runUntilWait([&] { exchange::checkTransferDisk(f.s); }));
  EXPECT_EQ(f.shown(10, 11, 3), "005");
  EXPECT_EQ(f.shown(19, 11, 3), "014");
  EXPECT_EQ(f.shown(20, 11, 3).find_first_of("0123456789"), std::string::npos);

  f.h.type("A");
  for (int k = 0; k < 11; ++k) f.h.press(Down);
  for (int k = 0; k < 11; ++k) f.h.press(Up);
  EXPECT_TRUE(f.runUntilWait([&] { exchange::checkTransferDisk(f.s); }));
  EXPECT_EQ(f.shown(10, 11, 3), "003");
  EXPECT_EQ(f.shown(10, 44, 10), " 100000.00");
  EXPECT_EQ(f.shown(19, 11, 3), "012");
}

}  // namespace
}  // namespace exchangetest

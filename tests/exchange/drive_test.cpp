// The drive outlets: copying to a mapped drive's root with the probe file left there, the
// "No hay disco" window on a drive that is not ready (retry and Esc), the ILISTAS records of the
// lotteries sent, sending again the same day, the letter prompt, and a copy that fails.
#include <gtest/gtest.h>

#include <filesystem>

#include "exchange/transferbuild.h"
#include "exchange/drivecopy.h"
#include "exchange/sendscreen.h"
#include "fixture.h"
#include "sales/salestables.h"
#include "shell/salesareas.h"

namespace exchangetest {
namespace {

using rt::key::Enter;
using rt::key::Esc;
using rt::key::F2;

// Lotteries "V  " and ABC sold today; their two files built through the screen (list left by Esc).
void twoLotteriesBuilt(Fixture& f) {
  f.buildIndexes();
  f.lottery("V  ", "VALENCIA      \xb3");
  f.lottery("ABC", "ABECEDARIO    \xb3");
  f.sold("V  ", "3", 123, " ", 2.00);
  f.sold("ABC", "2", 45, " ", 1.00);
  f.h.press({'V', Enter, rt::key::Ins, 'A', 'B', 'C', Enter, Esc});
  exchange::sendSalesFiles(f.s);
  ASSERT_EQ(f.transferFiles(), (std::vector<std::string>{"AT001ABC.DBF", "AT001V__.DBF"}));
}

std::vector<std::string> issued(Fixture& f) {
  std::vector<std::string> out;
  for (const Record& r : f.records("ILISTAS"))
    out.push_back(r.at("FECHA").asDate().dmy() + "|" + text(r, "HORA") + "|" + text(r, "LOTERIA") + "|" +
                  text(r, "TIPO"));
  return out;
}

void expectCopied(Fixture& f, const qbtest::TempDir& drive) {
  for (const char* name : {"AT001ABC.DBF", "AT001V__.DBF"})
    EXPECT_EQ(drive.read(name), *rt::fs::readAll(f.s.t.names(), name)) << name;
  // The copies and nothing else: the probe leaves nothing on the medium.
  EXPECT_EQ(drive.names(), (std::vector<std::string>{"AT001ABC.DBF", "AT001V__.DBF"}));
}

TEST(DriveOutlets, DiscoCopiesEveryFileToARootAndClosesEachLottery) {
  Fixture f;
  twoLotteriesBuilt(f);
  const qbtest::TempDir& a = f.mapDrive('A');
  f.h.press({F2, 'D'});  // " Disco "
  EXPECT_FALSE(f.runUntilWait([&] { exchange::sendSalesFiles(f.s); }));
  expectCopied(f, a);
  EXPECT_EQ(f.at(19, 25, 28), "Copiando AT001V__.DBF en A:\\");
  const std::vector<std::string> expected = {"02/01/2026|09:00:00  |ABC|3", "02/01/2026|09:00:00  |V  |3"};
  EXPECT_EQ(issued(f), expected);

  // The sales screen's test now refuses both lotteries for the day.
  sales::SalesState st;
  st.issuedLists = true;
  f.s.t.areas().select(shell::salesarea::ILISTAS);
  ASSERT_TRUE(shell::useIndexed(f.s, "ILISTAS", {"ILISTAS"}));
  EXPECT_TRUE(sales::issuedToday(f.s, st, "V  "));
  EXPECT_TRUE(sales::issuedToday(f.s, st, "ABC"));
  f.s.t.areas().closeAll();

  // Sent again the same day: copied again (the medium's copies replaced), no new record.
  a.put("AT001V__.DBF", "changed");
  f.h.press({F2, 'D'});
  EXPECT_FALSE(f.runUntilWait([&] { exchange::sendSalesFiles(f.s); }));
  expectCopied(f, a);
  EXPECT_EQ(issued(f), expected);
}

TEST(DriveOutlets, ALotteryAlreadyClosedTodayGetsNoSecondRecord) {
  Fixture f;
  twoLotteriesBuilt(f);
  f.add("ILISTAS", {{"FECHA", rt::Value::date(kDay)}, {"HORA", T("CIERRE LOT")}, {"LOTERIA", T("V  ")}, {"TIPO", T("3")}});
  f.mapDrive('A');
  f.h.press({F2, 'D'});
  exchange::sendSalesFiles(f.s);
  EXPECT_EQ(issued(f), (std::vector<std::string>{"02/01/2026|CIERRE LOT|V  |3", "02/01/2026|09:00:00  |ABC|3"}));
}

TEST(DriveOutlets, ADriveNotReadyShowsTheWindowUntilEsc) {
  Fixture f;
  twoLotteriesBuilt(f);
  f.h.press({F2, 'D'});  // drive A is not mapped
  EXPECT_TRUE(f.runUntilWait([&] { exchange::sendSalesFiles(f.s); }));
  EXPECT_EQ(f.shown(18, 17, 48), "   No hay disco, esta protegido o sin formato   ");
  EXPECT_EQ(f.shown(19, 17, 48), "Pulse una tecla para reintentar o Esc para salir");

  f.h.press({F2, 'D', Enter, 'x', Esc});  // two retries, then Esc
  EXPECT_FALSE(f.runUntilWait([&] { exchange::sendSalesFiles(f.s); }));
  EXPECT_TRUE(issued(f).empty());
}

TEST(DriveOutlets, PendriveAsksTheLetterAgainOnEveryRetry) {
  Fixture f;
  twoLotteriesBuilt(f);
  const qbtest::TempDir& e = f.mapDrive('E');
  const qbtest::TempDir& g = f.mapDrive('G');
  f.h.press({F2, 'P'});
  EXPECT_TRUE(f.runUntilWait([&] { exchange::sendSalesFiles(f.s); }));
  EXPECT_EQ(f.shown(20, 30, 17), "Inserte Unidad: E");

  // Esc at the prompt probes the letter shown: E.
  f.h.press({F2, 'P', Esc});
  exchange::sendSalesFiles(f.s);
  expectCopied(f, e);
  EXPECT_FALSE(g.has("X"));

  // F is not ready: the window, a key, the prompt again; a lower-case g is G.
  f.h.press({F2, 'P', 'f'});  // a filled letter is taken at once
  EXPECT_TRUE(f.runUntilWait([&] { exchange::sendSalesFiles(f.s); }));
  EXPECT_NE(f.shown(18, 17, 48).find("No hay disco"), std::string::npos);
  f.h.press({F2, 'P', 'f', Enter, 'g'});
  exchange::sendSalesFiles(f.s);
  expectCopied(f, g);
  EXPECT_EQ(issued(f).size(), 2u);
}

TEST(DriveOutlets, OnlyLettersAToZNameADrive) {
  Fixture f;
  twoLotteriesBuilt(f);
  f.mapDrive('E');
  f.h.press({F2, 'P', '1', Enter});  // not a letter: the prompt stays
  EXPECT_TRUE(f.runUntilWait([&] { exchange::sendSalesFiles(f.s); }));
  EXPECT_EQ(f.shown(20, 30, 15), "Inserte Unidad:");
  EXPECT_TRUE(issued(f).empty());
  for (char c : {'A', 'Z'}) EXPECT_TRUE(exchange::validDriveLetter(c));
  for (char c : {'1', ':', '\\', '.', 'a', '@', '[', '\xa4'}) {
    EXPECT_FALSE(exchange::validDriveLetter(c)) << c;
    EXPECT_FALSE(exchange::probeDrive(f.s, c)) << c;
  }
}

TEST(DriveOutlets, ACopyThatFailsIsReportedAndItsLotteryStaysOpen) {
  Fixture f;
  twoLotteriesBuilt(f);
  const qbtest::TempDir& e = f.mapDrive('E');
  std::filesystem::create_directory(e / "AT001V__.DBF");  // the medium refuses this file
  f.h.press({F2, 'P', Enter});
  EXPECT_TRUE(f.runUntilWait([&] { exchange::sendSalesFiles(f.s); }));
  EXPECT_NE(f.shown(12, 14, 54).find("No se pudo copiar AT001V__.DBF en E:\\"), std::string::npos) << f.h.dump();
  EXPECT_EQ(issued(f), (std::vector<std::string>{"02/01/2026|09:00:00  |ABC|3"}));
  EXPECT_TRUE(e.has("AT001ABC.DBF"));
}

}  // namespace
}  // namespace exchangetest

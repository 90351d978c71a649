// Receiving another agency's transfer files at agency 002: the example stored record by record,
// the refusals (nothing of a refused file stored, the file left on the diskette), receiving the
// same diskette again, and the screen's own ways out.
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "exchange/receive.h"
#include "exchange/transfercheck.h"
#include "receivefixture.h"
#include "runtime/forms/forminput.h"
#include "tests/support/testdisk.h"
#include "runtime/value/number.h"
#include "tests/support/journalfile.h"

namespace exchangetest {
namespace {

namespace fs = std::filesystem;

using rt::key::Enter;
using rt::key::Esc;
using rt::literals::operator""_bs;

void exampleTables(ReceiveFixture& f) {
  f.buildReceivingIndexes();
  f.lottery("V  ", "VALENCIA      \xb3TRIPLE");
  f.sold("V  ", "2", 5, " ", 1.00);   // sold here already: the received amount is added to it
  f.sold("V  ", "3", 123, "1", 2.00);  // only under a sign: the blank-sign row is made
}

// Agency 001's file of lottery V: a terminal 5 twice, the triple 005, the triple 123, a mode 4.
void exampleFile(ReceiveFixture& f) {
  f.soundFile("A:\\AT001V__.DBF", 1, "V  ",
              {{2, 5, 1.50}, {3, 5, 2.00}, {3, 123, 0.25}, {4, 7, 1.00}, {2, 5, 0.50}, {3, 9, 0.00}});
}

std::string soldKey(const Record& r) {
  return text(r, "LOTERIA") + text(r, "TIPO") + std::to_string(static_cast<int>(num(r, "NUMERO"))) + "[" + text(r, "SIGNO") + "]";
}

// Every sold-amount record: its key and amount.
std::vector<std::string> soldRows(ReceiveFixture& f) {
  std::vector<std::string> out;
  for (const Record& r : f.records("NUM_JUGA")) out.push_back(soldKey(r) + rt::numberText(num(r, "BOLIVARES"), 15, 2));
  return out;
}

TEST(Receive, TheExampleIsStoredAsOneTicketOfTheSendingAgency) {
  ReceiveFixture f;
  exampleTables(f);
  const qbtest::TempDir& drive = f.mapDrive('A');
  exampleFile(f);
  f.receive();

  const std::vector<Record> serials = f.records("SERIALES");
  ASSERT_EQ(serials.size(), 1u);
  EXPECT_EQ(num(serials[0], "SERIAL"), 1);
  EXPECT_EQ(serials[0].at("FECHA").asDate(), kDay);
  EXPECT_EQ(text(serials[0], "HORA").substr(0, 5), "09:00");

  struct Line {
    const char* tipo;
    const char* numero;
    double amount;
  };
  const Line want[] = {{"2", "05", 1.50}, {"3", "005", 2.00}, {"3", "123", 0.25}, {"2", "05", 0.50}, {"3", "009", 0.00}};
  const std::vector<Record> lines = f.records("DETASERI");
  ASSERT_EQ(lines.size(), std::size(want));
  for (size_t k = 0; k < lines.size(); ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(num(lines[k], "SERIAL"), 1);
    EXPECT_EQ(lines[k].at("FECHA").asDate(), kDay);
    EXPECT_EQ(text(lines[k], "NO_LISTA"), "2");
    EXPECT_EQ(text(lines[k], "LOTERIA"), "V  ");
    EXPECT_EQ(text(lines[k], "TIPO"), want[k].tipo);
    EXPECT_EQ(rt::trimRight(text(lines[k], "NUMERO")), want[k].numero);
    EXPECT_NEAR(num(lines[k], "BOLIVARES"), want[k].amount, 1e-9);
    EXPECT_EQ(text(lines[k], "VENDEDOR"), "001");
    EXPECT_EQ(text(lines[k], "SIGNO"), " ");
  }

  std::map<std::string, double> sold;
  for (const Record& r : f.records("NUM_JUGA")) {
    EXPECT_EQ(r.at("FECHA").asDate(), kDay);
    EXPECT_EQ(text(r, "NO_LISTA"), "2");
    sold[soldKey(r)] += num(r, "BOLIVARES");
  }
  const std::map<std::string, double> wantSold = {
      {"V  25[ ]", 3.00}, {"V  35[ ]", 2.00}, {"V  3123[1]", 2.00}, {"V  3123[ ]", 0.25}, {"V  39[ ]", 0.00}};
  ASSERT_EQ(sold.size(), wantSold.size());
  for (const auto& [key, amount] : wantSold) EXPECT_NEAR(sold[key], amount, 1e-9) << key;

  // The result line; the file gone from the diskette and from the data directory; the probe left
  // nothing there.
  EXPECT_NE(f.shown(12, 14, 14).find("VALENCIA"), std::string::npos) << f.h.dump();
  EXPECT_EQ(f.shown(12, 31, 12), "        4.25") << f.h.dump();
  EXPECT_EQ(f.shown(12, 56, 10), "      4.25") << f.h.dump();
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(drive.path()) / "AT001V__.DBF"));
  EXPECT_TRUE(drive.names().empty()) << drive.listing();
  EXPECT_TRUE(rt::fs::list(f.s.t.names(), "RECI*.*").empty());
  EXPECT_TRUE(f.transferFiles().empty());
}

TEST(Receive, ACopyOfAReceivedDisketteStoresNothingNew) {
  ReceiveFixture f;
  exampleTables(f);
  const qbtest::TempDir& drive = f.mapDrive('A');
  exampleFile(f);
  std::filesystem::copy_file(std::filesystem::path(drive.path()) / "AT001V__.DBF", f.h.path("COPIA.DBF"));
  f.receive();
  ASSERT_EQ(f.records("SERIALES").size(), 1u);
  const auto sold = f.records("NUM_JUGA");

  std::filesystem::copy_file(f.h.path("COPIA.DBF"), std::filesystem::path(drive.path()) / "AT001V__.DBF");
  f.h.press(Enter);  // the keys run out in the message
  EXPECT_TRUE(f.runUntilWait([&] { exchange::receiveSales(f.s); }));
  EXPECT_NE(f.shown(13, 14, 40).find("ya fueron recibidas"), std::string::npos) << f.h.dump();
  EXPECT_EQ(f.records("SERIALES").size(), 1u);
  EXPECT_EQ(f.records("DETASERI").size(), 5u);
  EXPECT_EQ(f.records("NUM_JUGA").size(), sold.size());
  EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(drive.path()) / "AT001V__.DBF"));
}

// The register of received files cannot be synced: the sales are stored, the screen says the
// receipt was not noted, the register is left as it was, the file stays on the diskette and the
// receipt's journal stays. The next receipt notes it first, erases the file and stores nothing twice.
TEST(Receive, ARegisterThatCannotBeWrittenIsNotedByTheNextReceipt) {
  ReceiveFixture f;
  exampleTables(f);
  const qbtest::TempDir& drive = f.mapDrive('A');
  exampleFile(f);
  qbtest::disk().syncFault = [](int fd) {
    std::error_code error;
    const fs::path file = fs::read_symlink("/proc/self/fd/" + std::to_string(fd), error);
    return !error && file.filename() == "DISCOREC.TXT" ? EIO : 0;
  };
  f.receive();
  qbtest::disk().syncFault = nullptr;
  EXPECT_NE(f.shown(12, 14, 54).find("no se anot\xa2 su recepci\xa2n"), std::string::npos) << f.h.dump();
  EXPECT_EQ(f.records("SERIALES").size(), 1u);
  EXPECT_EQ(f.records("DETASERI").size(), 5u);
  EXPECT_FALSE(fs::exists(f.h.path("DISCOREC.TXT")) && fs::file_size(f.h.path("DISCOREC.TXT")) != 0);
  EXPECT_TRUE(fs::exists(fs::path(drive.path()) / "AT001V__.DBF"));
  EXPECT_TRUE(qbtest::journalHeld(f.h.path("DISCOREC.JRN")));

  // The next receipt finishes the one left first: the file noted and erased, none left to list.
  const auto sold = f.records("NUM_JUGA");
  f.h.press(Enter);  // the keys run out in the message
  EXPECT_TRUE(f.runUntilWait([&] { exchange::receiveSales(f.s); }));
  EXPECT_NE(f.h.dump().find("El disco no contiene lista de ventas."), std::string::npos) << f.h.dump();
  EXPECT_EQ(f.records("SERIALES").size(), 1u);
  EXPECT_EQ(f.records("DETASERI").size(), 5u);
  EXPECT_EQ(f.records("NUM_JUGA").size(), sold.size());
  EXPECT_FALSE(fs::exists(fs::path(drive.path()) / "AT001V__.DBF"));
  EXPECT_FALSE(qbtest::journalHeld(f.h.path("DISCOREC.JRN")));
  ASSERT_TRUE(exchange::openReceivingTables(f.s));
  EXPECT_TRUE(exchange::alreadyReceived(f.s, "001", "V  ", f.s.t.clock().today()));
  f.s.t.areas().closeAll();
}

// A file without stored numbers (only its summary, or only mode 4) is a ticket without lines: the
// register of received files tells it, so a copy of it is refused like any received file.
TEST(Receive, AFileWithoutLinesIsOneTicketAndNotReceivedTwice) {
  ReceiveFixture f;
  exampleTables(f);
  const qbtest::TempDir& drive = f.mapDrive('A');
  f.soundFile("A:\\AT001V__.DBF", 1, "V  ", {});
  f.soundFile("A:\\AT003V__.DBF", 3, "V  ", {{4, 7, 1.00}});
  const fs::path onDrive = fs::path(drive.path());
  fs::copy_file(onDrive / "AT001V__.DBF", f.h.path("COPIA1.DBF"));
  fs::copy_file(onDrive / "AT003V__.DBF", f.h.path("COPIA3.DBF"));
  f.receive();
  EXPECT_EQ(f.shown(12, 56, 10), "      0.00") << f.h.dump();
  EXPECT_EQ(f.shown(13, 56, 10), "      0.00") << f.h.dump();
  EXPECT_EQ(f.records("SERIALES").size(), 2u);
  EXPECT_TRUE(f.records("DETASERI").empty());
  EXPECT_FALSE(fs::exists(onDrive / "AT001V__.DBF"));

  fs::copy_file(f.h.path("COPIA1.DBF"), onDrive / "AT001V__.DBF");
  fs::copy_file(f.h.path("COPIA3.DBF"), onDrive / "AT003V__.DBF");
  f.h.press({Enter, Enter, Enter, Enter});  // the two messages "ya fueron recibidas"
  f.runUntilWait([&] { exchange::receiveSales(f.s); });
  EXPECT_EQ(f.records("SERIALES").size(), 2u);
  EXPECT_TRUE(fs::exists(onDrive / "AT001V__.DBF"));
  EXPECT_TRUE(fs::exists(onDrive / "AT003V__.DBF"));
  f.s.t.areas().closeAll();
  ASSERT_TRUE(exchange::openReceivingTables(f.s));
  EXPECT_TRUE(exchange::alreadyReceived(f.s, "001", "V  ", kDay));
  EXPECT_TRUE(exchange::alreadyReceived(f.s, "003", "V  ", kDay));
  EXPECT_FALSE(exchange::alreadyReceived(f.s, "001", "V  ", kDay.plusDays(1)));
  EXPECT_FALSE(exchange::alreadyReceived(f.s, "004", "V  ", kDay));
  f.s.t.areas().closeAll();
}

// Files that fail a test: nothing stored, the file stays on the diskette, the message names it.
struct BadFile {
  const char* what;
  std::function<void(ReceiveFixture&)> write;
  const char* shown;  // a text of the message ("" for the silent refusals)
};

TEST(Receive, RefusedFilesStoreNothingAndStay) {
  const exchange::TransferRecord day{kDay, 1, "V  ", 0, 0, 0_bs};
  auto one = [](exchange::TransferRecord r) { return std::vector<exchange::TransferRecord>{r}; };
  const std::vector<BadFile> cases = {
      {"yesterday", [](ReceiveFixture& f) { f.soundFile("A:\\AT001V__.DBF", 1, "V  ", {{2, 5, 1}}, kDay.plusDays(-1)); }, ""},
      {"unknown lottery", [](ReceiveFixture& f) { f.soundFile("A:\\AT001XYZ.DBF", 1, "XYZ", {{2, 5, 1}}); },
       "no hay loter\xa1" "a de c\xa2" "digo \"XYZ\"."},
      {"closed lottery", [](ReceiveFixture& f) { f.soundFile("A:\\AT001M__.DBF", 1, "M  ", {{2, 5, 1}}); }, ""},
      {"total 0.31 for 0.30",
       [&](ReceiveFixture& f) {
         f.writeFile("A:\\AT001V__.DBF", {kDay, 1, "V  ", 0, 2, 0.31_bs}, {{kDay, 1, "V  ", 2, 1, 0.10_bs}, {kDay, 1, "V  ", 2, 2, 0.20_bs}});
       },
       "es incorrecto"},
      {"mode 7", [&](ReceiveFixture& f) { f.writeFile("A:\\AT001V__.DBF", {kDay, 1, "V  ", 0, 1, 1_bs}, one({kDay, 1, "V  ", 7, 1, 1_bs})); }, "tipo de jugada"},
      {"terminal 100", [&](ReceiveFixture& f) { f.writeFile("A:\\AT001V__.DBF", {kDay, 1, "V  ", 0, 1, 1_bs}, one({kDay, 1, "V  ", 2, 100, 1_bs})); }, "fuera de rango"},
      {"triple 1000", [&](ReceiveFixture& f) { f.writeFile("A:\\AT001V__.DBF", {kDay, 1, "V  ", 0, 1, 1_bs}, one({kDay, 1, "V  ", 3, 1000, 1_bs})); }, "fuera de rango"},
      {"negative", [&](ReceiveFixture& f) { f.writeFile("A:\\AT001V__.DBF", {kDay, 1, "V  ", 0, 1, -1_bs}, one({kDay, 1, "V  ", 2, 1, -1_bs})); }, "monto inv\xa0lido"},
      {"wrong count", [&](ReceiveFixture& f) { f.writeFile("A:\\AT001V__.DBF", {kDay, 1, "V  ", 0, 2, 1_bs}, one({kDay, 1, "V  ", 2, 1, 1_bs})); }, "cantidad"},
      {"lottery of a record", [&](ReceiveFixture& f) { f.writeFile("A:\\AT001V__.DBF", {kDay, 1, "V  ", 0, 1, 1_bs}, one({kDay, 1, "M  ", 2, 1, 1_bs})); }, "distinta"},
      {"agency of the records", [&](ReceiveFixture& f) { f.writeFile("A:\\AT001V__.DBF", {kDay, 7, "V  ", 0, 1, 1_bs}, one({kDay, 7, "V  ", 2, 1, 1_bs})); }, "agencia"},
      {"not an agency", [&](ReceiveFixture& f) { f.writeFile("A:\\ATX01V__.DBF", {kDay, 1, "V  ", 0, 1, 1_bs}, one({kDay, 1, "V  ", 2, 1, 1_bs})); }, "agencia del nombre"},
      {"garbage",
       [](ReceiveFixture& f) {
         std::ofstream(f.s.t.names().pathFor("A:\\AT001V__.DBF").value(), std::ios::binary) << "\x03garbage that is no table";
       },
       "Archivo da\xa4" "ado (m\xa0s corto que un encabezado)"},
      {"a line wider than the sales tables",
       [&](ReceiveFixture& f) {
         f.writeWideFile("A:\\AT001V__.DBF", 16, {kDay, 1, "V  ", 0, 1, 50000000000.00_bs}, one({kDay, 1, "V  ", 2, 5, 50000000000.00_bs}));
       },
       "MON_JUG de 16,2; la venta: 12,2"},  // wider than the lines it would be stored in
      {"a day's total that would not fit",
       [&](ReceiveFixture& f) {
         f.sold("V  ", "3", 123, " ", 999999999.00);
         f.soundFile("A:\\AT001V__.DBF", 1, "V  ", {{2, 5, 1.00}, {3, 123, 0.50}, {3, 123, 0.50}});
       },
       "el n\xa3mero 123 con lo ya vendido no cabe en la venta"},
      {"a prize that could not be paid",
       [&](ReceiveFixture& f) {
         // 2,000,000.00 on a triple paying 600 for 1.00 would win 1,200,000,000.00: more than a
         // prize record holds. 1,000,000.00 on a terminal, paying 60, fits.
         f.add("TIPOLOTE", {{"LOTERIA", T("V  ")}, {"TIPO", T("3")}, {"NO_LUGARES", N(1, 0)}, {"POR_CADA1", N(1, 2)},
                            {"PAGAN_BS1", N(600, 2)}});
         f.add("TIPOLOTE", {{"LOTERIA", T("V  ")}, {"TIPO", T("2")}, {"NO_LUGARES", N(1, 0)}, {"POR_CADA1", N(1, 2)},
                            {"PAGAN_BS1", N(60, 2)}});
         f.soundFile("A:\\AT001V__.DBF", 1, "V  ", {{2, 88, 1000000.00}, {3, 888, 2000000.00}});
       },
       "el premio del n\xa3mero 888 no se podr\xa1" "a pagar"},
      {"more numbers than a file holds",
       [&](ReceiveFixture& f) {
         std::vector<Num> nums;
         for (int k = 0; k < 1101; ++k) nums.push_back({k < 100 ? 2.0 : 3.0, static_cast<double>(k < 100 ? k : (k - 100) % 1000), 0.01});
         f.soundFile("A:\\AT001V__.DBF", 1, "V  ", nums);
       },
       "tiene 1101 n\xa3meros (a lo sumo 1100)"},
      {"truncated",
       [&](ReceiveFixture& f) {
         f.soundFile("A:\\AT001V__.DBF", 1, "V  ", {{2, 5, 1}, {2, 6, 1}, {2, 7, 1}});
         const std::string p = f.s.t.names().pathFor("A:\\AT001V__.DBF").value();
         std::filesystem::resize_file(p, std::filesystem::file_size(p) - 40);
       },
       "Archivo da\xa4" "ado (m\xa0s corto que sus registros)"},  // whole, not cut by the window
  };
  (void)day;
  for (const BadFile& c : cases) {
    SCOPED_TRACE(c.what);
    ReceiveFixture f;
    f.buildReceivingIndexes();
    f.lottery("V  ", "VALENCIA      \xb3");
    f.add("LOTERIAS", {{"LOTERIA", T("M  ")}, {"NOMBRE", T("MARGARITA")}, {"HORA_CIERR", T("08:00A")}});
    const qbtest::TempDir& drive = f.mapDrive('A');
    c.write(f);
    const std::vector<std::string> soldBefore = soldRows(f);
    const auto before = rt::fs::list(f.s.t.names(), "A:\\AT??????.DBF");
    ASSERT_EQ(before.size(), 1u);
    std::string seen;
    f.h.press({Enter, Enter, Enter});
    f.runUntilWait([&] { exchange::receiveSales(f.s); });
    for (int r = 0; r < 25; ++r) seen += f.h.shownRowText(r) + "\n";
    if (*c.shown) {
      EXPECT_NE(seen.find(c.shown), std::string::npos) << seen;
    }
    EXPECT_TRUE(f.records("SERIALES").empty());
    EXPECT_TRUE(f.records("DETASERI").empty());
    EXPECT_EQ(soldRows(f), soldBefore);
    EXPECT_FALSE(qbtest::journalHeld(f.h.dataDir() + "/DISCOREC.JRN"));
    EXPECT_EQ(rt::fs::list(f.s.t.names(), "A:\\AT??????.DBF"), before);
    (void)drive;
  }
}

TEST(Receive, OwnAgencyEscapesAndEmptyDrivesStoreNothing) {
  ReceiveFixture f;
  exampleTables(f);
  const qbtest::TempDir& drive = f.mapDrive('A');
  f.h.press(Esc);  // Esc at the first wait: no probe
  exchange::receiveSales(f.s);
  EXPECT_TRUE(drive.names().empty());

  f.h.press(Enter);  // nothing on the diskette; the probe left nothing there either
  EXPECT_TRUE(f.runUntilWait([&] { exchange::receiveSales(f.s); }));
  EXPECT_NE(f.shown(7, 27, 37).find("El disco no contiene lista de ventas."), std::string::npos);
  EXPECT_TRUE(drive.names().empty()) << drive.listing();

  f.soundFile("A:\\AT002V__.DBF", 2, "V  ", {{2, 5, 1}});  // this agency's own file
  f.soundFile("A:\\AT001V__.DBF", 1, "V  ", {{2, 5, 1}});
  f.h.press(Enter);
  exchange::receiveSales(f.s);
  EXPECT_TRUE(f.records("SERIALES").empty());

  f.h.press({Enter, Esc});  // Esc at the confirmation (the own file is gone)
  std::filesystem::remove(std::filesystem::path(drive.path()) / "AT002V__.DBF");
  exchange::receiveSales(f.s);
  EXPECT_TRUE(f.records("SERIALES").empty());
  EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(drive.path()) / "AT001V__.DBF"));
}

TEST(Receive, ResultLinesScrollInsideTheWindow) {
  ReceiveFixture f;
  f.buildReceivingIndexes();
  f.lottery("V  ", "VALENCIA      \xb3");
  f.mapDrive('A');
  for (int agency = 3; agency <= 16; ++agency) {  // fourteen files: three more than the window's rows
    char name[32];
    std::snprintf(name, sizeof name, "A:\\AT%03dV__.DBF", agency);
    f.soundFile(name, agency, "V  ", {{2, 5, agency * 1.00}});
  }
  f.receive();
  EXPECT_EQ(f.records("SERIALES").size(), 14u);
  // Rows 12 to 22 hold the last eleven results, the 14th (16.00) at the bottom; the window's
  // border and the rows below it hold none.
  for (int row = 12; row <= 22; ++row) {
    SCOPED_TRACE(row);
    EXPECT_EQ(f.shown(row, 14, 14), "VALENCIA      ") << f.h.dump();
    EXPECT_EQ(f.shown(row, 56, 10), rt::forms::transform(rt::Value::number(row - 6, 2), "999,999.99"));
  }
  for (int row = 23; row <= 24; ++row) EXPECT_EQ(f.shown(row, 14, 14).find("VALENCIA"), std::string::npos) << row;
}

TEST(Receive, ChecksOfTheReader) {
  exchange::TransferContents c;
  c.status = exchange::ReadStatus::Ok;
  c.summary = {kDay, 1, "V  ", 0, 2, 0.30_bs};
  c.numbers = {{kDay, 1, "V  ", 2, 1, 0.10_bs}, {kDay, 1, "V  ", 4, 2, 0.20_bs}};
  EXPECT_EQ(exchange::transferProblem("AT001V__.DBF", c, "002"), "");
  EXPECT_EQ(exchange::transferProblem("AT002V__.DBF", c, "002"), exchange::kOwnAgencyProblem);
  EXPECT_EQ(exchange::storedRecords(c).size(), 1u);
  c.numbers[0].monJug = -0.10_bs;
  EXPECT_NE(exchange::transferProblem("AT001V__.DBF", c, "002"), "");
  c.numbers[0].monJug = 0.10_bs;
  c.summary.monJug = 0.31_bs;
  EXPECT_EQ(exchange::transferProblem("AT001V__.DBF", c, "002"), exchange::kTotalProblem);

  // One record per number and mode at most: 1,100 pass, one more is refused before any other test.
  exchange::TransferContents full;
  full.status = exchange::ReadStatus::Ok;
  for (int k = 0; k < 1100; ++k) full.numbers.push_back({kDay, 1, "V  ", k < 100 ? 2.0 : 3.0, k < 100 ? k * 1.0 : k - 100.0, 0.01_bs});
  full.summary = {kDay, 1, "V  ", 0, 1100, 11.00_bs};
  EXPECT_EQ(exchange::transferProblem("AT001V__.DBF", full, "002"), "");
  full.numbers.push_back({kDay, 1, "V  ", 7, 5000, -1_bs});
  EXPECT_EQ(exchange::transferProblem("AT001V__.DBF", full, "002"), "tiene 1101 n\xa3meros (a lo sumo 1100)");
}

}  // namespace
}  // namespace exchangetest

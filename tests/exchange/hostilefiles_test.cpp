// Files a hostile or careless diskette may carry, received at agency 002: every field read strictly,
// the record marks, the field list against the sales tables, the header's record count against the
// file's size, impossible dates and unknown codes. Each is refused with a word on the screen; the
// data directory is left byte for byte as it was, and another terminal sells afterwards.
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>

#include <gtest/gtest.h>

#include "exchange/drivefiles.h"
#include "exchange/receive.h"
#include "rawtransfer.h"
#include "receivefixture.h"
#include "shell/salesareas.h"
#include "store/gatelock.h"
#include "store/ticketstore.h"
#include "tests/support/journalfile.h"

using namespace rt::literals;

namespace exchangetest {
namespace {

namespace fs = std::filesystem;

using rt::key::Enter;

// Every file of a directory with its bytes.
std::map<std::string, std::string> snapshot(const std::string& dir) {
  std::map<std::string, std::string> out;
  for (const auto& e : fs::directory_iterator(dir)) {
    if (!e.is_regular_file()) continue;
    std::ifstream in(e.path(), std::ios::binary);
    out[e.path().filename().string()] = std::string(std::istreambuf_iterator<char>(in), {});
  }
  return out;
}

// Another terminal of the agency, as a process of its own, stores a ticket of one bet (the triple
// 123 of V) through the gates and the journal of every store; true when it was stored.
bool secondTerminalSells(const std::string& dataDir) {
  const pid_t child = fork();
  if (child < 0) return false;
  if (child == 0) {
    int code = 1;
    try {
      rt::testing::HarnessOptions o;
      o.dataDir = dataDir;
      ReceiveFixture f(o);
      f.s.g.nven = "2";
      if (exchange::openReceivingTables(f.s)) {
        rt::WorkAreas& areas = f.s.t.areas();
        store::GateLock gate(areas.area(shell::salesarea::NUM_JUGA).path(), store::Gate::SoldAmounts,
                              &f.s.t.names().keptFiles());
        double serial = 0;
        const std::vector<shell::Bet> bets = {{"V  ", "3", "123", 1.00_bs, " "}};
        if (gate.held() && store::storeBets(f.s, bets, {"2", false, {}}, "CAJA_2.JRN", "09:00:00AM", {}, serial)) code = 0;
      }
      f.s.t.areas().closeAll();
    } catch (...) {
      code = 2;
    }
    _exit(code);
  }
  int status = 0;
  if (waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return false;
  return true;
}

const std::string kToday = "20260102";

RawRecord summary(const std::string& count, const std::string& total, const std::string& date = kToday) {
  return rawRecord(date, 1, "V", "0", count, total);
}
RawRecord line(const std::string& mode, const std::string& number, const std::string& amount, char mark = ' ') {
  return rawRecord(kToday, 1, "V", mode, number, amount, mark);
}

// The template's field list with one field changed.
std::vector<RawField> withField(const std::string& name, int length, int decimals) {
  std::vector<RawField> f = templateFields();
  for (RawField& d : f)
    if (d.name == name) {
      d.length = length;
      d.decimals = decimals;
    }
  return f;
}

struct Hostile {
  const char* what;
  const char* file;     // its name on the diskette
  std::string bytes;    // what it holds
  uint64_t hole;        // bytes of nothing after them (a sparse file)
  const char* said;     // a part of the message shown
};

std::vector<Hostile> hostileFiles() {
  const auto T = templateFields();
  return {
      {"blank number", "AT001V__.DBF", rawTransfer(T, {summary("1", "2.50"), line("3", "", "2.50")}), 0,
       "registro 2: NRO_JUG inv\xa0lido"},
      {"number 12a", "AT001V__.DBF", rawTransfer(T, {summary("1", "2.50"), line("3", "12a", "2.50")}), 0,
       "NRO_JUG inv\xa0lido (\"12a\")"},
      {"blank amount", "AT001V__.DBF", rawTransfer(T, {summary("1", "0.00"), line("3", "12", "")}), 0,
       "MON_JUG inv\xa0lido"},
      {"amount abcd", "AT001V__.DBF", rawTransfer(T, {summary("1", "0.00"), line("3", "12", "abcd")}), 0,
       "MON_JUG inv\xa0lido (\"abcd\")"},
      {"amount 2.5x9", "AT001V__.DBF", rawTransfer(T, {summary("1", "2.50"), line("3", "12", "2.5x9")}), 0,
       "MON_JUG inv\xa0lido (\"2.5x9\")"},
      {"amount with a decimal comma", "AT001V__.DBF", rawTransfer(T, {summary("1", "2,00"), line("3", "12", "2,50")}),
       0, "MON_JUG inv\xa0lido (\"2,00\")"},
      {"amount with one decimal", "AT001V__.DBF", rawTransfer(T, {summary("1", "2.50"), line("3", "12", "2.5")}), 0,
       "MON_JUG inv\xa0lido (\"2.5\")"},
      {"a mark other than blank or *", "AT001V__.DBF",
       rawTransfer(T, {summary("2", "3.50"), line("2", "5", "1.50"), line("3", "7", "2.00", 'Z')}), 0,
       "registro 3: marca inv\xa0lida (\"Z\")"},
      {"amount of 200 decimals", "AT001V__.DBF",
       rawTransfer(withField("MON_JUG", 12, 200), {summary("1", "2.50"), line("3", "12", "2.50")}), 0, "MON_JUG"},
      {"number 255 wide", "AT001V__.DBF",
       rawTransfer(withField("NRO_JUG", 255, 0), {summary("1", "2.50"), line("3", "12", "2.50")}), 0,
       "NRO_JUG de 255,0; la venta: 4,0"},
      {"a count of 8.4 million records", "AT001V__.DBF",
       rawTransfer(T, {summary("1", "2.50"), line("3", "12", "2.50")}, 8400000), 0,
       "tiene 8399999 n\xa3meros (a lo sumo 1100)"},
      {"three records and a hole", "AT001V__.DBF",
       rawTransfer(T, {summary("3", "3.00"), line("2", "1", "1.00"), line("2", "2", "1.00"), line("3", "3", "1.00")}),
       256ull << 20, "Archivo da\xa4" "ado (su tama\xa4o no es el de 4 registros)"},
      {"no record at all", "AT001V__.DBF", rawTransfer(T, {}), 0, "sin registro de resumen"},
      {"month 13", "AT001V__.DBF", rawTransfer(T, {summary("1", "2.50", "20261332"), line("3", "12", "2.50")}), 0,
       "registro 1: fecha inv\xa0lida (\"20261332\")"},
      {"date of zeros", "AT001V__.DBF", rawTransfer(T, {summary("1", "2.50", "00000000"), line("3", "12", "2.50")}), 0,
       "fecha inv\xa0lida (\"00000000\")"},
      {"blank date", "AT001V__.DBF", rawTransfer(T, {summary("1", "2.50", ""), line("3", "12", "2.50")}), 0,
       "registro 1: fecha inv\xa0lida"},
      {"a lottery code no lottery has", "AT001XYZ.DBF",
       rawTransfer(T, {rawRecord(kToday, 1, "XYZ", "0", "1", "2.50"), rawRecord(kToday, 1, "XYZ", "3", "12", "2.50")}), 0,
       "no hay loter\xa1" "a de c\xa2" "digo \"XYZ\""},
      {"a lottery code in lower case", "AT001v__.DBF",
       rawTransfer(T, {rawRecord(kToday, 1, "v", "0", "1", "2.50"), rawRecord(kToday, 1, "v", "3", "12", "2.50")}), 0,
       "va en min\xa3sculas"},
  };
}

TEST(HostileFiles, EachIsRefusedWithAWordAndTheTablesStayAsTheyWere) {
  bool sold = false;
  for (const Hostile& c : hostileFiles()) {
    SCOPED_TRACE(c.what);
    ReceiveFixture f;
    f.buildReceivingIndexes();
    f.lottery("V  ", "VALENCIA      \xb3");
    f.sold("V  ", "3", 12, " ", 1.00);
    const qbtest::TempDir& drive = f.mapDrive('A');
    drive.put(c.file, c.bytes);
    if (c.hole) fs::resize_file(drive.file(c.file), c.bytes.size() + c.hole);
    const auto before = snapshot(f.h.dataDir());
    f.h.press({Enter, Enter});
    f.runUntilWait([&] { exchange::receiveSales(f.s); });
    std::string seen;
    for (int r = 0; r < 25; ++r) seen += f.h.shownRowText(r) + "\n";
    EXPECT_NE(seen.find(std::string("No se recibe ") + c.file), std::string::npos) << seen;
    EXPECT_NE(seen.find(c.said), std::string::npos) << seen;
    EXPECT_EQ(snapshot(f.h.dataDir()), before);
    EXPECT_EQ(drive.names(), std::vector<std::string>{c.file});  // the file stays, nothing beside it
    if (!sold) {  // once: no gate, lock or journal is left behind by a refusal
      sold = true;
      EXPECT_TRUE(secondTerminalSells(f.h.dataDir()));
      const std::vector<Record> lines = f.records("DETASERI");
      EXPECT_EQ(lines.size(), 1u);
      if (lines.size() == 1) {
        EXPECT_EQ(text(lines[0], "VENDEDOR"), "2  ");
      }
    }
  }
}

// A line marked deleted is no sale: the summary counts and adds up the live lines only, and the
// deleted one is neither stored nor added to its number's sold amount.
TEST(HostileFiles, ALineMarkedDeletedIsNoSale) {
  ReceiveFixture f;
  f.buildReceivingIndexes();
  f.lottery("V  ", "VALENCIA      \xb3");
  const qbtest::TempDir& drive = f.mapDrive('A');
  drive.put("AT001V__.DBF", rawTransfer(templateFields(), {summary("1", "1.50"), line("2", "5", "1.50"),
                                                           line("3", "7", "2.00", '*')}));
  f.receive();
  const std::vector<Record> lines = f.records("DETASERI");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(rt::trimRight(text(lines[0], "NUMERO")), "05");
  const std::vector<Record> sold = f.records("NUM_JUGA");
  ASSERT_EQ(sold.size(), 1u);
  EXPECT_EQ(num(sold[0], "NUMERO"), 5);
  EXPECT_FALSE(drive.has("AT001V__.DBF"));
}

// The receipt checks the agency number as the send does: AGENCIA=7 receives nothing, not even a
// file of agency 007, and leaves the diskette as it was.
TEST(HostileFiles, AnAgencyNumberOfOtherThanThreeDigitsReceivesNothing) {
  for (const char* agency : {"7", "", "0077", "abc"}) {
    SCOPED_TRACE(agency);
    ReceiveFixture f;
    f.s.g.no_agencia = agency;
    f.buildReceivingIndexes();
    f.lottery("AUR", "TRIPLE AURORA ");
    const qbtest::TempDir& drive = f.mapDrive('A');
    f.soundFile("A:\\AT007AUR.DBF", 7, "AUR", {{3, 123, 1.50}, {3, 124, 2.00}});
    const auto before = snapshot(f.h.dataDir());
    f.h.press({Enter, Enter, Enter});
    f.runUntilWait([&] { exchange::receiveSales(f.s); });
    std::string seen;
    for (int r = 0; r < 25; ++r) seen += f.h.shownRowText(r) + "\n";
    EXPECT_NE(seen.find("N\xa3mero de agencia (AGENCIA) inv\xa0lido"), std::string::npos) << seen;
    EXPECT_NE(seen.find("No se recibe nada."), std::string::npos) << seen;
    EXPECT_EQ(snapshot(f.h.dataDir()), before);
    EXPECT_EQ(drive.names(), std::vector<std::string>{"AT007AUR.DBF"});
  }
}

// Terminal 001 of this agency sold AUR today; the file of agency 001 for AUR is another agency's
// sales and is received: the terminal id and the agency number are not the same thing.
TEST(HostileFiles, ATerminalOfTheSameNumberAsTheSendingAgencyDoesNotStopItsFile) {
  ReceiveFixture f;
  f.buildReceivingIndexes();
  f.lottery("AUR", "TRIPLE AURORA ");
  f.Window::add("DETASERI", {"DETASERI", "DETAVEND"}, {{"FECHA", rt::Value::date(kDay)}, {"SERIAL", N(1)}, {"NO_LISTA", T("2")}, {"NUMERO", T("777")},
                     {"LOTERIA", T("AUR")}, {"TIPO", T("3")}, {"BOLIVARES", N(1, 2)}, {"VENDEDOR", T("001")}});
  const qbtest::TempDir& drive = f.mapDrive('A');
  f.soundFile("A:\\AT001AUR.DBF", 1, "AUR", {{3, 123, 1.50}});
  f.receive();
  EXPECT_EQ(f.records("DETASERI").size(), 2u) << f.h.dump();
  EXPECT_FALSE(drive.has("AT001AUR.DBF"));
}

// "Chequear diskette" shows a file that is no table, or is empty, as what it is, not as a row of a
// blank date and amounts of 0.00; a sound file without records keeps its empty date and zeros.
TEST(HostileFiles, CheckingADisketteShowsGarbageAndEmptyFilesAsSuch) {
  ReceiveFixture f;
  f.buildReceivingIndexes();
  f.lottery("V  ", "VALENCIA      \xb3");
  const qbtest::TempDir& drive = f.mapDrive('A');
  drive.put("AT001V__.DBF", "\x03garbage that is no table");
  drive.put("AT002V__.DBF", "");
  drive.put("AT003V__.DBF", rawTransfer(templateFields(), {}));
  drive.put("AT004V__.DBF", rawTransfer(templateFields(), {summary("1", "2.50"), line("3", "12a", "2.50")}));
  f.soundFile("A:\\AT005V__.DBF", 5, "V  ", {{3, 12, 2.50}});
  f.h.type("A");
  EXPECT_TRUE(f.runUntilWait([&] { exchange::checkTransferDisk(f.s); }));
  // Agency, code and name; then the date (or the word) and the three amounts in their cells.
  const auto row = [](const char* agency, const std::string& date, const std::string& amounts) {
    return std::string(agency) + " V   VALENCIA       " + rt::padRight(date, 10) + " " + rt::padRight(amounts, 29);
  };
  const std::string want[] = {
      row("001", " da\xa4" "ado", ""),
      row("002", " vac\xa1o", ""),
      row("003", "", "     0.00      0.00      0.00"),
      row("004", " da\xa4" "ado", ""),
      row("005", "02/01/2026", "     0.00      2.50      2.50"),
  };
  for (int k = 0; k < 5; ++k) EXPECT_EQ(f.shown(10 + k, 11, 63), want[k]) << f.h.dump();
}

// The diskette's probe neither writes through a link nor leaves a file: links on the diskette
// named as the old probe file ("x", "X"), to a table of the agency and to a file that does not
// exist, leave the table whole and make nothing, whichever screen probes.
TEST(HostileFiles, TheProbeNeverWritesThroughALinkOnTheDiskette) {
  ReceiveFixture f;
  f.buildReceivingIndexes();
  f.lottery("V  ", "VALENCIA      \xb3");
  f.soundFile("AT001V__.DBF", 1, "V  ", {{3, 12, 2.50}});  // a table of the data directory's own
  const qbtest::TempDir& drive = f.mapDrive('A');
  const std::string serials = f.h.path("SERIALES.DBF");
  ASSERT_EQ(::symlink(serials.c_str(), drive.file("x").c_str()), 0);
  ASSERT_EQ(::symlink((f.h.dataDir() + "/NUEVO.DBF").c_str(), drive.file("X").c_str()), 0);
  const auto before = snapshot(f.h.dataDir());
  f.h.press({Enter, Enter});
  f.runUntilWait([&] { exchange::receiveSales(f.s); });
  EXPECT_NE(f.h.shownRowText(7).find("El disco no contiene lista de ventas."), std::string::npos);
  f.h.type("A");
  f.h.press(Enter);
  f.runUntilWait([&] { exchange::checkTransferDisk(f.s); });
  EXPECT_NE(f.h.shownRowText(7).find("El disco no contiene lista de ventas."), std::string::npos);
  EXPECT_EQ(snapshot(f.h.dataDir()), before);
  EXPECT_EQ(drive.names(), (std::vector<std::string>{"X", "x"}));
}

}  // namespace
}  // namespace exchangetest

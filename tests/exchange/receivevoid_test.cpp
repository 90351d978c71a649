// A receipt cut short that cannot be finished (an amount wider than the sales tables, a day's
// total that no longer fits, its local copy lost): the start-up voids it, takes back what it
// wrote, says so and goes on; the file stays on the drive. The void killed at each of its writes
// and begun again takes back nothing twice.
#include <filesystem>
#include <functional>

#include <gtest/gtest.h>

#include "exchange/receiptvoid.h"
#include "exchange/receive.h"
#include "exchange/register.h"
#include "exchange/transfercheck.h"
#include "receivefixture.h"
#include "runtime/value/error.h"
#include "runtime/value/number.h"
#include "shell/salesareas.h"
#include "shell/startupnotices.h"
#include "store/gatelock.h"
#include "store/storejournal.h"
#include "store/ticketstore.h"
#include "tests/support/killedchild.h"
#include "tests/support/journalfile.h"

namespace exchangetest {
namespace {

namespace fs = std::filesystem;

constexpr const char* kDrivePath = "A:\\AT001V__.DBF";
constexpr const char* kLocal = "RECI0001.DBF";

// The live records of the sales tables as text, in file order.
std::vector<std::string> liveRows(ReceiveFixture& f) {
  std::vector<std::string> out;
  for (const char* table : {"SERIALES", "DETASERI", "NUM_JUGA"}) {
    rt::WorkArea a(f.s.t.names());
    EXPECT_TRUE(a.open(table, rt::OpenMode::Shared)) << table;
    for (a.goTop(); !a.eof(); a.skip()) out.push_back(std::string(table) + ":" + a.recordBytes().substr(1));
  }
  return out;
}

// Agency 002's tables with its own ticket 1 (terminal 05 of V, 1.00, sold), the file `write`
// puts on the drive, and its local copy, then the store of that copy as a receipt stopped
// where `stop` makes it stop: the receipt's journal is left.
struct Cut {
  const char* what;
  std::function<void(ReceiveFixture&)> write;
  int stopAt;            // the store's write where it is killed; 0: none (the store's own error stops it)
  bool loseLocal;        // the local copy erased after the stop
  const char* reason;    // the void's reason as the window shows it
};

void prepare(ReceiveFixture& f, const Cut& c) {
  f.buildReceivingIndexes();
  f.lottery("V  ", "VALENCIA      \xb3");
  f.add("SERIALES", {{"SERIAL", N(1)}, {"FECHA", rt::Value::date(kDay)}, {"HORA", T("08:00:00AM")}});
  f.sold("V  ", "2", 5, " ", 1.00);
  f.buildReceivingIndexes();
  c.write(f);
  ASSERT_TRUE(rt::fs::copy(f.s.t.names(), kDrivePath, kLocal));
}

// The store of the local copy as the program stored it before its amounts and its field list were
// checked: every record after the summary read as it comes.
void storeCut(ReceiveFixture& f, const Cut& c) {
  std::vector<shell::Bet> bets;
  {
    rt::WorkArea file(f.s.t.names());
    ASSERT_TRUE(file.open(kLocal, rt::OpenMode::Shared));
    for (file.goTo(2); !file.eof(); file.skip()) {
      exchange::TransferRecord r;
      r.tipJug = file.field("TIP_JUG").asNumber();
      r.nroJug = file.field("NRO_JUG").asNumber();
      r.monJug = file.field("MON_JUG").asNumber();
      if (r.tipJug == 2 || r.tipJug == 3)
        bets.push_back({"V  ", r.tipJug == 2 ? "2" : "3", exchange::lineNumber(r), r.monJug, " "});
    }
  }
  const auto store = [&] {
    ASSERT_TRUE(exchange::openReceivingTables(f.s));
    store::GateLock soldGate(f.s.t.areas().area(shell::salesarea::NUM_JUGA).path(), store::Gate::SoldAmounts, &f.s.t.areas());
    store::StoreJournal journal(f.s, exchange::kReceiptJournal);
    double serial = 0;
    store::storeBets(f.s, bets, {"001", false, nullptr}, journal, "09:00:00AM", {kDrivePath, kLocal}, serial);
  };
  if (c.stopAt > 0) {  // killed at that write
    ASSERT_EQ(qbtest::exitOfChild([&] {
                qbtest::killAtWrite(c.stopAt);
                store();
                return 0;
              }),
              86);
  } else {  // stopped by the store's own error
    EXPECT_THROW(store(), rt::Error);
    f.s.t.areas().closeAll();
  }
  ASSERT_TRUE(qbtest::journalHeld(f.h.dataDir() + "/DISCOREC.JRN"));
  if (c.loseLocal) rt::fs::erase(f.s.t.names(), kLocal);
}

const std::vector<Cut>& cuts() {
  static const std::vector<Cut> all = {
      {"a line wider than the sales tables",
       [](ReceiveFixture& f) {
         f.writeWideFile(kDrivePath, 16, {kDay, 1, "V  ", 0, 2, 50000000001.00},
                         {{kDay, 1, "V  ", 2, 5, 1.00}, {kDay, 1, "V  ", 2, 7, 50000000000.00}});
       },
       0, false, "Archivo da\xa4" "ado (MON_JUG de 16,2; la venta: 12,2)"},  // its copy is refused as it is read
      {"a day's total that no longer fits",
       [](ReceiveFixture& f) {
         f.sold("V  ", "3", 123, " ", 999999999.00);
         f.soundFile(kDrivePath, 1, "V  ", {{2, 5, 1.50}, {3, 123, 1.00}});
       },
       0, false, "el n\xa3mero 123 con lo ya vendido no cabe en la venta"},
      {"the local copy lost",
       [](ReceiveFixture& f) { f.soundFile(kDrivePath, 1, "V  ", {{2, 5, 1.50}, {2, 8, 2.00}, {3, 5, 0.25}}); },
       7, true, "su copia local falta o est\xa0 da\xa4" "ada"},
  };
  return all;
}

// A terminal of agency 002 on `dataDir` with drive A: on `driveDir`.
std::unique_ptr<ReceiveFixture> terminalOn(const std::string& dataDir, const std::string& driveDir) {
  rt::testing::HarnessOptions o;
  o.dataDir = dataDir;
  auto f = std::make_unique<ReceiveFixture>(o);
  f->s.t.names().mapDrive('A', driveDir);
  exchange::registerExchange(f->s.reg);
  return f;
}

void expectVoided(ReceiveFixture& f, const std::vector<std::string>& before, const std::string& driveDir) {
  EXPECT_EQ(liveRows(f), before);
  EXPECT_FALSE(qbtest::journalHeld(f.h.dataDir() + "/DISCOREC.JRN"));
  EXPECT_FALSE(fs::exists(f.h.dataDir() + "/DISCOREC.ANU"));
  EXPECT_FALSE(fs::exists(f.h.dataDir() + "/" + kLocal));
  EXPECT_TRUE(fs::exists(driveDir + "/AT001V__.DBF"));
  EXPECT_FALSE(fs::exists(f.h.dataDir() + "/DISCOREC.TXT"));  // not registered as received
}

TEST(ReceiveVoided, AStartUpVoidsAReceiptItCannotFinishSaysSoAndGoesOn) {
  std::vector<Cut> all = cuts();
  all.push_back({"more numbers than a file holds",
                 [](ReceiveFixture& f) {
                   std::vector<Num> nums;
                   for (int k = 0; k < 1101; ++k) nums.push_back({k < 100 ? 2.0 : 3.0, static_cast<double>(k < 100 ? k : (k - 100) % 1000), 0.01});
                   f.soundFile(kDrivePath, 1, "V  ", nums);
                 },
                 1500, false, "tiene 1101 n\xa3meros (a lo sumo 1100)"});
  for (const Cut& c : all) {
    SCOPED_TRACE(c.what);
    ReceiveFixture f;
    const std::string driveDir = f.mapDrive('A').path();
    prepare(f, c);
    const std::vector<std::string> before = liveRows(f);
    storeCut(f, c);
    EXPECT_NE(liveRows(f), before);  // the stop left part of the ticket

    exchange::registerExchange(f.s.reg);
    EXPECT_NO_THROW(f.s.reg.runProcedure(f.s, "RECUPERA_RECIBO"));
    // The start-up keeps its message for the main screen, where it waits for a key.
    ASSERT_EQ(f.s.notices.size(), 1u);
    f.h.press({' '});
    shell::showStartupNotices(f.s);
    EXPECT_TRUE(f.s.notices.empty());
    EXPECT_EQ(rt::trimRight(f.shown(11, 13, 56)), "No se pudo terminar la recepci\xa2n de AT001V__.DBF:") << f.h.dump();
    EXPECT_EQ(rt::trimRight(f.shown(12, 13, 56)), c.reason);
    EXPECT_EQ(rt::trimRight(f.shown(13, 13, 56)), "Qued\xa2 anulada: el archivo sigue en el disco.");
    expectVoided(f, before, driveDir);

    // The next start-up finds nothing left to do.
    EXPECT_NO_THROW(f.s.reg.runProcedure(f.s, "RECUPERA_RECIBO"));
    expectVoided(f, before, driveDir);
  }
}

// The child: the start-up's void killed at its `n`-th write. Exit 86 when killed, 0 when done.
int voidKilledAt(const std::string& dataDir, const std::string& driveDir, int n) {
  try {
    auto f = terminalOn(dataDir, driveDir);
    qbtest::killAtWrite(n);
    f->s.reg.runProcedure(f->s, "RECUPERA_RECIBO");
    store::storeWriteHook() = nullptr;
  } catch (...) {
    return 2;
  }
  return 0;
}

TEST(ReceiveVoided, AVoidKilledAtEachWriteAndBegunAgainTakesBackEverythingOnce) {
  for (const Cut& c : cuts()) {
    SCOPED_TRACE(c.what);
    ReceiveFixture made;
    const std::string madeDrive = made.mapDrive('A').path();
    prepare(made, c);
    const std::vector<std::string> before = liveRows(made);
    storeCut(made, c);
    int n = 1;
    for (;; ++n) {
      ASSERT_LT(n, 100) << "the void never ended";
      SCOPED_TRACE(n);
      const KillRound round(made.h.dataDir(), madeDrive);
      const std::string& dir = round.dir;
      const std::string& driveDir = round.driveDir;
      const int code = qbtest::exitOfChild([&] { return voidKilledAt(dir, driveDir, n); });
      ASSERT_TRUE(code == 0 || code == 86) << "exit " << code;
      auto again = terminalOn(dir, driveDir);
      again->s.reg.runProcedure(again->s, "RECUPERA_RECIBO");
      expectVoided(*again, before, driveDir);
      if (code == 0) break;
    }
    EXPECT_GT(n, 4);  // the void has several writes, each one tried
  }
}

// A receipt whose amounts fit is still finished by the start-up, with no window.
TEST(ReceiveVoided, AReceiptThatCanBeFinishedIsFinished) {
  ReceiveFixture f;
  const std::string driveDir = f.mapDrive('A').path();
  const Cut c{"fits", [](ReceiveFixture& g) { g.soundFile(kDrivePath, 1, "V  ", {{2, 5, 1.50}, {3, 123, 1.00}}); }, 4,
              false, ""};
  prepare(f, c);
  storeCut(f, c);
  exchange::registerExchange(f.s.reg);
  f.s.reg.runProcedure(f.s, "RECUPERA_RECIBO");
  EXPECT_EQ(f.h.shownRowText(11).find("No se pudo"), std::string::npos);
  EXPECT_FALSE(qbtest::journalHeld(f.h.dataDir() + "/DISCOREC.JRN"));
  EXPECT_FALSE(fs::exists(driveDir + "/AT001V__.DBF"));
  size_t lines = 0;
  for (const Record& r : f.records("DETASERI"))
    if (text(r, "VENDEDOR") == "001") ++lines;
  EXPECT_EQ(lines, 2u);
}

}  // namespace
}  // namespace exchangetest

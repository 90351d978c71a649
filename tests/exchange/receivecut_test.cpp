// A receipt cut short is finished from its journal alone, whatever became of its local copy: the
// start-up (or the next receipt) writes what the journal planned, registers the file and says
// nothing; a recovery killed at each of its writes and begun again stores the file once. A file
// whose amounts cannot be written is refused before its journal: nothing stored, nothing left.
#include <filesystem>
#include <functional>

#include <gtest/gtest.h>

#include "exchange/receive.h"
#include "exchange/register.h"
#include "exchange/transfercheck.h"
#include "receivefixture.h"
#include "runtime/value/error.h"
#include "runtime/value/number.h"
#include "shell/salesareas.h"
#include "store/gatelock.h"
#include "store/journal.h"
#include "store/ticketstore.h"
#include "tests/support/journalfile.h"
#include "tests/support/killedchild.h"

namespace exchangetest {
namespace {

namespace fs = std::filesystem;
using rt::literals::operator""_bs;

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

// Agency 002's tables with its own ticket 1 (terminal 05 of V, 1.00, sold), the file `write` puts on
// the drive, and its local copy.
void prepare(ReceiveFixture& f, const std::function<void(ReceiveFixture&)>& write) {
  f.buildReceivingIndexes();
  f.lottery("V  ", "VALENCIA      \xb3");
  f.add("SERIALES", {{"SERIAL", N(1)}, {"FECHA", rt::Value::date(kDay)}, {"HORA", T("08:00:00AM")}});
  f.sold("V  ", "2", 5, " ", 1.00);
  f.buildReceivingIndexes();
  write(f);
  ASSERT_TRUE(rt::fs::copy(f.s.t.names(), kDrivePath, kLocal));
}

// The store of the local copy as the receipt stores it, without the receipt's checks of its amounts
// and of its field list (every record after the summary read as it comes); its journal names
// `drivePath` and `localName` as the files to erase once it is whole.
void storeCopy(ReceiveFixture& f, const std::string& drivePath = kDrivePath, const std::string& localName = kLocal) {
  std::vector<shell::Bet> bets;
  {
    rt::WorkArea file(f.s.t.names());
    ASSERT_TRUE(file.open(kLocal, rt::OpenMode::Shared));
    for (file.goTo(2); !file.eof(); file.skip()) {
      exchange::TransferRecord r;
      r.tipJug = file.field("TIP_JUG").asNumber();
      r.nroJug = file.field("NRO_JUG").asNumber();
      r.monJug = file.amount("MON_JUG");
      if (r.tipJug == 2 || r.tipJug == 3)
        bets.push_back({"V  ", r.tipJug == 2 ? "2" : "3", exchange::lineNumber(r), r.monJug, " "});
    }
  }
  ASSERT_TRUE(exchange::openReceivingTables(f.s));
  store::GateLock soldGate(f.s.t.areas().area(shell::salesarea::NUM_JUGA).path(), store::Gate::SoldAmounts,
                           &f.s.t.names().keptFiles());
  double serial = 0;
  store::storeBets(f.s, bets, {"001", false, nullptr}, "DISCOREC.JRN", "09:00:00AM",
                   {"ARCHIVO " + drivePath, "COPIA " + localName}, serial);
}

// The store of the local copy killed after its lines: its journal left pending.
void storeCopyKilled(ReceiveFixture& f, const std::string& drivePath = kDrivePath,
                     const std::string& localName = kLocal) {
  ASSERT_EQ(qbtest::exitOfChild([&] {
              qbtest::killWhen([](const qbtest::FileChange& c) { return qbtest::changes(c, "NUM_JUGA.DBF"); });
              storeCopy(f, drivePath, localName);
              return 0;
            }),
            qbtest::kKilledExit);
  ASSERT_TRUE(qbtest::journalHeld(f.h.dataDir() + "/DISCOREC.JRN"));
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

void soundThree(ReceiveFixture& f) { f.soundFile(kDrivePath, 1, "V  ", {{2, 5, 1.50}, {2, 8, 2.00}, {3, 5, 0.25}}); }

// The file stored once: the ticket of agency 001 with its three lines, the day's amounts with them,
// the file registered, its local copy gone, no journal pending.
void expectStoredOnce(ReceiveFixture& f) {
  size_t lines = 0;
  for (const Record& r : f.records("DETASERI"))
    if (text(r, "VENDEDOR") == "001") ++lines;
  EXPECT_EQ(lines, 3u);
  size_t tickets = 0;
  for (const Record& r : f.records("SERIALES")) tickets += num(r, "SERIAL") == 2;
  EXPECT_EQ(tickets, 1u);
  std::map<std::string, double> sold;
  for (const Record& r : f.records("NUM_JUGA")) sold[text(r, "TIPO") + std::to_string(int(num(r, "NUMERO")))] += num(r, "BOLIVARES");
  EXPECT_DOUBLE_EQ(sold["25"], 2.50);
  EXPECT_DOUBLE_EQ(sold["28"], 2.00);
  EXPECT_DOUBLE_EQ(sold["35"], 0.25);
  EXPECT_FALSE(qbtest::journalHeld(f.h.dataDir() + "/DISCOREC.JRN"));
  EXPECT_FALSE(fs::exists(f.h.dataDir() + "/" + kLocal));
  EXPECT_TRUE(fs::exists(f.h.dataDir() + "/DISCOREC.TXT"));  // registered as received
}

TEST(ReceiveCut, AnAmountThatCannotBeWrittenStoresNothingAndLeavesNoJournal) {
  const std::function<void(ReceiveFixture&)> files[] = {
      [](ReceiveFixture& f) {  // a line wider than the sales tables
        f.writeWideFile(kDrivePath, 16, {kDay, 1, "V  ", 0, 2, 50000000001.00_bs},
                        {{kDay, 1, "V  ", 2, 5, 1.00_bs}, {kDay, 1, "V  ", 2, 7, 50000000000.00_bs}});
      },
      [](ReceiveFixture& f) {  // a day's total that no longer fits
        f.sold("V  ", "3", 123, " ", 999999999.00);
        f.soundFile(kDrivePath, 1, "V  ", {{2, 5, 1.50}, {3, 123, 1.00}});
      }};
  for (const auto& write : files) {
    ReceiveFixture f;
    f.mapDrive('A');
    prepare(f, write);
    const std::vector<std::string> before = liveRows(f);
    EXPECT_THROW(storeCopy(f), rt::Error);
    f.s.t.areas().closeAll();
    EXPECT_EQ(liveRows(f), before);
    EXPECT_FALSE(qbtest::journalHeld(f.h.dataDir() + "/DISCOREC.JRN"));
  }
}

// Killed after its lines, its local copy then lost: the start-up finishes it from the journal, with
// no window, and registers the file; the drive's file stays (nothing to compare it with), and a
// second receipt of it is refused as received.
TEST(ReceiveCut, AReceiptWhoseLocalCopyIsLostIsFinishedFromItsJournal) {
  ReceiveFixture f;
  const std::string driveDir = f.mapDrive('A').path();
  prepare(f, soundThree);
  ASSERT_NO_FATAL_FAILURE(storeCopyKilled(f));
  ASSERT_TRUE(rt::fs::erase(f.s.t.names(), kLocal));
  exchange::registerExchange(f.s.reg);
  f.s.reg.runProcedure(f.s, "RECUPERA_RECIBO");
  EXPECT_TRUE(f.s.notices.empty());
  expectStoredOnce(f);
  EXPECT_TRUE(fs::exists(driveDir + "/AT001V__.DBF"));
  ASSERT_TRUE(exchange::openReceivingTables(f.s));
  EXPECT_TRUE(exchange::alreadyReceived(f.s, "001", "V  ", f.s.t.clock().today()));
  f.s.t.areas().closeAll();
}

// A journal is a file in the data directory like any other: the names it gives of the files to
// erase are taken only when they are of the kind the receipt makes (a transfer file at the
// diskette's root, a local copy). A journal naming a table, or a file elsewhere, erases nothing of it.
TEST(ReceiveCut, AJournalNamingOtherFilesErasesNone) {
  const struct {
    const char* drivePath;
    const char* localName;
  } cases[] = {{kDrivePath, "SERIALES.DBF"},
               {kDrivePath, "RECI0001.NTX"},
               {"A:\\OTRO.DBF", kLocal},
               {"A:\\SUB\\AT001V__.DBF", kLocal},
               {"C:\\AT001V__.DBF", "..\\RECI0001.DBF"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.drivePath) + " " + c.localName);
    ReceiveFixture f;
    const std::string driveDir = f.mapDrive('A').path();
    prepare(f, soundThree);
    ASSERT_TRUE(rt::fs::copy(f.s.t.names(), kDrivePath, "A:\\OTRO.DBF"));
    ASSERT_TRUE(rt::fs::copy(f.s.t.names(), kLocal, "RECI0001.NTX"));
    ASSERT_NO_FATAL_FAILURE(storeCopyKilled(f, c.drivePath, c.localName));
    exchange::registerExchange(f.s.reg);
    f.s.reg.runProcedure(f.s, "RECUPERA_RECIBO");
    EXPECT_FALSE(qbtest::journalHeld(f.h.dataDir() + "/DISCOREC.JRN"));
    for (const std::string& kept : {f.h.dataDir() + "/SERIALES.DBF", f.h.dataDir() + "/RECI0001.NTX",
                                    driveDir + "/OTRO.DBF", driveDir + "/AT001V__.DBF"})
      EXPECT_TRUE(fs::exists(kept)) << kept;
    size_t tickets = 0;
    for (const Record& r : f.records("SERIALES")) tickets += num(r, "SERIAL") == 2;
    EXPECT_EQ(tickets, 1u);  // what the journal planned is still written
  }
}

// The child: the start-up's recovery killed at its `n`-th write. Exit 86 when killed, 0 when done.
int recoveryKilledAt(const std::string& dataDir, const std::string& driveDir, int n) {
  try {
    auto f = terminalOn(dataDir, driveDir);
    qbtest::killAtWrite(n);
    f->s.reg.runProcedure(f->s, "RECUPERA_RECIBO");
    qbtest::stopKilling();
  } catch (...) {
    return 2;
  }
  return 0;
}

TEST(ReceiveCut, ARecoveryKilledAtEachWriteAndBegunAgainStoresTheFileOnce) {
  ReceiveFixture made;
  const std::string madeDrive = made.mapDrive('A').path();
  prepare(made, soundThree);
  ASSERT_NO_FATAL_FAILURE(storeCopyKilled(made));
  int n = 1;
  for (;; ++n) {
    ASSERT_LT(n, 100) << "the recovery never ended";
    SCOPED_TRACE(n);
    const KillRound round(made.h.dataDir(), madeDrive);
    const int code = qbtest::exitOfChild([&] { return recoveryKilledAt(round.dir, round.driveDir, n); });
    ASSERT_TRUE(code == 0 || code == qbtest::kKilledExit) << "exit " << code;
    auto again = terminalOn(round.dir, round.driveDir);
    again->s.reg.runProcedure(again->s, "RECUPERA_RECIBO");
    expectStoredOnce(*again);
    EXPECT_FALSE(fs::exists(round.driveDir + "/AT001V__.DBF"));
    if (code == 0) break;
  }
  EXPECT_GT(n, 4);  // the recovery has several writes, each one tried
}

}  // namespace
}  // namespace exchangetest

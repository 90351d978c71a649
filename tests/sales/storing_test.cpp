// Storing tickets: the ticket record under a new serial, its lines, the game-mode counters and
// the sold amounts; F2 and F8 through the key dispatch; serials of two terminals; F4.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>

#include "runtime/dbf/fitcount.h"
#include "tests/support/testdisk.h"
#include "runtime/keys/keys.h"
#include "runtime/value/error.h"
#include "runtime/value/number.h"
#include "sales/functionkeys.h"
#include "sales/oneamount.h"
#include "sales/ticketsave.h"
#include "screenfixture.h"
#include "storecheck.h"
#include "store/powercut.h"
#include "runtime/fs/openfile.h"
#include "store/drawlock.h"
#include "store/gatelock.h"
#include "store/step.h"
#include "store/ticketstore.h"
#include "store/writeplan.h"
#include "store/hotjournals.h"
#include "store/journal.h"
#include "tests/install/process.h"
#include "tests/support/captureddevices.h"

using namespace rt::literals;

namespace salestest {
namespace {

void bet(sales::SalesState& st, const std::string& lot, const std::string& tip, const std::string& num,
         double amount, const std::string& sign = " ") {
  st.ticket.push_back({lot, tip, num, rt::Money::nearest(amount), sign});
}

std::vector<std::string> numbers(const sales::SalesState& st) {
  std::vector<std::string> out;
  for (const shell::Bet& b : st.ticket) out.push_back(b.number);
  return out;
}

struct Line {
  double serial;
  std::string num, lot, tip, sign, seller;
  int64_t cents;
};

std::vector<Line> lines(shell::Session& s) {
  rt::WorkArea a(s.t.names());
  EXPECT_TRUE(a.open("DETASERI", rt::OpenMode::Shared));
  std::vector<Line> out;
  for (a.goTop(); !a.eof(); a.skip())
    out.push_back({a.field("SERIAL").asNumber(), a.field("NUMERO").asText(), a.field("LOTERIA").asText(),
                   a.field("TIPO").asText(), a.field("SIGNO").asText(), a.field("VENDEDOR").asText(),
                   rt::toCents(a.field("BOLIVARES").asNumber())});
  return out;
}

std::vector<double> serials(shell::Session& s) {
  rt::WorkArea a(s.t.names());
  EXPECT_TRUE(a.open("SERIALES", rt::OpenMode::Shared));
  std::vector<double> out;
  for (a.goTop(); !a.eof(); a.skip()) out.push_back(a.field("SERIAL").asNumber());
  return out;
}

// The day's sold amount per NUM_JUGA key (the index key text).
std::map<std::string, int64_t> sold(shell::Session& s) {
  rt::WorkArea a(s.t.names());
  EXPECT_TRUE(a.open("NUM_JUGA", rt::OpenMode::Shared));
  std::map<std::string, int64_t> out;
  for (a.goTop(); !a.eof(); a.skip()) {
    const int n = static_cast<int>(a.field("NUMERO").asNumber());
    char digits[4];
    std::snprintf(digits, sizeof digits, "%03d", n);
    const std::string key = a.field("FECHA").asDate().dmy() + a.field("NO_LISTA").asText() +
                            a.field("LOTERIA").asText() + a.field("TIPO").asText() + digits +
                            a.field("SIGNO").asText();
    EXPECT_EQ(out.count(key), 0u) << key;
    out[key] = rt::toCents(a.field("BOLIVARES").asNumber());
  }
  return out;
}

class Storing : public ::testing::Test {
 protected:
  void SetUp() override {
    w.lottery("AAA");
    w.lottery("BBB");
    w.mode("AAA", "3");
    w.mode("AAA", "2");
    w.mode("BBB", "3");
    w.limits("AAA", "3", 100);
    w.limits("AAA", "2", 100);
    w.limits("BBB", "3", 100);
    ASSERT_TRUE(sales::openSalesTables(w.s, w.st));
    sales::drawSalesFrame(w.s, w.st, false);
    sales::startTicket(w.st);
  }
  std::string day() { return w.today().dmy() + "2"; }
  SalesScreen w;
};

TEST_F(Storing, SalvarStoresTheRecordLinesCountersAndSoldAmountsInEntryOrder) {
  bet(w.st, "BBB", "3", "123", 2.50);
  bet(w.st, "AAA", "3", "4*7", 1.00);
  bet(w.st, "AAA", "2", "07 ", 0.30);
  bet(w.st, "BBB", "3", "123", 0.20);
  ASSERT_TRUE(sales::storeTicketUnprinted(w.s, w.st));
  EXPECT_EQ(w.st.serial, 1);
  w.s.t.areas().closeAll();

  EXPECT_EQ(serials(w.s), std::vector<double>{1});
  const auto l = lines(w.s);
  ASSERT_EQ(l.size(), 4u);
  const char* nums[] = {"123", "4*7", "07 ", "123"};
  const char* lots[] = {"BBB", "AAA", "AAA", "BBB"};
  const int64_t cents[] = {250, 100, 30, 20};
  for (size_t k = 0; k < 4; ++k) {
    EXPECT_EQ(l[k].serial, 1);
    EXPECT_EQ(l[k].num, nums[k]);
    EXPECT_EQ(l[k].lot, lots[k]);
    EXPECT_EQ(l[k].cents, cents[k]);
    EXPECT_EQ(rt::trim(l[k].seller), "1");
    EXPECT_EQ(l[k].sign, " ");
  }
  const auto amounts = sold(w.s);
  EXPECT_EQ(amounts.size(), 1u + 10u + 1u);
  EXPECT_EQ(amounts.at(day() + "BBB3123 "), 270);  // two bets, one record
  for (int d = 0; d <= 9; ++d) EXPECT_EQ(amounts.at(day() + "AAA34" + std::to_string(d) + "7 "), 100);
  EXPECT_EQ(amounts.at(day() + "AAA2007 "), 30);

  rt::WorkArea modes(w.s.t.names());
  ASSERT_TRUE(modes.open("TIPOLOTE", rt::OpenMode::Shared));
  std::map<std::string, std::pair<double, int64_t>> counters;
  for (modes.goTop(); !modes.eof(); modes.skip()) {
    counters[modes.field("LOTERIA").asText() + modes.field("TIPO").asText()] = {
        modes.field("ACUM_JUEGO").asNumber(), rt::toCents(modes.field("ACUM_MONTO").asNumber())};
    EXPECT_EQ(modes.field("DESDE").asDate(), w.today());
  }
  EXPECT_EQ(counters["BBB3"], std::make_pair(2.0, int64_t{270}));
  EXPECT_EQ(counters["AAA3"], std::make_pair(1.0, int64_t{100}));  // a run counts once here
  EXPECT_EQ(counters["AAA2"], std::make_pair(1.0, int64_t{30}));
}

// The game-mode counters a ticket adds are what adding its bets one by one gives, from whatever
// the counters held before: the count of plays and the stakes of a record's bets taken at once
// only when the sum is the same, one by one otherwise (a fraction in the count, a stake below zero);
// a count too wide for its field stores nothing.
TEST_F(Storing, TheModeCountersAreWhatAddingTheBetsOneByOneGives) {
  struct Case {
    const char* plays;   // ACUM_JUEGO's bytes before, N(10,0)
    const char* stakes;  // ACUM_MONTO's bytes before, N(14,2)
    std::vector<double> bets;  // on BBB 3; one more on AAA 2
    bool stored;
  };
  const Case cases[] = {
      {"         0", "          0.00", {1.25, 1.25, 0.50}, true},
      {"        41", "        100.10", {2.00, 0.05}, true},
      {"         2", "         -5.00", {1.00, 1.00, 1.00}, true},
      {"      12.5", "          3.33", {0.10, 0.20, 0.30, 0.40}, true},
      {"          ", "              ", {7.00}, true},
      {"        12", "       12.3456", {1.00, 2.00}, true},
      {"9999999998", "          1.00", {1.00, 1.00, 1.00}, false},
  };
  rt::WorkArea modes(w.s.t.names());
  ASSERT_TRUE(modes.open("TIPOLOTE", rt::OpenMode::Shared));
  const int played = modes.fieldIndex("ACUM_JUEGO"), stake = modes.fieldIndex("ACUM_MONTO");
  auto recordOf = [&](const std::string& lot, const std::string& tip) {
    for (modes.goTop(); !modes.eof(); modes.skip())
      if (rt::trim(modes.field("LOTERIA").asText()) == lot && rt::trim(modes.field("TIPO").asText()) == tip)
        return modes.recno();
    return 0u;
  };
  const uint32_t bbb = recordOf("BBB", "3"), aaa = recordOf("AAA", "2");
  ASSERT_NE(bbb, 0u);
  ASSERT_NE(aaa, 0u);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.plays) + " / " + c.stakes);
    // the counters put in as raw bytes
    modes.goTo(bbb);
    ASSERT_TRUE(modes.lock());
    std::string rec = modes.recordBytes();
    rec.replace(modes.fieldOffset(played), 10, c.plays);
    rec.replace(modes.fieldOffset(stake), 14, c.stakes);
    modes.setRecordBytes(rec);
    modes.unlock();
    modes.goTo(aaa);
    const std::string aaaBefore = modes.recordBytes();
    // what adding the bets one by one gives, or the error it meets
    std::string expected = rec, expectedError;
    try {
      for (double amount : c.bets) {
        store::WritePlan::setField(modes, expected, played,
                                   rt::Value::number(store::WritePlan::field(modes, expected, played).asNumber() + 1, 0));
        store::WritePlan::setAmount(modes, expected, stake,
                                    store::WritePlan::amount(modes, expected, stake) + rt::Money::nearest(amount));
      }
    } catch (const rt::Error& e) {
      expectedError = e.what();
    }
    EXPECT_EQ(expectedError.empty(), c.stored);
    sales::startTicket(w.st);
    for (double amount : c.bets) bet(w.st, "BBB", "3", "123", amount);
    bet(w.st, "AAA", "2", "07 ", 0.30);
    std::string error;
    bool stored = false;
    try {
      stored = sales::storeTicketUnprinted(w.s, w.st);
    } catch (const rt::Error& e) {
      error = e.what();
    }
    EXPECT_EQ(stored, c.stored);
    EXPECT_EQ(error, expectedError);
    store::settleWritten(w.s, w.s.g.arch_tem + ".JRN");
    modes.goTo(bbb);
    if (c.stored) {
      EXPECT_EQ(modes.recordBytes().substr(modes.fieldOffset(played), 10), expected.substr(modes.fieldOffset(played), 10));
      EXPECT_EQ(modes.recordBytes().substr(modes.fieldOffset(stake), 14), expected.substr(modes.fieldOffset(stake), 14));
    } else {
      EXPECT_EQ(modes.recordBytes(), rec);
      modes.goTo(aaa);
      EXPECT_EQ(modes.recordBytes(), aaaBefore);
    }
  }
}

// A store from the sales window forces one file to disk: the journal holding the plan, before any
// table is written. Making it durable afterwards forces each file the store wrote once, and no
// other, then the journal's new state. The terminal's work table is not forced: the journal holds
// every record the ticket writes.
TEST_F(Storing, AStoreSyncsItsJournalAndLaterEachFileItWroteOnce) {
  w.s.t.areas().commitAll();
  bet(w.st, "BBB", "3", "123", 2.50);
  bet(w.st, "AAA", "3", "4*7", 1.00);
  std::vector<std::string> synced;
  qbtest::disk().beforeSync = [&](int fd) { synced.push_back(fileOf(fd)); };
  const bool stored = sales::storeTicketUnprinted(w.s, w.st);
  const std::vector<std::string> onTheWait = synced;
  synced.clear();
  const std::string journal = w.s.g.arch_tem + ".JRN";
  const store::Finish settled = store::settleWritten(w.s, journal);
  qbtest::disk().beforeSync = nullptr;
  ASSERT_TRUE(stored);
  EXPECT_EQ(onTheWait, std::vector<std::string>{journal});
  EXPECT_EQ(settled, store::Finish::Finished);
  EXPECT_EQ(store::readJournalHead(w.harness().dataDir() + "/" + journal).state, store::JournalState::Cleared);
  ASSERT_GE(synced.size(), 4u);
  EXPECT_EQ(synced.back(), journal);  // its new state, last
  std::multiset<std::string> counted(synced.begin(), synced.end());
  for (const std::string& f : counted) EXPECT_EQ(counted.count(f), 1u) << f << " synced more than once";
  const std::set<std::string> expected = {journal,        "SERIALES.DBF", "SERIALES.NTX", "FECHA.NTX",
                                          "DETASERI.DBF", "DETASERI.NTX", "DETAVEND.NTX", "TIPOLOTE.DBF",
                                          "NUM_JUGA.DBF", "NUM_JUGA.NTX"};
  EXPECT_EQ(std::set<std::string>(synced.begin(), synced.end()), expected) << testing::PrintToString(synced);
}

// A store that finds another terminal's store written in place on its tables, not yet on disk,
// forces that store's files and then its journal to disk before it takes the sold-amount gate:
// no terminal waits at the gate for another's syncs, and the second store's journal, synced under
// the gate, comes after them.
TEST(StoringBesideAnother, AStoreWrittenInPlaceIsMadeDurableFirstWithNoGateHeld) {
  SalesScreen w;
  const std::string dir = sellingDirectory(w);
  auto one = terminalOn(dir, 1);
  auto two = terminalOn(dir, 2);
  ASSERT_TRUE(one && two);
  bet(one->st, "AAA", "3", "123", 1.00);
  ASSERT_TRUE(sales::storeTicketUnprinted(one->s, one->st));
  ASSERT_TRUE(qbtest::journalHeld(dir + "/CAJA_1.JRN"));  // written in place
  bet(two->st, "AAA", "3", "123", 0.50);
  struct Sync {
    std::string file;
    bool gateFree;
  };
  std::vector<Sync> syncs;
  qbtest::disk().beforeSync = [&](int fd) {
    rt::fs::OpenFile gate;
    const bool free = gate.open(dir + "/NUM_JUGA.DBF", rt::fs::OpenFile::Mode::Write) &&
                      gate.tryLock(rt::fs::kGateBase + static_cast<off_t>(store::Gate::SoldAmounts),
                                   rt::fs::LockKind::Write);
    syncs.push_back({fileOf(fd), free});
  };
  const bool stored = sales::storeTicketUnprinted(two->s, two->st);
  qbtest::disk().beforeSync = nullptr;
  ASSERT_TRUE(stored);
  EXPECT_FALSE(qbtest::journalHeld(dir + "/CAJA_1.JRN"));
  std::vector<std::string> order;
  for (const Sync& s : syncs) order.push_back(s.file + (s.gateFree ? "" : " (gate held)"));
  const auto at = [&](const std::string& f) {
    return std::find_if(syncs.begin(), syncs.end(), [&](const Sync& s) { return s.file == f; }) - syncs.begin();
  };
  const std::ptrdiff_t firstJournal = at("CAJA_1.JRN"), secondJournal = at("CAJA_2.JRN");
  ASSERT_LT(secondJournal, static_cast<std::ptrdiff_t>(syncs.size())) << testing::PrintToString(order);
  ASSERT_LT(firstJournal, secondJournal) << testing::PrintToString(order);
  EXPECT_FALSE(syncs[static_cast<size_t>(secondJournal)].gateFree);
  // the first store's files, then its journal, all with the gate free
  std::set<std::string> forced;
  for (std::ptrdiff_t i = 0; i <= firstJournal; ++i) {
    EXPECT_TRUE(syncs[static_cast<size_t>(i)].gateFree) << testing::PrintToString(order);
    forced.insert(syncs[static_cast<size_t>(i)].file);
  }
  for (const char* f : {"SERIALES.DBF", "DETASERI.DBF", "NUM_JUGA.DBF", "TIPOLOTE.DBF", "DETASERI.NTX"})
    EXPECT_TRUE(forced.count(f)) << f << " " << testing::PrintToString(order);
}

// The bytes of the sales tables and their index files.
std::map<std::string, std::string> salesFiles(const std::string& dir) {
  std::map<std::string, std::string> out;
  for (const char* f : {"SERIALES.DBF", "SERIALES.NTX", "FECHA.NTX", "DETASERI.DBF", "DETASERI.NTX", "DETAVEND.NTX",
                        "TIPOLOTE.DBF", "NUM_JUGA.DBF", "NUM_JUGA.NTX"}) {
    std::ifstream in(dir + "/" + f, std::ios::binary);
    out[f] = std::string(std::istreambuf_iterator<char>(in), {});
  }
  return out;
}

// Each of the journal's writes as "A <table> <place>" (a new record) or "C <table>" (a changed one).
std::string writesText(const store::JournalContents& c) {
  std::string out;
  for (const std::string& l : c.lines) {
    std::istringstream f(l);
    std::string tag, table, recno;
    f >> tag >> table >> recno;
    out += tag + " " + table + (tag == "A" ? " " + recno : "") + "; ";
  }
  return out;
}

// When the journal reaches the disk no table or index file has changed yet, and it holds the
// ticket and every record it writes: each new record at its place after the table's end, and each
// counters and sold-amount record the ticket changes once, the ticket's own earlier bets counted in
// (a run's number sold earlier today and again in the ticket; a number twice).
// The draws of the ticket's lotteries are held from the moment its gates are, so that one look for
// stopped steps serves both; a computation of one of them cannot start until the step lets go.
TEST_F(Storing, TheTicketsDrawsAreHeldWithItsGatesAndLetGoWithThem) {
  w.add("NGANADOR", {"NGANADOR", "NGANADO2", "NGANADO3", "NGANADO4"},
        {{"FECHA", rt::Value::date(w.today())}, {"NO_LISTA", rt::Value::text("2")}, {"LOTERIA", rt::Value::text("ZZZ")},
         {"LUGAR", rt::Value::number(1, 0)}, {"NUMERO", rt::Value::number(123, 0)}});
  bet(w.st, "AAA", "3", "123", 1.00);
  const std::string drawTable = *w.s.t.names().find("NGANADOR.DBF");
  std::optional<store::DrawsHeld> draws;
  store::Step step(w.s, store::kTicketStep, store::drawsOfTodayWithGates(w.s, draws, w.st.ticket));
  ASSERT_TRUE(step.ready());
  ASSERT_TRUE(draws && draws->held());
  EXPECT_FALSE(store::DrawLock(drawTable, w.today(), "AAA").held());  // a computation of the draw
  EXPECT_TRUE(store::DrawLock(drawTable, w.today(), "BBB").held());   // not the ticket's
  step.release();
  EXPECT_FALSE(draws.has_value());
  EXPECT_TRUE(store::DrawLock(drawTable, w.today(), "AAA").held());
}

TEST_F(Storing, ThePlanIsOnDiskBeforeTheFirstTableWrite) {
  w.s.t.areas().closeAll();
  w.sold("AAA", "3", 123, " ", 5.00);
  ASSERT_TRUE(sales::openSalesTables(w.s, w.st));
  w.s.t.areas().commitAll();
  bet(w.st, "AAA", "3", "123", 1.00);
  bet(w.st, "AAA", "3", "12*", 0.50);
  bet(w.st, "AAA", "3", "123", 0.20);
  bet(w.st, "BBB", "3", "777", 1.00);
  const std::string dir = w.harness().dataDir();
  const std::map<std::string, std::string> before = salesFiles(dir);
  std::optional<store::JournalContents> planned;
  bool unchanged = false;
  qbtest::disk().beforeSync = [&](int) {
    if (planned) return;
    planned = store::readJournal(dir + "/" + w.s.g.arch_tem + ".JRN");
    unchanged = salesFiles(dir) == before;
  };
  const bool stored = sales::storeTicketUnprinted(w.s, w.st);
  qbtest::disk().beforeSync = nullptr;
  ASSERT_TRUE(stored);
  ASSERT_TRUE(planned);
  EXPECT_TRUE(unchanged) << "a table or index was written before the journal was on disk";
  EXPECT_TRUE(planned->sound);
  EXPECT_EQ(planned->head.state, store::JournalState::Pending);
  EXPECT_EQ(store::subjectValue(planned->subject, "TICKET"), "1");
  EXPECT_EQ(store::subjectValue(planned->subject, "FECHA"), w.today().dmy());
  EXPECT_EQ(planned->head.boot, qbtest::disk().bootIdentity());
  EXPECT_EQ(planned->head.owner, w.s.g.arch_tem);
  EXPECT_EQ(writesText(*planned),
            "A SERIALES 1; A DETASERI 1; A DETASERI 2; A DETASERI 3; A DETASERI 4; C TIPOLOTE; C TIPOLOTE; "
            "C NUM_JUGA; A NUM_JUGA 2; A NUM_JUGA 3; A NUM_JUGA 4; A NUM_JUGA 5; A NUM_JUGA 6; A NUM_JUGA 7; "
            "A NUM_JUGA 8; A NUM_JUGA 9; A NUM_JUGA 10; A NUM_JUGA 11; ");
  w.s.t.areas().closeAll();
  EXPECT_EQ(sold(w.s).at(day() + "AAA3123 "), 500 + 100 + 50 + 20);
}

// What a power cut can leave of the work table after a ticket emptied it: the file cut, its count
// not written (or the reverse). The sales screen opens it all the same, and recovery finds it whole.
TEST_F(Storing, AWorkTableWhoseCountOutlivedItsRecordsIsFittedBeforeItOpens) {
  const auto readFile = [](const std::string& p) { return install::testsupport::slurp(p); };
  const auto writeFile = [](const std::string& p, const std::string& b) {
    std::ofstream(p, std::ios::binary | std::ios::trunc) << b;
  };
  bet(w.st, "AAA", "3", "123", 1.00);
  bet(w.st, "BBB", "3", "777", 2.00);
  ASSERT_TRUE(sales::storeTicketUnprinted(w.s, w.st));
  sales::sortTicket(w.s, w.st);  // two records in the work table
  w.s.t.areas().closeAll();
  const std::string path = *w.s.t.names().find(w.s.g.arch_tem + ".DBF");
  std::string bytes = readFile(path);
  const size_t header = static_cast<unsigned char>(bytes[8]) | static_cast<unsigned char>(bytes[9]) << 8;
  const size_t record = static_cast<unsigned char>(bytes[10]) | static_cast<unsigned char>(bytes[11]) << 8;
  ASSERT_EQ(bytes[4], 2);
  struct Case {
    const char* what;
    size_t keep;      // bytes of the file kept
    char count;       // the header's count
    size_t fitted;    // the count after the fit
  };
  for (const Case& c : {Case{"cut to the header, count 2", header + 1, 2, 0},
                        Case{"one record and half of the next, count 2", header + record + record / 2, 2, 1},
                        Case{"two records and the mark, count 1", header + 2 * record + 1, 1, 1}}) {
    std::string damaged = bytes.substr(0, c.keep);
    damaged[4] = c.count;
    writeFile(path, damaged);
    rt::dbf::fitCountToFile(qbtest::disk(), path);
    const std::string fitted = readFile(path);
    EXPECT_EQ(static_cast<size_t>(fitted[4]), c.fitted) << c.what;
    EXPECT_EQ(fitted.size(), header + c.fitted * record + 1) << c.what;
    EXPECT_EQ(fitted.back(), '\x1a') << c.what;
  }
  writeFile(path, bytes.substr(0, header + 1));  // count 2, no record: what the open met before
  ASSERT_TRUE(sales::openSalesTables(w.s, w.st));
  EXPECT_EQ(w.s.t.areas().area(sales::area::TEMPORAL).recCount(), 0u);
}

TEST_F(Storing, TicketSortsStoresPrintsAndAddsToEarlierSales) {
  w.sold("AAA", "3", 123, " ", 5.00);  // another terminal sold it earlier today
  bet(w.st, "BBB", "3", "555", 1.00);
  bet(w.st, "AAA", "3", "123", 1.00);
  bet(w.st, "AAA", "2", "45 ", 1.00);
  bet(w.st, "AAA", "3", "12*", 0.50);
  EXPECT_EQ(sales::storeAndPrintTicket(w.s, w.st), sales::TicketOutcome::Stored);
  EXPECT_EQ(w.st.serial, 1);
  const std::vector<std::string> order{"45 ", "12*", "123", "555"};
  EXPECT_EQ(numbers(w.st), order);
  EXPECT_FALSE(w.harness().printed().empty());
  w.s.t.areas().closeAll();
  const auto l = lines(w.s);
  ASSERT_EQ(l.size(), 4u);
  for (size_t k = 0; k < 4; ++k) EXPECT_EQ(l[k].num, order[k]);
  EXPECT_EQ(sold(w.s).at(day() + "AAA3123 "), 500 + 100 + 50);  // the run covers 123 too
}

// The hour after midnight is 12 AM and noon is 12 PM, on the printed ticket and in SERIALES.
TEST(StoringTime, TheTicketsTimeIsTwelveHourTextOfTheClock) {
  struct Case { int secondsOfDay; const char* text; };
  for (const Case c : {Case{18, "12:00:18AM"}, Case{12 * 3600 + 5, "12:00:05PM"}, Case{13 * 3600, "01:00:00PM"}}) {
    rt::testing::HarnessOptions o;
    o.secondsOfDay = c.secondsOfDay;
    SalesScreen w(o);
    w.lottery("AAA", false, "00:00A", "11:59P");
    w.mode("AAA", "3");
    w.limits("AAA", "3", 100);
    ASSERT_TRUE(sales::openSalesTables(w.s, w.st));
    sales::drawSalesFrame(w.s, w.st, false);
    w.s.g.init_tic = true;  // the 40-column ticket prints the time
    bet(w.st, "AAA", "3", "123", 1.00);
    ASSERT_EQ(sales::storeAndPrintTicket(w.s, w.st), sales::TicketOutcome::Stored);
    // The ticket prints the time it is printed at, a moment after the stored one.
    const std::string text = c.text;
    const size_t at = w.harness().printed().find(w.today().dmy() + " " + text.substr(0, 6));
    ASSERT_NE(at, std::string::npos) << text;
    EXPECT_EQ(w.harness().printed().substr(at + 19, 2), text.substr(8)) << text;
    w.s.t.areas().closeAll();
    rt::WorkArea a(w.s.t.names());
    ASSERT_TRUE(a.open("SERIALES", rt::OpenMode::Shared));
    a.goTop();
    EXPECT_EQ(a.field("HORA").asText(), c.text);
  }
}

// Alt-C pressed while the ticket prints is an ordinary key: the ticket is stored whole and the
// abort key works again afterwards.
TEST_F(Storing, AltCDoesNotStopATicketBeingStored) {
  rt::Keyboard& kb = w.s.t.keyboard();
  int aborts = 0;
  kb.setAbortEnabled(true);
  kb.setAbortHandler([&] { ++aborts; });
  bet(w.st, "AAA", "3", "123", 1.00);
  bet(w.st, "AAA", "2", "45 ", 1.00);
  w.s.g.init_tic = true;  // the 40-column ticket waits for a key after its last bet
  w.harness().press(rt::key::AltC);
  EXPECT_EQ(sales::storeAndPrintTicket(w.s, w.st), sales::TicketOutcome::Stored);
  EXPECT_EQ(kb.pending(), 0u);  // the pause took it
  EXPECT_EQ(aborts, 0);
  EXPECT_TRUE(kb.abortEnabled());
  w.s.t.areas().closeAll();
  EXPECT_EQ(lines(w.s).size(), 2u);
  EXPECT_EQ(serials(w.s), std::vector<double>{1});
}

TEST_F(Storing, AbandonedPrinterCheckStoresNothing) {
  qbtest::captured(w.harness().terminal().printer()).printerReady = false;
  bet(w.st, "BBB", "3", "555", 1.00);
  bet(w.st, "AAA", "3", "123", 1.00);
  w.harness().press(rt::key::Esc);
  EXPECT_EQ(sales::storeAndPrintTicket(w.s, w.st), sales::TicketOutcome::Abandoned);
  EXPECT_EQ(numbers(w.st), (std::vector<std::string>{"555", "123"}));
  EXPECT_EQ(w.s.t.areas().area(sales::area::TEMPORAL).recCount(), 0u);
  w.s.t.areas().closeAll();
  EXPECT_TRUE(serials(w.s).empty());
  EXPECT_TRUE(lines(w.s).empty());
}

TEST_F(Storing, SerialFollowsTheHighestKeptRecord) {
  w.s.t.areas().closeAll();
  w.add("SERIALES", {"SERIALES", "FECHA"}, {{"SERIAL", num(41, 0)}});
  w.add("SERIALES", {"SERIALES", "FECHA"}, {{"SERIAL", num(7, 0)}});
  ASSERT_TRUE(sales::openSalesTables(w.s, w.st));
  bet(w.st, "AAA", "3", "123", 1.00);
  ASSERT_TRUE(sales::storeTicketUnprinted(w.s, w.st));
  EXPECT_EQ(w.st.serial, 42);
}

TEST_F(Storing, TwoTerminalsStoringAtOnceGetDistinctSerials) {
  auto other = Window::sharing(w);
  other->s.g.arch_tem = "CAJA_2";
  other->s.g.nven = "2";
  sales::SalesState st2;
  ASSERT_TRUE(sales::openSalesTables(other->s, st2));
  sales::drawSalesFrame(other->s, st2, false);
  constexpr int kTickets = 40;
  auto run = [](shell::Session& s, sales::SalesState& st, bool print) {
    for (int k = 0; k < kTickets; ++k) {
      sales::startTicket(st);
      bet(st, "AAA", "3", "123", 0.10);
      bet(st, "AAA", "3", "4*7", 0.10);
      if (print) {
        ASSERT_EQ(sales::storeAndPrintTicket(s, st), sales::TicketOutcome::Stored);
        ASSERT_TRUE(sales::openSalesTables(s, st));
      } else {
        ASSERT_TRUE(sales::storeTicketUnprinted(s, st));
      }
    }
  };
  std::thread a([&] { run(w.s, w.st, true); });
  std::thread b([&] { run(other->s, st2, false); });
  a.join();
  b.join();
  w.s.t.areas().closeAll();
  other->s.t.areas().closeAll();
  const auto all = serials(w.s);
  EXPECT_EQ(all.size(), 2u * kTickets);
  EXPECT_EQ(std::set<double>(all.begin(), all.end()).size(), 2u * kTickets);
  EXPECT_EQ(lines(w.s).size(), 4u * kTickets);
  EXPECT_EQ(sold(w.s).at(day() + "AAA3123 "), 2 * kTickets * 10);
  EXPECT_EQ(sold(w.s).at(day() + "AAA3457 "), 2 * kTickets * 10);  // through the run
}

TEST_F(Storing, F2RefusesWhatAnotherTerminalSoldMeanwhileThenStores) {
  bet(w.st, "AAA", "3", "123", 30.00);
  bet(w.st, "BBB", "3", "555", 1.00);
  w.st.position = sales::pageToFreePosition(w.st);
  w.sold("AAA", "3", 123, " ", 80.00);  // leaves 20.00 of the limit of 100.00
  w.harness().press(rt::key::Enter);     // the key the cut's window waits for
  EXPECT_EQ(sales::dispatchKey(w.s, w.st, rt::key::F2, sales::FieldEnded::Lottery), sales::KeyAction::Restart);
  EXPECT_EQ(w.st.bets(), 2);
  EXPECT_EQ(w.st.ticket[0].amount.cents(), 2000);  // cut, nothing stored
  EXPECT_EQ(w.s.t.areas().area(sales::area::SERIALES).recCount(), 0u);

  EXPECT_EQ(sales::dispatchKey(w.s, w.st, rt::key::F2, sales::FieldEnded::Lottery), sales::KeyAction::Restart);
  EXPECT_EQ(w.st.bets(), 0);  // a new ticket
  EXPECT_EQ(w.st.serial, 2);
  w.s.t.areas().closeAll();
  EXPECT_EQ(serials(w.s), std::vector<double>{1});
  EXPECT_EQ(sold(w.s).at(day() + "AAA3123 "), 10000);
}

// A number that may not sell at all is refused once: it leaves the ticket, and the next F2 stores
// the rest (the window waits for a key).
TEST_F(Storing, F2DropsARefusedNumberAndTheNextF2StoresTheRest) {
  w.s.t.areas().closeAll();
  w.maximum("AAA", "3", 222, " ", 0);  // does not sell
  ASSERT_TRUE(sales::openSalesTables(w.s, w.st));
  sales::drawSalesFrame(w.s, w.st, false);
  bet(w.st, "AAA", "3", "222", 1.00);
  bet(w.st, "BBB", "3", "555", 1.00);
  w.st.position = sales::pageToFreePosition(w.st);
  w.harness().press(rt::key::Enter);  // the refusal's window
  EXPECT_EQ(sales::dispatchKey(w.s, w.st, rt::key::F2, sales::FieldEnded::Lottery), sales::KeyAction::Restart);
  ASSERT_EQ(w.st.bets(), 1);
  EXPECT_EQ(w.st.ticket[0].number, "555");
  EXPECT_EQ(w.s.t.areas().area(sales::area::SERIALES).recCount(), 0u);

  EXPECT_EQ(sales::dispatchKey(w.s, w.st, rt::key::F2, sales::FieldEnded::Lottery), sales::KeyAction::Restart);
  EXPECT_EQ(w.st.bets(), 0);  // stored: a new ticket
  w.s.t.areas().closeAll();
  EXPECT_EQ(serials(w.s), std::vector<double>{1});
  ASSERT_EQ(lines(w.s).size(), 1u);
  EXPECT_EQ(lines(w.s)[0].num, "555");
}

// A lottery offered by default that closed while the ticket was sold is not offered for the next
// ticket: the open lottery that closes first takes its place.
TEST_F(Storing, TheNextTicketIsNotOfferedALotteryThatClosed) {
  w.s.t.areas().closeAll();
  w.lottery("CCC", false, "06:00A", "09:10A");
  ASSERT_TRUE(sales::openSalesTables(w.s, w.st));
  sales::drawSalesFrame(w.s, w.st, false);
  w.st.defaultLottery = "CCC";
  bet(w.st, "AAA", "3", "123", 1.00);
  w.st.position = sales::pageToFreePosition(w.st);
  w.harness().clock().set(w.today(), 9 * 3600 + 15 * 60);  // CCC closed at 9:10
  EXPECT_EQ(sales::dispatchKey(w.s, w.st, rt::key::F2, sales::FieldEnded::Lottery), sales::KeyAction::Restart);
  EXPECT_EQ(w.st.bets(), 0);  // stored: a new ticket
  EXPECT_EQ(w.st.defaultLottery, "AAA");
}

TEST_F(Storing, F8StoresWithoutPrintingAndLeaves) {
  bet(w.st, "BBB", "3", "555", 1.00);
  bet(w.st, "AAA", "3", "123", 1.00);
  w.harness().press(rt::key::Enter);  // the key the stored ticket's window waits for
  EXPECT_EQ(sales::dispatchKey(w.s, w.st, rt::key::F8, sales::FieldEnded::Number), sales::KeyAction::Leave);
  EXPECT_TRUE(w.harness().printed().empty());
  EXPECT_FALSE(w.s.t.areas().area(sales::area::SERIALES).isOpen());
  const auto l = lines(w.s);
  ASSERT_EQ(l.size(), 2u);
  EXPECT_EQ(l[0].num, "555");
  EXPECT_EQ(serials(w.s), std::vector<double>{1});
  // The text inside its window: the right side of the frame whole beside it.
  EXPECT_EQ(w.at(11, 20, 40), "Ticket N\xa7 00000001 grabado sin imprimir.") << w.harness().dump();
  EXPECT_EQ(w.at(11, 63, 1), w.at(12, 63, 1)) << w.harness().dump();
  EXPECT_NE(w.at(11, 63, 1), " ") << w.harness().dump();
}

TEST_F(Storing, OneAmountForAllBetsWithinTheirLimits) {
  w.s.t.areas().closeAll();
  w.maximum("AAA", "3", 222, " ", 0);     // blocked
  w.maximum("AAA", "3", 333, " ", 2.00);  // a rest of 2.00
  ASSERT_TRUE(sales::openSalesTables(w.s, w.st));
  sales::drawSalesFrame(w.s, w.st, false);
  bet(w.st, "AAA", "3", "111", 1.00);
  bet(w.st, "AAA", "3", "222", 1.00);
  bet(w.st, "AAA", "3", "333", 1.00);
  bet(w.st, "AAA", "3", "444", 5.00);
  w.harness().press(rt::key::Enter);  // the last bet's amount for all
  sales::changeAllAmounts(w.s, w.st);
  const std::vector<int64_t> expected{500, 100, 200, 500};
  for (size_t k = 0; k < expected.size(); ++k) EXPECT_EQ(w.st.ticket[k].amount.cents(), expected[k]) << k;
  EXPECT_EQ(w.st.position, 5);
  EXPECT_EQ(w.st.lottery, "AAA");
}

// A refused amount asks again, and what is typed then replaces it as on the first entry.
TEST_F(Storing, OneAmountAskedAgainAfterARefusalTakesWhatIsTyped) {
  bet(w.st, "AAA", "3", "111", 1.00);
  bet(w.st, "AAA", "3", "444", 5.00);
  w.harness().type("2.55");
  w.harness().press(rt::key::Enter);  // refused: not whole tenths
  w.snapOnAltC();
  w.harness().press(rt::key::AltC);
  w.harness().type("34.50");
  w.harness().press(rt::key::Enter);
  sales::changeAllAmounts(w.s, w.st);
  for (const shell::Bet& b : w.st.ticket) EXPECT_EQ(b.amount.cents(), 3450);
  // The refusal said why on the last row, under the field that waited for the amount again.
  ASSERT_EQ(w.snaps.size(), 1u);
  EXPECT_EQ(rt::trimRight(w.snapRow(0, 24)), " El monto va en d\x82" "cimos: 2.50, no 2.55");
  EXPECT_NE(w.snapRow(0, 10).find("Cambiar Monto"), std::string::npos) << w.snaps[0];
}

// The window says its keys on the last row while it waits for the amount.
TEST_F(Storing, OneAmountSaysItsKeys) {
  bet(w.st, "AAA", "3", "111", 1.00);
  EXPECT_THROW(sales::changeAllAmounts(w.s, w.st), rt::term::KeysExhausted);
  EXPECT_EQ(rt::trimRight(w.row(24)), " Monto de todas las jugadas  [Enter] Lo pone  [Esc] Vuelve al ticket");
}

TEST(OneAmount, AcceptsWholeTenthsOnly) {
  for (rt::Money ok : {0.0_bs, 0.30_bs, 1.10_bs, 2.70_bs, 999.90_bs}) EXPECT_TRUE(sales::validNewAmount(ok)) << ok;
  for (rt::Money bad : {0.25_bs, -0.10_bs, 1.01_bs}) EXPECT_FALSE(sales::validNewAmount(bad)) << bad;
}

}  // namespace
}  // namespace salestest

namespace salestest {
namespace {

TEST(OneAmount, EmptyTicketBlanksTheLotteryWithoutAWindow) {
  SalesScreen w;
  w.openScreen();
  w.st.previousLottery = "AAA";
  w.st.lottery = "AAA";
  const std::string before = w.row(12);
  EXPECT_EQ(sales::dispatchKey(w.s, w.st, rt::key::F4, sales::FieldEnded::Lottery), sales::KeyAction::Restart);
  EXPECT_EQ(w.st.lottery, "   ");
  EXPECT_EQ(w.row(12), before);
}

}  // namespace
}  // namespace salestest

namespace salestest {
namespace {

// A bet typed at the sales screen, then the key that stores it.
class ScreenStoring : public ::testing::TestWithParam<int> {};

TEST_P(ScreenStoring, TypedBetIsStoredUnderTheFirstSerial) {
  SalesScreen w;
  w.lottery("AAA");
  w.mode("AAA", "3");
  w.limits("AAA", "3", 100);
  w.harness().type("123");
  w.harness().press({rt::key::Enter, rt::key::Enter, GetParam()});
  const bool f2 = GetParam() == rt::key::F2;
  if (!f2) w.harness().press(rt::key::Enter);  // the key "grabado sin imprimir" waits for
  EXPECT_EQ(w.runUntilKeysRunOut(), f2);  // F2 starts a new ticket, F8 leaves
  EXPECT_EQ(w.st.bets(), f2 ? 0 : 1);
  EXPECT_EQ(w.harness().printed().empty(), !f2);
  w.s.t.areas().closeAll();
  EXPECT_EQ(serials(w.s), std::vector<double>{1});
  const auto l = lines(w.s);
  ASSERT_EQ(l.size(), 1u);
  EXPECT_EQ(l[0].num, "123");
  EXPECT_EQ(l[0].cents, 10);
  EXPECT_EQ(sold(w.s).at(w.today().dmy() + "2AAA3123 "), 10);
  if (f2) {
    EXPECT_EQ(w.st.serial, 2);
  }
}

INSTANTIATE_TEST_SUITE_P(Keys, ScreenStoring, ::testing::Values(rt::key::F2, rt::key::F8));

}  // namespace
}  // namespace salestest

// A terminal stopped in the middle of a step while the others go on working: every writer of
// several records (a ticket's store by F2 and by F8, a diskette's receipt, a payment, a
// cancellation, a prize computation, a manager's re-run) is killed at each of its writes; another
// terminal, in a process of its own, then sells, pays or compacts the data directory; then the
// stopped terminal starts again. Its step is whole or absent (and whole once done again), the
// other terminal's work stays as it was done (a printed ticket keeps its serial and its lines), the
// sold amounts equal their lines, the prizes equal their totals, and every index agrees with its
// table (checked by Perl's XBase::Index). The scenarios the stopped terminal once got wrong are
// cases of their own.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <ostream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "datafiles/compact.h"
#include "exchange/receive.h"
#include "exchange/transfercheck.h"
#include "exchange/transferfile.h"
#include "fixture.h"
#include "prizes/cancelareas.h"
#include "prizes/cancelwrite.h"
#include "prizes/paymentareas.h"
#include "prizes/paymentmark.h"
#include "prizes/recovery.h"
#include "runtime/expr/keyfuncs.h"
#include "runtime/fs/filechanges.h"
#include "sales/ticketsave.h"
#include "store/hotjournals.h"
#include "store/journal.h"
#include "store/storerecovery.h"
#include "tests/sales/storecheck.h"
#include "tests/support/killedchild.h"
#include "tests/support/records.h"
#include "tests/support/tempdir.h"
#include "tests/support/xbasecheck.h"

namespace stoppedtest {
namespace {

namespace fs = std::filesystem;

constexpr const char* kTransferFile = "A:\\AT001AUR.DBF";
constexpr const char* kLocalCopy = "RECI0001.DBF";

// The tickets of the day, sold at terminal 3 before the test: 1 AUR 123 1.00; 2 AUR 789 1.00; 3 AUR
// 456 2.00; 4 AUR 123 0.50 and 555 1.00; 5 AUR 12* 0.10; 6 BRA 777 1.00. Ticket 2 was cancelled. AUR
// was drawn with 123, 300 and 047 (tickets 1, 4 and 5 won 500.00, 250.00 and 50.00), ticket 1 was
// paid and the draw run again with the same numbers: the tables hold deleted records, which a
// compaction takes away, moving the records after them. CAR, never drawn, is the lottery that
// terminals 1 and 2 sell during the test, as no lottery sells once its draw is entered.
enum Ticket { kPaid = 1, kCancelled = 2, kUncancelled = 3, kUnpaid = 4, kRun = 5, kUndrawn = 6 };

// A data directory and the diskette beside it.
struct Dirs {
  std::string data, drive;
};

// --- the terminals, each a session on the data directory ---

// A session of terminal `id` (its work table CAJA_<id>), the manager's, agency 002, drive A on the
// diskette.
std::unique_ptr<qbtest::Window> terminal(const Dirs& d, int id) {
  rt::testing::HarnessOptions o;
  o.dataDir = d.data;
  auto w = std::make_unique<qbtest::Window>(
      o, qbtest::WindowSetup{.edgesLeave = true, .nven = std::to_string(id), .user = "GERENTE", .allIndexes = false});
  w->s.g.arch_tem = "CAJA_" + std::to_string(id);
  w->s.g.no_agencia = "002";
  w->s.g.init_mar = 2;
  w->s.g.init_sal = 1;
  w->s.t.printer().setTarget("LPT1");
  w->s.t.printer().captureDevices(true);
  w->s.t.names().mapDrive('A', d.drive);
  return w;
}

// F2 (or F8) at terminal `id` for `bets`; the serial it stored, 0 when it did not store.
double sell(const Dirs& d, int id, const std::vector<shell::Bet>& bets, bool print) {
  auto t = salestest::terminalOn(d.data, id);
  if (!t) return 0;
  t->s.g.arch_tem = "CAJA_" + std::to_string(id);
  t->st.ticket = bets;
  const bool stored = print ? sales::TICKET(t->s, t->st) == sales::TicketOutcome::Stored : sales::SALVAR(t->s, t->st);
  t->s.t.areas().closeAll();
  return stored ? t->st.ser : 0;
}

bool pay(const Dirs& d, int id, double ser) {
  auto t = terminal(d, id);
  if (!prizes::pay::openTables(t->s)) return false;
  const prizes::pay::Marked m = prizes::pay::markTicketPaid(t->s, ser);
  if (m.records > 0) prizes::pay::receiptDone(t->s);
  t->s.t.areas().closeAll();
  return m.failure == 0 && !m.busy;
}

bool cancel(const Dirs& d, int id, double ser) {
  auto t = terminal(d, id);
  if (!prizes::cancel::openTables(t->s)) return false;
  const prizes::cancel::Outcome o = prizes::cancel::cancelTicket(t->s, ser).outcome;
  t->s.t.areas().closeAll();
  return o == prizes::cancel::Outcome::Done;
}

// The results screen at terminal `id`: the draw of `lottery` entered with `first`, 300 and 047,
// its re-run message passed when `rerun`, then the screen left.
bool draw(const Dirs& d, int id, const std::string& lottery, const std::string& first, bool rerun = false) {
  rt::testing::HarnessOptions o;
  o.dataDir = d.data;
  prizetest::Day m(o);
  m.s.g.arch_tem = "CAJA_" + std::to_string(id);
  m.s.g.nven = std::to_string(id);
  m.enter(lottery, first, "300", "047");
  if (rerun) m.harness().press(rt::key::Enter);
  m.harness().press({rt::key::Enter, rt::key::Esc});
  m.run();
  return true;
}

// The diskette's file received at terminal `id`.
bool receive(const Dirs& d, int id) {
  auto t = terminal(d, id);
  const rt::fs::Names& names = t->s.t.names();
  if (!rt::fs::exists(names, kLocalCopy) && !rt::fs::copy(names, kTransferFile, kLocalCopy)) return false;
  rt::WorkArea file(names);
  const exchange::TransferContents c = exchange::readTransfer(file, names, kLocalCopy);
  file.close();
  if (c.status != exchange::ReadStatus::Ok || !exchange::openReceivingTables(t->s)) return false;
  double serial = 0;
  std::string refusal;
  const exchange::StoreOutcome out =
      exchange::storeReceived(t->s, kTransferFile, kLocalCopy, c, "10:00:00AM", serial, refusal);
  t->s.t.areas().closeAll();
  return out == exchange::StoreOutcome::Stored;
}

// Terminal `id`'s start-up recovery: its interrupted steps finished (or found finished) and told,
// an owed payment receipt printed.
void startUp(const Dirs& d, int id) {
  auto t = terminal(d, id);
  t->h.press(rt::key::Enter);  // " Sí " to a receipt offered again
  store::recoverInterruptedStore(t->s);
  exchange::recoverReceiptAtStartup(t->s);
  try {
    prizes::recoverInterruptedWrites(t->s);
  } catch (const rt::term::KeysExhausted&) {
  }
  t->s.t.areas().closeAll();
}

// --- what the tables hold ---

using Rows = std::vector<std::map<std::string, rt::Value>>;

// The live records of `table`, fields by name.
Rows live(const std::string& dir, const std::string& table) { return qbtest::tableRecords(rt::fs::Names(dir), table, false); }

std::string text(const std::map<std::string, rt::Value>& r, const char* f) { return rt::trim(r.at(f).asText()); }
int64_t cents(const std::map<std::string, rt::Value>& r, const char* f) { return rt::toCents(r.at(f).asNumber()); }
double number(const std::map<std::string, rt::Value>& r, const char* f) { return r.at(f).asNumber(); }

// The lines of each seller, as "serial lottery number amount" texts.
std::multiset<std::string> linesOf(const std::string& dir, const std::string& seller) {
  std::multiset<std::string> out;
  for (const auto& r : live(dir, "DETASERI"))
    if (text(r, "VENDEDOR") == seller)
      out.insert(rt::expr::NTOS(number(r, "SERIAL"), 0) + " " + text(r, "LOTERIA") + " " + text(r, "NUMERO") + " " +
                 std::to_string(cents(r, "BOLIVARES")));
  return out;
}

// The prizes of ticket `ser`: "paid by <terminal>" or "unpaid", one a record.
std::multiset<std::string> prizesOf(const std::string& dir, double ser) {
  std::multiset<std::string> out;
  for (const auto& r : live(dir, "GANADORE"))
    if (number(r, "SERIAL") == ser) out.insert(r.at("PAGADO").asLogical() ? "paid by " + text(r, "PAGADO_POR") : "unpaid");
  return out;
}

// The draw's winning numbers, by place.
std::string numbersOf(const std::string& dir, const std::string& lottery) {
  std::map<int, int> byPlace;
  for (const auto& r : live(dir, "NGANADOR"))
    if (text(r, "LOTERIA") == lottery) byPlace[static_cast<int>(number(r, "LUGAR"))] = static_cast<int>(number(r, "NUMERO"));
  std::string out;
  for (const auto& [place, n] : byPlace) out += std::to_string(n) + " ";
  return out;
}

// What must hold whatever the steps: every day's sold amount is what its live lines cover, no
// serial twice, the prizes of each draw equal its day totals and its terminal totals, a draw is
// entered with its three numbers or not at all, no live record blank, no journal pending.
std::string invariants(const std::string& dir) {
  std::string problems;
  std::map<std::string, int64_t> covered, sold;
  for (const auto& r : live(dir, "DETASERI")) {
    const std::string n = text(r, "NUMERO");
    for (int k = 0; k < (n.find('*') == std::string::npos ? 1 : 10); ++k) {
      std::string v = n;
      if (v.find('*') != std::string::npos) v[v.find('*')] = static_cast<char>('0' + k);
      covered[text(r, "LOTERIA") + text(r, "TIPO") + std::to_string(std::stoi(v))] += cents(r, "BOLIVARES");
    }
  }
  for (const auto& r : live(dir, "NUM_JUGA")) {
    if (text(r, "LOTERIA").empty()) problems += "a blank sold-amount record; ";
    const int64_t c = cents(r, "BOLIVARES");
    if (c) sold[text(r, "LOTERIA") + text(r, "TIPO") + std::to_string(static_cast<int>(number(r, "NUMERO")))] += c;
  }
  if (sold != covered) problems += "sold amounts differ from their lines; ";
  std::set<double> serials;
  for (const auto& r : live(dir, "SERIALES"))
    if (!serials.insert(number(r, "SERIAL")).second) problems += "serial " + rt::expr::NTOS(number(r, "SERIAL"), 0) + " twice; ";
  for (const char* lottery : {"AUR", "BRA"}) {
    int64_t prizes = 0, day = 0, terminals = 0;
    for (const auto& r : live(dir, "GANADORE")) {
      if (text(r, "LOTERIA").empty()) problems += "a blank prize record; ";
      if (text(r, "LOTERIA") == lottery) prizes += cents(r, "MONTO_PAGA");
    }
    for (const auto& r : live(dir, "TOTALES"))
      if (text(r, "LOTERIA") == lottery) day += cents(r, "PREMIOS");
    for (const auto& r : live(dir, "TOTALCAJ"))
      if (text(r, "LOTERIA") == lottery) terminals += cents(r, "PREMIOS");
    if (prizes != day || prizes != terminals)
      problems += std::string(lottery) + " prizes " + std::to_string(prizes) + ", day totals " + std::to_string(day) +
                  ", terminal totals " + std::to_string(terminals) + "; ";
    const std::string numbers = numbersOf(dir, lottery);
    if (!numbers.empty() && std::count(numbers.begin(), numbers.end(), ' ') != 3)
      problems += std::string(lottery) + " drawn with " + numbers + "; ";
    if (numbers.empty() && prizes) problems += std::string(lottery) + " has prizes and no numbers; ";
  }
  for (const auto& e : fs::directory_iterator(dir)) {
    const std::string name = e.path().filename().string();
    const std::string ext = e.path().extension().string();
    if ((ext == ".JRN" || ext == ".PAG" || ext == ".PRE" || ext == ".ELI") &&
        store::readJournalHead(e.path().string()).state == store::JournalState::Pending)
      problems += name + " pending; ";
  }
  return problems;
}

// --- the writers (terminal 1) and what the others do meanwhile (terminal 2) ---

// A step of several records at terminal 1: what it does, and whether the tables hold it whole,
// not at all, or anything else ("" for whole, "absent", else what is wrong).
struct Writer {
  const char* name;
  std::function<bool(const Dirs&)> step;
  std::function<std::string(const std::string&)> state;
};

const std::vector<shell::Bet> kTerminalOnesBets{{"CAR", "3", "456", 2.00, " "}, {"CAR", "3", "123", 0.20, " "}};

// A ticket of terminal 1 with its two lines, once, or none.
std::string ticketState(const std::string& dir) {
  const std::multiset<std::string> lines = linesOf(dir, "1");
  if (lines.empty()) return "absent";
  if (lines.size() != 2) return "terminal 1's ticket has " + std::to_string(lines.size()) + " lines";
  const std::string serial = lines.begin()->substr(0, lines.begin()->find(' '));
  if (*lines.begin() != serial + " CAR 123 20" || *lines.rbegin() != serial + " CAR 456 200")
    return "terminal 1's lines are " + *lines.begin() + ", " + *lines.rbegin();
  return "";
}

const Writer kWriters[] = {
    {"F2", [](const Dirs& d) { return sell(d, 1, kTerminalOnesBets, true) > 0; }, ticketState},
    {"F8", [](const Dirs& d) { return sell(d, 1, kTerminalOnesBets, false) > 0; }, ticketState},
    {"receipt", [](const Dirs& d) { return receive(d, 1); },
     [](const std::string& dir) -> std::string {
       const std::multiset<std::string> lines = linesOf(dir, "001");
       if (lines.empty()) return fs::exists(dir + "/DISCOREC.TXT") ? "registered, not stored" : "absent";
       if (lines.size() != 2) return "the receipt stored " + std::to_string(lines.size()) + " lines";
       return fs::exists(dir + "/DISCOREC.TXT") ? "" : "stored, not registered";
     }},
    {"payment", [](const Dirs& d) { return pay(d, 1, kUnpaid); },
     [](const std::string& dir) -> std::string {
       const std::multiset<std::string> p = prizesOf(dir, kUnpaid);
       if (p == std::multiset<std::string>{"unpaid"}) return "absent";
       if (p == std::multiset<std::string>{"paid by 1"}) return "";
       return "ticket 4's prizes: " + std::to_string(p.size()) + " " + (p.empty() ? "" : *p.begin());
     }},
    {"cancellation", [](const Dirs& d) { return cancel(d, 1, kUncancelled); },
     [](const std::string& dir) -> std::string {
       size_t lines = 0, records = 0;
       for (const auto& r : live(dir, "DETASERI")) lines += number(r, "SERIAL") == kUncancelled;
       for (const auto& r : live(dir, "TICKELIM")) records += number(r, "SERIAL") == kUncancelled;
       if (lines == 1 && records == 0) return "absent";
       if (lines == 0 && records == 1) return "";
       return "ticket 3: " + std::to_string(lines) + " live lines, " + std::to_string(records) + " cancellations";
     }},
    {"computation", [](const Dirs& d) { return draw(d, 1, "BRA", "777"); },
     [](const std::string& dir) -> std::string {
       const std::string numbers = numbersOf(dir, "BRA");
       const std::multiset<std::string> p = prizesOf(dir, kUndrawn);
       if (numbers.empty() && p.empty()) return "absent";
       if (numbers == "777 300 47 " && p == std::multiset<std::string>{"unpaid"}) return "";
       return "BRA drawn with " + numbers + " and " + std::to_string(p.size()) + " prizes of ticket 6";
     }},
    {"re-run", [](const Dirs& d) { return draw(d, 1, "AUR", "456", true); },
     [](const std::string& dir) -> std::string {
       const std::string numbers = numbersOf(dir, "AUR");
       const bool paidKept = prizesOf(dir, kPaid) == std::multiset<std::string>{"paid by 3"};
       if (!paidKept) return "ticket 1's paid prize not kept once";
       // Ticket 5's prize may have been paid by terminal 2 before the re-run (then kept, paid).
       const std::multiset<std::string> run = prizesOf(dir, kRun);
       if (numbers == "123 300 47 " && prizesOf(dir, kUnpaid) == std::multiset<std::string>{"unpaid"} &&
           prizesOf(dir, kUncancelled).empty())
         return "absent";
       if (numbers == "456 300 47 " && prizesOf(dir, kUnpaid).empty() &&
           prizesOf(dir, kUncancelled) == std::multiset<std::string>{"unpaid"} && run.count("unpaid") == 0)
         return "";
       return "AUR drawn with " + numbers + ", ticket 4 " + std::to_string(prizesOf(dir, kUnpaid).size()) +
              " prizes, ticket 3 " + std::to_string(prizesOf(dir, kUncancelled).size());
     }},
};

// What terminal 2 does between the stop and the restart, in a process of its own, and whether it
// stays done ("" when it does). `serialFile` keeps the serial of the ticket it printed.
struct Between {
  const char* name;
  std::function<bool(const Dirs&, const std::string& serialFile)> act;
  std::function<std::string(const std::string& dir, const std::string& serialFile)> stays;
};

const Between kSells{"sells CAR 456 3.00",
                     [](const Dirs& d, const std::string& serialFile) {
                       const double ser = sell(d, 2, {{"CAR", "3", "456", 3.00, " "}, {"CAR", "3", "123", 0.10, " "}}, true);
                       std::ofstream(serialFile) << rt::expr::NTOS(ser, 0);
                       return ser > 0;
                     },
                     [](const std::string& dir, const std::string& serialFile) -> std::string {
                       std::ifstream in(serialFile);
                       const std::string ser((std::istreambuf_iterator<char>(in)), {});
                       const std::multiset<std::string> want{ser + " CAR 123 10", ser + " CAR 456 300"};
                       return linesOf(dir, "2") == want ? "" : "terminal 2's printed ticket " + ser + " lost its lines";
                     }};
const Between kPays{"pays ticket 5", [](const Dirs& d, const std::string&) { return pay(d, 2, kRun); },
                    [](const std::string& dir, const std::string&) -> std::string {
                      for (const std::string& p : prizesOf(dir, kRun))
                        if (p != "paid by 2") return "ticket 5's prize " + p;
                      return "";
                    }};
const Between kCompacts{"compacts",
                        [](const Dirs& d, const std::string&) {
                          auto t = terminal(d, 2);
                          datafiles::COMPACTA(t->s);
                          // Compacted: no record marked deleted is left.
                          const rt::fs::Names names(d.data);
                          rt::WorkArea lines(names);
                          if (!lines.open("DETASERI", rt::OpenMode::Shared)) return false;
                          for (uint32_t r = 1; r <= lines.recCount(); ++r) {
                            lines.goTo(r);
                            if (lines.deleted()) return false;
                          }
                          return true;
                        },
                        [](const std::string&, const std::string&) -> std::string { return ""; }};
const Between kNothing{"nothing", [](const Dirs&, const std::string&) { return true; },
                       [](const std::string&, const std::string&) -> std::string { return ""; }};

// --- the day ---

// The day as the test begins, made once per process and copied for every round.
const Dirs& madeDay() {
  static qbtest::TempDir* scratch = new qbtest::TempDir;
  static const Dirs made = [] {
    const Dirs d{scratch->path() + "/data", scratch->path() + "/drive"};
    fs::create_directories(d.drive);
    {
      prizetest::Day m;
      for (const char* lottery : {"AUR", "BRA", "CAR"}) {
        m.add("LOTERIAS", {"LOTERIAS", "HORA"},
              {{"LOTERIA", prizetest::txt(lottery)}, {"NOMBRE", prizetest::txt(std::string("LOTERIA ") + lottery)},
               {"HORA_APERT", prizetest::txt("06:00A")}, {"HORA_CIERR", prizetest::txt("11:00P")},
               {"CERRADA", prizetest::txt("N")}});
        m.mode(lottery, "3");
        m.add("TODO_POR", {"TODO_POR"},
              {{"LOTERIA", prizetest::txt(lottery)}, {"TIPO", prizetest::txt("3")}, {"SIGNO", prizetest::txt(" ")},
               {"BOLIVARES2", prizetest::num(999)}, {"BOLIVARES1", prizetest::num(0)}});
      }
      m.s.t.areas().closeAll();
      fs::copy(m.harness().dataDir(), d.data, fs::copy_options::recursive);
    }
    const std::vector<std::vector<shell::Bet>> tickets{
        {{"AUR", "3", "123", 1.00, " "}},
        {{"AUR", "3", "789", 1.00, " "}},
        {{"AUR", "3", "456", 2.00, " "}},
        {{"AUR", "3", "123", 0.50, " "}, {"AUR", "3", "555", 1.00, " "}},
        {{"AUR", "3", "12*", 0.10, " "}},
        {{"BRA", "3", "777", 1.00, " "}}};
    for (const auto& bets : tickets) EXPECT_GT(sell(d, 3, bets, false), 0);
    EXPECT_TRUE(cancel(d, 3, kCancelled));
    draw(d, 3, "AUR", "123");
    EXPECT_TRUE(pay(d, 3, kPaid));
    draw(d, 3, "AUR", "123", true);
    auto t = terminal(d, 3);
    rt::WorkArea templ(t->s.t.names());
    EXPECT_TRUE(templ.open("ENGLOBE.AT", rt::OpenMode::Shared));
    rt::WorkArea out(t->s.t.names());
    exchange::TransferWriter w(out, t->s.t.names());
    EXPECT_TRUE(w.begin(templ));
    const rt::Date today = t->s.t.clock().today();
    EXPECT_TRUE(w.add({today, 1, "AUR", 3, 456, 1.00}));
    EXPECT_TRUE(w.add({today, 1, "AUR", 3, 999, 0.50}));
    EXPECT_TRUE(w.finish({today, 1, "AUR", 0, 2, 1.50}, kTransferFile));
    return d;
  }();
  return made;
}

// A fresh copy of the day under `scratch`.
Dirs copyOfDay(const std::string& scratch) {
  const Dirs& made = madeDay();
  const Dirs d{scratch + "/data", scratch + "/drive"};
  fs::copy(made.data, d.data, fs::copy_options::recursive);
  fs::copy(made.drive, d.drive, fs::copy_options::recursive);
  return d;
}

// --- one round ---

// Where the writer is killed: at its `n`-th write, or at its first write to the file `file`.
struct Kill {
  int n = 0;
  const char* file = nullptr;
};

// Runs `writer` at terminal 1 in a process of its own, killed where `kill` says; exit 86 when it
// was, 0 when the step ended first.
int killedStep(const Writer& writer, const Dirs& d, const Kill& kill) {
  return qbtest::exitOfChild([&] {
    if (kill.file) {
      rt::fs::fileChangeHook() = [file = std::string("/") + kill.file](const rt::fs::FileChange& c) {
        if (c.kind == rt::fs::ChangeKind::Write && c.path.size() >= file.size() &&
            c.path.compare(c.path.size() - file.size(), file.size(), file) == 0)
          _exit(qbtest::kKilledExit);
      };
    } else {
      qbtest::killAtWrite(kill.n);
    }
    const bool done = writer.step(d);
    rt::fs::fileChangeHook() = nullptr;
    return done ? 0 : 3;
  });
}

// One round: the day copied, the writer killed, terminal 2's act in its own process, terminal 1
// started again; what went wrong ("" when nothing), and whether the writer was killed.
std::string round(const Writer& writer, const Kill& kill, const Between& between, const std::string& scratch,
                  const std::string& snapshot, bool& killed) {
  const Dirs d = copyOfDay(scratch);
  const std::string serialFile = scratch + "/serial";
  const int code = killedStep(writer, d, kill);
  killed = code == qbtest::kKilledExit;
  if (code != 0 && !killed) return "the step ended with " + std::to_string(code);
  if (qbtest::exitOfChild([&] { return between.act(d, serialFile) ? 0 : 1; }) != 0)
    return std::string("terminal 2 could not do what it ") + between.name;
  startUp(d, 1);
  std::string problems;
  const std::string state = writer.state(d.data);
  if (state == "absent") {
    if (!writer.step(d)) problems += "the step done again failed; ";
    const std::string again = writer.state(d.data);
    if (!again.empty()) problems += "done again: " + again + "; ";
  } else if (!state.empty()) {
    problems += state + "; ";
  }
  problems += between.stays(d.data, serialFile) + invariants(d.data);
  if (!snapshot.empty()) {
    fs::create_directories(snapshot);
    for (const auto& e : fs::directory_iterator(d.data)) {
      const std::string ext = e.path().extension().string();
      if (ext == ".DBF" || ext == ".NTX") fs::copy_file(e.path(), snapshot + "/" + e.path().filename().string());
    }
  }
  return problems;
}

// Every index of every snapshot read by Perl's XBase::Index against its table.
void expectIndexesAgree(const std::string& scratch, const std::string& snapshots) {
  if (!qbtest::haveProgram("/usr/bin/perl")) GTEST_SKIP() << "/usr/bin/perl missing: the index reader did not run";
  const std::string indexes = qbtest::runCheckScript("/usr/bin/perl", scratch, qbtest::kIndexCheck, snapshots);
  EXPECT_EQ(indexes.rfind("OK ", 0), 0u) << indexes;
}

const Writer& writerNamed(const std::string& name) {
  for (const Writer& w : kWriters)
    if (name == w.name) return w;
  throw std::runtime_error("no writer " + name);
}

// --- every write of every writer, with another terminal at work between the stop and the restart ---

class EveryWrite : public ::testing::TestWithParam<const char*> {};

// The kill at each write in turn, terminal 2 selling, paying and compacting in turn.
TEST_P(EveryWrite, TheStepIsWholeOrAbsentAndTheOtherTerminalsWorkStays) {
  const Writer& writer = writerNamed(GetParam());
  const Between* betweens[] = {&kSells, &kPays, &kCompacts};
  qbtest::TempDir scratch;
  int n = 1;
  for (bool killed = true; killed; ++n) {
    ASSERT_LT(n, 200) << writer.name << " never ended";
    const Between& between = *betweens[n % 3];
    char snapshot[32];
    std::snprintf(snapshot, sizeof snapshot, "/snapshots/%03d", n);
    qbtest::TempDir round_;
    const std::string problems = round(writer, {n}, between, round_.path(), scratch.path() + snapshot, killed);
    EXPECT_EQ(problems, "") << writer.name << " killed at write " << n << ", terminal 2 " << between.name;
  }
  EXPECT_GT(n, 6);  // the step has several writes, each one tried
  expectIndexesAgree(scratch.path(), scratch.path() + "/snapshots");
}

INSTANTIATE_TEST_SUITE_P(Writers, EveryWrite,
                         ::testing::Values("F2", "F8", "receipt", "payment", "cancellation", "computation", "re-run"),
                         [](const auto& info) {
                           std::string n = info.param;
                           for (char& c : n)
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           return n;
                         });

// --- the cases the stopped terminal once got wrong ---

struct Scenario {
  const char* what;
  const char* writer;
  Kill kill;
  const Between* between;
};

void PrintTo(const Scenario& c, std::ostream* os) { *os << c.what; }

class Scenarios : public ::testing::TestWithParam<Scenario> {};

TEST_P(Scenarios, StayWhole) {
  const Scenario& c = GetParam();
  qbtest::TempDir scratch;
  bool killed = false;
  EXPECT_EQ(round(writerNamed(c.writer), c.kill, *c.between, scratch.path(), "", killed), "") << c.what;
  EXPECT_TRUE(killed);
}

INSTANTIATE_TEST_SUITE_P(
    Stopped, Scenarios,
    ::testing::Values(
        // A ticket killed after its journal, before its ticket record: terminal 2's printed ticket
        // keeps its serial and its lines.
        Scenario{"F2 killed after its journal, terminal 2 sells", "F2", {1}, &kSells},
        // A ticket killed at its sold-amount write, terminal 2 selling the same number: both
        // amounts counted.
        Scenario{"F2 killed at its NUM_JUGA write, terminal 2 sells", "F2", {0, "NUM_JUGA.DBF"}, &kSells},
        // Maintenance between the stop and the restart.
        Scenario{"a re-run killed at its TOTALCAJ write, terminal 2 compacts", "re-run", {0, "TOTALCAJ.DBF"}, &kCompacts},
        Scenario{"a payment killed at its first table write, terminal 2 compacts", "payment", {0, "GANADORE.DBF"},
                 &kCompacts},
        Scenario{"a cancellation killed after its journal, terminal 2 compacts", "cancellation", {1}, &kCompacts},
        // A re-run killed at its first table write, before its new prizes: nothing in between.
        Scenario{"a re-run killed at its first table write", "re-run", {0, "GANADORE.DBF"}, &kNothing}),
    [](const auto& info) {
      std::string n;
      for (const char* p = info.param.what; *p && n.size() < 60; ++p)
        if (std::isalnum(static_cast<unsigned char>(*p))) n += *p;
        else if (!n.empty() && n.back() != '_') n += '_';
      return n;
    });

}  // namespace
}  // namespace stoppedtest
